// Reading and writing the package file. Reader and writer walk the same field list
// (transferPackage), so the stored order is written down once.
#include "PackageCells.h"
#include "ScreenSaverFile.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr uint32_t kVersionReserved14 = 0x10001; // also the first version with FileExt cells
constexpr uint32_t kVersionThemeName = 0x10005;
constexpr uint32_t kVersionSaverId = 0x20000;
constexpr int kFontStyleMask = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// Reading side of transferPackage.
struct PackageLoad {
    CellReader &in;
    uint32_t version;
    std::function<bool(const std::string &)> fileExists;

    bool has(uint32_t minVersion) const { return version >= minVersion; }
    void integer(int32_t &v) { v = in.integer(); }
    void colour(uint32_t &v) { v = static_cast<uint32_t>(in.integer()); }
    void byte(uint8_t &v) { v = in.byte(); }
    void flag(bool &v) { v = in.byte() != 0; }
    void text(std::string &v) { v = in.text(kMaxTextLength); }
    void font(TCaptionFont &f)
    {
        f.Name = in.text(kMaxTextLength);
        f.Color = static_cast<uint32_t>(in.integer());
        f.Charset = in.byte();
        f.Size = in.integer();
        f.Style |= static_cast<uint8_t>(in.integer() & kFontStyleMask);
    }
    void transitions(int32_t &count, std::array<int32_t, kMaxTransitions> &entries)
    {
        count = in.integer();
        // Entries past the 256 the settings can hold are consumed and dropped.
        for (int32_t i = 0; i < count && !in.failed(); ++i) {
            const int32_t entry = in.integer();
            if (i < kMaxTransitions)
                entries[static_cast<size_t>(i)] = entry;
        }
        count = std::min(count, kMaxTransitions);
    }
    void items(TItemList &list, std::vector<TSetAsideRecord> &setAside)
    {
        const int32_t count = in.integer();
        // Each record consumes at least 32 bytes, so a lying count ends with the data.
        for (int32_t i = 0; i < count && !in.failed(); ++i) {
            TItemRecord r;
            r.Kind = in.byte();
            r.Caption = in.text(kMaxTextLength);
            r.FileName = in.text(kMaxTextLength);
            r.FileExt = has(kVersionReserved14) ? in.text(kMaxTextLength) : ExtractFileExt(r.FileName);
            r.Offset = in.integer();
            r.Size = in.integer();
            r.Width = in.integer();
            r.Height = in.integer();
            r.Reserved = in.integer();
            if (in.failed())
                break;
            // Files that were on the author's disk but are not on this one are left out of the
            // list, and kept aside so that a rewrite does not lose them.
            if (r.Offset == locExternal && !fileExists(r.FileName)) {
                setAside.push_back({i, std::move(r)});
                continue;
            }
            list.Add() = std::move(r);
        }
    }
};

// Writing side of transferPackage: every field, with no version gates.
struct PackageStore {
    CellWriter &out;

    bool has(uint32_t) const { return true; }
    void integer(int32_t v) { out.integer(v); }
    void colour(uint32_t v) { out.integer(static_cast<int32_t>(v)); }
    void byte(uint8_t v) { out.byte(v); }
    void flag(bool v) { out.byte(v ? 1 : 0); }
    void text(const std::string &v) { out.text(v); }
    void font(const TCaptionFont &f)
    {
        out.text(f.Name);
        out.integer(static_cast<int32_t>(f.Color));
        out.byte(f.Charset);
        out.integer(f.Size);
        out.integer(f.Style & kFontStyleMask);
    }
    void transitions(int32_t count, const std::array<int32_t, kMaxTransitions> &entries)
    {
        out.integer(count);
        for (int32_t i = 0; i < std::min(count, kMaxTransitions); ++i)
            out.integer(entries[static_cast<size_t>(i)]);
    }
    // The list's records with the set-aside ones put back at their stored places.
    void items(const TItemList &list, const std::vector<TSetAsideRecord> &setAside)
    {
        const int32_t total = list.Count() + static_cast<int32_t>(setAside.size());
        out.integer(total);
        size_t aside = 0;
        int32_t next = 0;
        TItemRecord listed;
        for (int32_t i = 0; i < total; ++i) {
            const bool takeAside = aside < setAside.size() &&
                                   (setAside[aside].Position <= i || next >= list.Count());
            if (takeAside) {
                record(setAside[aside++].Record);
            } else {
                list.GetItem(next++, listed);
                record(listed);
            }
        }
    }
    void record(const TItemRecord &r)
    {
        out.byte(r.Kind);
        out.text(r.Caption);
        out.text(r.FileName);
        out.text(r.FileExt);
        out.integer(r.Offset);
        out.integer(r.Size);
        out.integer(r.Width);
        out.integer(r.Height);
        out.integer(r.Reserved);
    }
};

