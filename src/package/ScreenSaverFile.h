#pragma once
// The package object: one screensaver's settings, media list and music list, together with the
// open package file they came from. Plain C++ so that tools, fuzzers and tests can use it.
#include "ItemList.h"
#include "platform/SafeFileWrite.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when the media archive cannot be opened or an extraction target cannot be created.
struct ArchiveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using TColor = uint32_t; // red in the low byte; top byte 0xFF marks a system colour

constexpr int32_t kPackageSignature = static_cast<int32_t>(0xFFEEFFEE);
constexpr int32_t kPackageVersion = 0x20000;
constexpr int kMaxTransitions = 256;
constexpr size_t kMaxTextLength = 255;
constexpr TColor clWindowText = 0xFF000008;

// Font style bits as stored in the package.
enum FontStyleBit : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The caption font as the package stores it; the player turns it into a real font.
struct TCaptionFont {
    std::string Name = "MS Sans Serif";
    TColor Color = clWindowText;
    uint8_t Charset = 1; // DEFAULT_CHARSET
    int32_t Size = 8;
    uint8_t Style = 0; // FontStyleBit flags

    bool operator==(const TCaptionFont &) const = default;
};

// A stored record the lists leave out (an external file missing on this machine), kept with its
// place in the stored list so that writing puts it back there.
struct TSetAsideRecord {
    int32_t Position = 0;
    TItemRecord Record;

    bool operator==(const TSetAsideRecord &) const = default;
};

class TScreenSaverFile {
public:
    using ChangeHandler = std::function<void(TScreenSaverFile &)>;

    TScreenSaverFile();
    virtual ~TScreenSaverFile();
    TScreenSaverFile(const TScreenSaverFile &) = delete;
    TScreenSaverFile &operator=(const TScreenSaverFile &) = delete;

    // File operations.
    virtual bool Read();
    virtual bool Write();
    virtual bool Reset();
    virtual bool Open(const std::string &fileName, bool readWrite);
    // Replaces the package file with the current settings; false when nothing was written
    // (LastError then says why). Owner, group, mode and hard links of the file stay.
    bool Rewrite();
    bool Close();

    // True when the file at FileName is no longer the one that was opened (replaced, changed
    // in place, or gone) since Open or the last Rewrite.
    bool ChangedOnDisk() const;
    // Why the last Open or Rewrite failed, naming the file and the system's reason, and that
    // reason's error number (0 when the failure was not the system's).
    std::string LastError;
    int LastErrorCode = 0;

    // Serialises the current settings exactly as Write stores them (Signature and Version set).
    std::vector<uint8_t> Serialize();
    // Parses a whole package held in memory into this object (which should be freshly reset).
    // False for a wrong signature or a package that ends early.
    bool Parse(const uint8_t *data, size_t size);

    // Media archive access; both read the archive freshly on each call.
    // Copies size bytes at offset into destPath; returns destPath, or "" when the copy failed.
    // Throws ArchiveError when the archive cannot be opened or the destination created.
    static std::string ExtractToFile(const std::string &archivePath, const std::string &destPath,
                                     int32_t offset, int32_t size);
    // Fills memory with the slice; false when it lies outside the archive.
    // Throws ArchiveError when the archive cannot be opened.
    static bool ExtractToMemory(const std::string &archivePath, std::vector<uint8_t> &memory,
                                int32_t offset, int32_t size);
    // Extracts an entry under its own name into folder. A name that could leave the folder is
    // refused and the call returns "" as a failed copy does.
    static std::string ExtractEntryToFolder(const std::string &archivePath,
                                            const std::string &folder,
                                            const std::string &entryName, int32_t offset,
                                            int32_t size);

    int32_t GetTransitions(int32_t *dest) const;

    // Change-notifying setters: store and fire OnChange only when the value differs.
    void SetDisableMouse(bool v);
    void SetDisableKeyPress(bool v);
    void SetCaptionLocation(uint8_t v);
    void SetMediaPlayOrder(uint8_t v);
    void SetImageInterval(int32_t v);
    void SetImageEnlargeFit(bool v);
    void SetImageTile(bool v);
    void SetImageRandomPosition(bool v);
    void SetMovieDisplaySize(uint8_t v);
    void SetMovieRandomPosition(bool v);
    void SetMovieMute(bool v);
    void SetFlashDisplaySize(uint8_t v);
    void SetFlashRandomPosition(bool v);
    void SetAutoFlip(bool v);
    void SetFlashAllowMouse(bool v);
    void SetMusicPlayOrder(uint8_t v);
    void SetMusicInterval(int32_t v);
    void SetMusicRandomOne(bool v);
    void SetMusicMute(bool v);
    // Copies every attribute and always notifies.
    void SetCaptionFont(const TCaptionFont &font);

    bool IsOpen = false;
    std::string FileName;

    int32_t Signature;
    int32_t Version;
    std::string SaverId;
    std::string Title;
    std::string AuthorName;
    std::string Copyright;
    std::string WebSite;
    std::string EMail;
    bool DisableMouse;
    bool DisableKeyPress;
    uint8_t CaptionLocation;
    TCaptionFont CaptionFont;
    uint8_t MediaPlayOrder;
    int32_t ImageInterval;
    bool ImageEnlargeFit;
    bool ImageTile;
    bool ImageRandomPosition;
    uint8_t MovieDisplaySize;
    bool MovieRandomPosition;
    bool MovieMute;
    uint8_t FlashDisplaySize;
    bool FlashRandomPosition;
    bool AutoFlip;
    bool FlashAllowMouse;
    uint8_t MusicPlayOrder;
    int32_t MusicInterval;
    bool MusicRandomOne;
    bool MusicMute;
    uint8_t BackdropStyle;
    TColor BackdropColor;
    uint8_t Reserved1;
    TColor GradientStartColor;
    TColor GradientEndColor;
    uint8_t GradientDirection;
    std::string BackdropFile;
    int32_t BackdropOffset;
    int32_t BackdropSize;
    uint8_t BackdropLayout;
    int32_t Reserved2;
    uint8_t TransitionOrder;
    int32_t TransitionCount; // as stored; only a positive count selects entries
    std::array<int32_t, kMaxTransitions> Transitions;
    std::string Note;
    std::string LogoFile;
    std::string PreviewFile;
    std::string Reserved3;
    std::string Reserved4;
    std::string Reserved5;
    std::string Reserved6;
    uint8_t Reserved7;
    bool OptionPageVisible;
    bool LogoVisible;
    bool PreviewEnabled;
    uint8_t Reserved8;
    uint8_t Reserved9;
    uint8_t Reserved10;
    uint8_t Reserved11;
    uint8_t Reserved12;
    int32_t Reserved13;
    int32_t LogoOffset;
    int32_t LogoSize;
    int32_t PreviewOffset;
    int32_t PreviewSize;
    TItemList MediaList;
    TItemList MusicList;
    // Records read but left out of the lists; written back in their places.
    std::vector<TSetAsideRecord> MediaSetAside;
    std::vector<TSetAsideRecord> MusicSetAside;
    ChangeHandler OnChange;
    uint8_t Reserved14;
    std::string ThemeName;

protected:
    // Whether an external item's file is on this machine; items whose file is not are dropped.
    virtual bool ExternalFileExists(const std::string &path) const;

private:
    template <typename T> void setAndNotify(T &field, T value);
    void closeStream();

    std::FILE *stream_ = nullptr;
    bool writable_ = false;
    FileIdentity identity_;
};

// The concrete package class that start-up creates.
class TMulitFile : public TScreenSaverFile {};
