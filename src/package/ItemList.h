#pragma once
// The two ordered lists of a screensaver: media items and music tracks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum MediaKind : uint8_t {
    mkNone = 0,
    mkImage = 1,
    mkFlash = 2,
    mkVideo = 3,
    mkRealMedia = 4,
    mkMusic = 5,
};

// Location codes held in TItemRecord::Offset; 0 or more is an offset in the media archive.
enum LocationCode : int32_t {
    locExternal = -1,      // FileName is a full path on disk
    locBesideProgram = -2, // FileName is relative to the program folder
    locWeb = -5,           // FileName is a web address
};

struct TItemRecord {
    std::string Caption;
    std::string FileName;
    std::string FileExt;
    uint8_t Kind = mkNone;
    int32_t Offset = 0;
    int32_t Size = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Reserved = 0;

    bool operator==(const TItemRecord &) const = default;
};

class TItemList {
public:
    using ChangeHandler = std::function<void(TItemList &)>;

    TItemList() = default;
    ~TItemList() { Clear(); }
    TItemList(const TItemList &) = delete;
    TItemList &operator=(const TItemList &) = delete;

    // Appends an empty record, fires OnChange, and returns the record to be filled in place.
    // The reference stays valid until the list is cleared.
    TItemRecord &Add();
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(records_.size()); }
    // Copies the record at index into dest; an index out of range leaves dest untouched.
    void GetItem(int32_t index, TItemRecord &dest) const;

    bool HasImages() const;
    bool HasFlash() const;
    bool HasMovies() const; // video or RealMedia
    bool HasRealMedia() const;

    ChangeHandler OnChange;

private:
    bool hasKind(uint8_t a, uint8_t b) const;
    std::vector<std::unique_ptr<TItemRecord>> records_;
};

// The extension of a file name: from its last dot, the dot included, when no "\", "/" or ":"
// follows it; empty otherwise.
std::string ExtractFileExt(const std::string &fileName);