// Every field after Signature and Version, in file order. Pkg is TScreenSaverFile or its const.
template <typename IO, typename Pkg> void transferPackage(IO &io, Pkg &p)
{
    if (io.has(kVersionSaverId))
        io.text(p.SaverId);
    io.text(p.Title);
    io.text(p.AuthorName);
    io.text(p.Copyright);
    io.text(p.WebSite);
    io.text(p.EMail);
    io.flag(p.DisableMouse);
    io.flag(p.DisableKeyPress);
    io.byte(p.CaptionLocation);
    io.font(p.CaptionFont);
    io.byte(p.MediaPlayOrder);
    io.integer(p.ImageInterval);
    io.flag(p.ImageEnlargeFit);
    io.flag(p.ImageTile);
    io.flag(p.ImageRandomPosition);
    io.byte(p.MovieDisplaySize);
    io.flag(p.MovieRandomPosition);
    io.flag(p.MovieMute);
    io.byte(p.FlashDisplaySize);
    io.flag(p.FlashRandomPosition);
    io.flag(p.AutoFlip);
    io.flag(p.FlashAllowMouse);
    io.byte(p.MusicPlayOrder);
    io.integer(p.MusicInterval);
    io.flag(p.MusicRandomOne);
    io.flag(p.MusicMute);
    io.byte(p.BackdropStyle);
    io.colour(p.BackdropColor);
    io.byte(p.Reserved1);
    io.colour(p.GradientStartColor);
    io.colour(p.GradientEndColor);
    io.byte(p.GradientDirection);
    io.text(p.BackdropFile);
    io.integer(p.BackdropOffset);
    io.integer(p.BackdropSize);
    io.byte(p.BackdropLayout);
    io.integer(p.Reserved2);
    io.byte(p.TransitionOrder);
    io.transitions(p.TransitionCount, p.Transitions);
    io.text(p.Note);
    io.text(p.LogoFile);
    io.text(p.Reserved3);
    io.text(p.Reserved4);
    io.text(p.Reserved5);
    io.text(p.Reserved6);
    io.byte(p.Reserved7);
    io.flag(p.OptionPageVisible);
    io.flag(p.LogoVisible);
    io.byte(p.Reserved8);
    io.byte(p.Reserved9);
    io.byte(p.Reserved10);
    io.byte(p.Reserved11);
    io.byte(p.Reserved12);
    io.integer(p.Reserved13);
    io.integer(p.LogoSize);
    io.integer(p.LogoOffset);
    io.text(p.PreviewFile);
    io.flag(p.PreviewEnabled);
    io.integer(p.PreviewSize);
    io.integer(p.PreviewOffset);
    if (io.has(kVersionReserved14))
        io.byte(p.Reserved14);
    if (io.has(kVersionThemeName))
        io.text(p.ThemeName);
    io.items(p.MediaList, p.MediaSetAside);
    io.items(p.MusicList, p.MusicSetAside);
}

// Reads from the current position of f to its end.
bool readRest(std::FILE *f, std::vector<uint8_t> &out)
{
    out.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    return !std::ferror(f);
}

} // namespace

bool TScreenSaverFile::Parse(const uint8_t *data, size_t size)
{
    CellReader in(data, size);
    const int32_t signature = in.integer();
    if (in.failed())
        return false;
    Signature = signature;
    if (Signature != kPackageSignature)
        return false;
    Version = in.integer();
    PackageLoad load{in, static_cast<uint32_t>(Version),
                     [this](const std::string &path) { return ExternalFileExists(path); }};
    transferPackage(load, *this);
    return !in.failed();
}

std::vector<uint8_t> TScreenSaverFile::Serialize()
{
    Signature = kPackageSignature;
    Version = kPackageVersion;
    std::vector<uint8_t> bytes;
    CellWriter out(bytes);
    out.integer(Signature);
    out.integer(Version);
    PackageStore store{out};
    transferPackage(store, std::as_const(*this));
    return bytes;
}

bool TScreenSaverFile::ExternalFileExists(const std::string &path) const
{
    return PathExists(path);
}

bool TScreenSaverFile::Read()
{
    if (!stream_)
        return false;
    std::vector<uint8_t> bytes;
    if (!readRest(stream_, bytes))
        return false;
    return Parse(bytes.data(), bytes.size());
}

bool TScreenSaverFile::Write()
{
    if (!stream_)
        return false;
    const std::vector<uint8_t> bytes = Serialize();
    return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size() &&
           std::fflush(stream_) == 0;
}

bool TScreenSaverFile::Open(const std::string &fileName, bool readWrite)
{
    FileName = fileName;
    LastError.clear();
    LastErrorCode = 0;
    if (!PathExists(fileName)) {
        LastError = "\"" + fileName + "\" does not exist";
        return false;
    }
    if (readWrite) {
        if (const int refusal = WriteRefusal(fileName)) {
            LastErrorCode = refusal;
            LastError = "Cannot open \"" + fileName + "\" for writing: " + std::strerror(refusal);
            return false;
        }
    }
    // Close-on-exec: programs started from the dialog (browser, mail) must not inherit it.
    std::FILE *f = std::fopen(fileName.c_str(), readWrite ? "r+be" : "rbe");
    if (!f) {
        LastErrorCode = errno;
        LastError = "Cannot open \"" + fileName + "\": " + std::strerror(LastErrorCode);
        return false;
    }
    closeStream();
    stream_ = f;
    writable_ = readWrite;
    identity_ = IdentityOf(::fileno(f));
    // A package that is not ours, or ends early, is refused: the settings dialog must never
    // rewrite such a file as a fresh package.
    if (!Read()) {
        closeStream();
        Reset();
        LastError = "\"" + fileName + "\" is not a screensaver package";
        return false;
    }
    IsOpen = true;
    return true;
}

bool TScreenSaverFile::ChangedOnDisk() const
{
    return !(IdentityOf(FileName) == identity_);
}

bool TScreenSaverFile::Rewrite()
{
    LastError.clear();
    LastErrorCode = 0;
    if (!stream_ || !writable_) {
        LastError = "\"" + FileName + "\" is not open for writing";
        return false;
    }
    // A new file beside the package renamed over it where that keeps everything about the
    // file, else a write in place that puts the old bytes back on failure.
    const std::vector<uint8_t> bytes = Serialize();
    const SaveResult saved = SaveFileContents(FileName, bytes.data(), bytes.size());
    if (!saved.ok()) {
        LastError = saved.Error;
        LastErrorCode = saved.ErrorCode;
        return false;
    }
    std::FILE *reopened = std::fopen(FileName.c_str(), "r+be");
    if (!reopened) {
        identity_ = IdentityOf(FileName);
        return true; // the package was written; only the handle on it was lost
    }
    closeStream();
    stream_ = reopened;
    writable_ = true;
    identity_ = IdentityOf(::fileno(reopened));
    std::fseek(stream_, 0, SEEK_END);
    return true;
}

bool TScreenSaverFile::Close()
{
    if (stream_) {
        closeStream();
        FileName.clear();
        IsOpen = false;
    }
    Reset();
    return true;
}

void TScreenSaverFile::closeStream()
{
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    writable_ = false;
    identity_ = {};
}
