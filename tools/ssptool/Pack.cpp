/*
 * Turns a manifest into a screensaver's outputs: the package, the media archive, files beside it,
 * and a program link or copy. Packer::readManifest checks everything and fills pkg_ in this order:
 * settings, the three pictures, then the Media and Music lists. Each archive user records a
 * Placement pointing into pkg_ together with a slice index. After all of them are read, slices get
 * consecutive offsets, which are written back through those pointers. Only then does write touch
 * the disk, staging every output through StagedOutputs and committing at the end. write relies on
 * name_, slices_ and beside_, so readManifest must run first.
 */
#include "Pack.h"
#include "FileOutput.h"
#include "ManifestValues.h"
#include "PackageFile.h"
#include "ToolError.h"
#include "app/Globe.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Pictures may use only Archive and External; Beside and Web are accepted only for items (see
// parseStore).
enum class Store { Archive, External, Beside, Web };

// One payload of the media archive. Entries naming the same file share one slice.
struct Slice {
    // The offset is 0 until readManifest's layout pass. The size is measured when the slice is
    // added and checked again in write.
    fs::path source;
    uint64_t size = 0;
    int32_t offset = 0;
};

// Where a record's or a picture's Offset and Size go once the archive is laid out.
struct Placement {
    // These point into pkg_, so pkg_ must stay in place from the moment a user is read until the
    // layout pass writes through them.
    int32_t *offset;
    int32_t *size;
};

class Packer {
public:
    Packer(const fs::path &baseDir, const fs::path &outDir) : baseDir_(baseDir), outDir_(outDir) {}

    void readManifest(const QJsonObject &manifest);
    PackResult write(const fs::path &player);

private:
    void readItems(const QJsonObject &manifest, const char *key, TItemList &list);
    void readItem(const QJsonObject &entry, const std::string &place, TItemRecord &record);
    void readPicture(const QJsonObject &manifest, const char *key, std::string &file,
                     int32_t &offset, int32_t &size);
    fs::path source(const QJsonObject &entry, const std::string &place);
    std::string storedName(const QJsonObject &entry, const fs::path &src, const std::string &place);
    size_t addToArchive(const std::string &entryName, const fs::path &src, bool mustBeJpeg,
                        const std::string &place);
    void addBeside(const std::string &name, const fs::path &src, const std::string &place);

    fs::path baseDir_, outDir_;
    std::string name_;
    TScreenSaverFile pkg_;
    // Kept in archive order; an index into this vector is the slice id used by entries_ and
    // placed_.
    std::vector<Slice> slices_;
    std::map<std::string, size_t> entries_;             // archive entry name -> slice
    std::vector<std::pair<Placement, size_t>> placed_;  // archive users -> slice
    std::map<std::string, fs::path> beside_;            // beside name -> source
    // Problems that do not stop packing; write passes them on in PackResult.
    std::vector<std::string> warnings_;
};

// With picture set, only "archive" and "external" are accepted, and the error message lists just
// those.
Store parseStore(const QJsonValue &v, const std::string &place, bool picture)
{
    const std::string s = JsonString(v, place);
    if (s == "archive")
        return Store::Archive;
    if (s == "external")
        return Store::External;
    if (!picture && s == "beside")
        return Store::Beside;
    if (!picture && s == "web")
        return Store::Web;
    throw ToolError(place + ": expected " +
                    (picture ? std::string("\"archive\" or \"external\"")
                             : std::string("\"archive\", \"external\", \"beside\" or \"web\"")) +
                    ", not \"" + s + "\"");
}

// Any byte of 0x80 or more fails, so every multi-byte UTF-8 character makes the string non-ASCII.
bool isAscii(const std::string &s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Checks for the bytes FF D8 FF; a file that cannot be opened or is shorter than three bytes
// counts as not JPEG.
bool startsWithJpegMagic(const fs::path &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char magic[3] = {};
    const size_t n = std::fread(magic, 1, 3, f);
    std::fclose(f);
    return n == 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
}

bool hasKey(const QJsonObject &o, const char *key) { return o.contains(QLatin1String(key)); }

} // namespace

// The separator set is built with an explicit length of 3 so the NUL byte is part of it; a plain
// literal would stop before the NUL.
bool IsPlainFileName(const std::string &name)
{
    // Backslashes count as separators too: the player turns them into slashes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// On a parse error, the reported offset is the byte position in the file.
QJsonObject LoadManifest(const fs::path &path)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError)
        throw ToolError(path.string() + ": not valid JSON at offset " +
                        std::to_string(error.offset) + ": " + error.errorString().toStdString());
    if (!doc.isObject())
        throw ToolError(path.string() + ": the manifest must be a JSON object");
    return doc.object();
}

// Because of how std::filesystem's operator/ works, an absolute Source replaces baseDir_ instead
// of being appended to it. lexically_normal folds "a/../b" to "b". The error tells a missing path
// apart from one that is not a regular file.
fs::path Packer::source(const QJsonObject &entry, const std::string &place)
{
    if (!hasKey(entry, "Source"))
        throw ToolError(place + ".Source: missing; give the media file");
    const std::string given = JsonString(entry["Source"], place + ".Source");
    if (given.empty())
        throw ToolError(place + ".Source: empty");
    const fs::path path = (baseDir_ / given).lexically_normal();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw ToolError(place + ".Source: " + path.string() +
                        (fs::exists(path, ec) ? " is not a file" : " does not exist"));
    return path;
}

// The name an archive entry or a beside file gets: FileName when given, else the Source's name.
std::string Packer::storedName(const QJsonObject &entry, const fs::path &src,
                               const std::string &place)
{
    // A given FileName such as "" or "sub/x.jpg" fails, and so does a Source whose own name is not
    // plain.
    const bool given = hasKey(entry, "FileName");
    const std::string name =
        given ? JsonString(entry["FileName"], place + ".FileName") : src.filename().string();
    if (!IsPlainFileName(name))
        throw ToolError(place + (given ? ".FileName" : ".Source") + ": \"" + name +
                        "\" is not a plain file name (no folders, not \".\" or \"..\")");
    return name;
}

// Entries are deduplicated by name: the same name with the same file reuses the slice, and the
// same name with another file throws. The same file under two names gets two slices.
// weakly_canonical makes different spellings of one path compare equal. The size cap exists
// because Offset and Size are int32_t.
size_t Packer::addToArchive(const std::string &entryName, const fs::path &src, bool mustBeJpeg,
                            const std::string &place)
{
    // The player decodes archived pictures as JPEG from memory, whatever their name says.
    if (mustBeJpeg && !startsWithJpegMagic(src))
        throw ToolError(place + ": " + src.string() +
                        " is not a JPEG file; pictures in the media archive must be JPEG");
    const fs::path identity = fs::weakly_canonical(src);
    if (auto it = entries_.find(entryName); it != entries_.end()) {
        // The player copies entries out under their names, so one name means one file.
        if (slices_[it->second].source != identity)
            throw ToolError(place + ": the archive entry name \"" + entryName +
                            "\" is already used for " + slices_[it->second].source.string());
        return it->second;
    }
    const uint64_t size = fs::file_size(src);
    if (size > uint64_t(INT32_MAX))
        throw ToolError(place + ": " + src.string() + " is larger than an archive slice can be");
    slices_.push_back({identity, size, 0});
    entries_.emplace(entryName, slices_.size() - 1);
    return slices_.size() - 1;
}

void Packer::addBeside(const std::string &name, const fs::path &src, const std::string &place)
{
    // Rejects the names of the three outputs and "Temp".
    if (name == name_ + ".ssp" || name == name_ + ".mda" || name == name_ || name == "Temp")
        throw ToolError(place + ": \"" + name + "\" is the name of one of the screensaver's own files");
    const fs::path identity = fs::weakly_canonical(src);
    // A name may repeat only for the same canonical source; emplace keeps the first one.
    auto [it, added] = beside_.emplace(name, identity);
    if (!added && it->second != identity)
        throw ToolError(place + ": the file name \"" + name + "\" is already used for " +
                        it->second.string());
}

// Works in this order: Store, Caption, the fields of each store, FileName encoding, FileExt, Kind,
// Reserved, Width and Height, reading the image size, and archive registration. Kind and the
// picture checks depend on the stored name and the Source found earlier.
void Packer::readItem(const QJsonObject &entry, const std::string &place, TItemRecord &r)
{
    RejectUnknownKeys(entry,
                      {"Caption", "Store", "Source", "FileName", "Kind", "Width", "Height",
                       "FileExt", "Reserved"},
                      place);
    if (!hasKey(entry, "Store"))
        throw ToolError(place + ".Store: missing; give \"archive\", \"external\", \"beside\" or \"web\"");
    const Store store = parseStore(entry["Store"], place + ".Store", false);
    if (hasKey(entry, "Caption"))
        r.Caption = JsonPackageText(entry["Caption"], place + ".Caption");

    fs::path src;
    std::string fileNameUtf8;
    std::string extFrom; // the name FileExt is taken from
    switch (store) {
    // Web items carry only their address, so there is no Source and no image size; Offset is set
    // to locWeb. The Archive case leaves Offset to the layout pass.
    case Store::Web:
        if (hasKey(entry, "Source"))
            throw ToolError(place + ".Source: not used for a web item; give its address as FileName");
        if (!hasKey(entry, "FileName"))
            throw ToolError(place + ".FileName: missing; give the web address");
        fileNameUtf8 = JsonString(entry["FileName"], place + ".FileName");
        if (fileNameUtf8.find("://") == std::string::npos)
            throw ToolError(place + ".FileName: \"" + fileNameUtf8 + "\" is not a web address");
        extFrom = fileNameUtf8;
        r.Offset = locWeb;
        break;
    case Store::External:
        if (hasKey(entry, "FileName"))
            throw ToolError(place + ".FileName: not used for an external item; its path is its Source");
        src = source(entry, place);
        // External items store an absolute path, because nothing else fixes where the file is.
        fileNameUtf8 = fs::absolute(src).string();
        // The player opens the stored path as it is; only ASCII reads the same in any encoding.
        if (!isAscii(fileNameUtf8))
            throw ToolError(place + ".Source: the path " + fileNameUtf8 +
                            " must be ASCII to be found again by the player");
        r.Offset = locExternal;
        break;
    case Store::Beside:
        src = source(entry, place);
        fileNameUtf8 = storedName(entry, src, place);
        if (!isAscii(fileNameUtf8))
            throw ToolError(place + ": the file name \"" + fileNameUtf8 +
                            "\" must be ASCII to be found again by the player");
        addBeside(fileNameUtf8, src, place);
        r.Offset = locBesideProgram;
        break;
    case Store::Archive:
        src = source(entry, place);
        fileNameUtf8 = storedName(entry, src, place);
        break;
    }
    // For stored files the extension comes from the Source's name, even when FileName gives
    // another name; only web items use the address.
    if (!src.empty())
        extFrom = src.filename().string();
    // Even ASCII-checked names still need the package text checks; web addresses and archive names
    // need only fit Windows-1252.
    r.FileName = PackageText(fileNameUtf8, place + ".FileName");

    r.FileExt = hasKey(entry, "FileExt") ? JsonPackageText(entry["FileExt"], place + ".FileExt")
                                         : PackageText(ExtractFileExt(extFrom), place + ".FileExt");
    if (hasKey(entry, "Kind")) {
        r.Kind = uint8_t(JsonInteger(entry["Kind"], place + ".Kind", 0, 255));
    } else {
        // Kind is judged from the stored name, the absolute path or the address, not from the
        // Source's name.
        r.Kind = MediaKindOf(fileNameUtf8);
        if (r.Kind == mkNone)
            throw ToolError(place + ".Kind: the kind of \"" + fileNameUtf8 +
                            "\" cannot be told from its extension; give Kind (1 image, 2 Flash, "
                            "3 video, 4 RealMedia, 5 music)");
    }
    // An absent Reserved becomes 0 instead of keeping the record's value.
    r.Reserved = hasKey(entry, "Reserved")
                     ? int32_t(JsonInteger(entry["Reserved"], place + ".Reserved", INT32_MIN, INT32_MAX))
                     : 0;
    if (hasKey(entry, "Width"))
        r.Width = int32_t(JsonInteger(entry["Width"], place + ".Width", INT32_MIN, INT32_MAX));
    if (hasKey(entry, "Height"))
        r.Height = int32_t(JsonInteger(entry["Height"], place + ".Height", INT32_MIN, INT32_MAX));
    // The size is read only for images with a Source and only for the dimensions not given, so
    // explicit values always win; an unreadable size is a warning, not an error.
    if (r.Kind == mkImage && !src.empty() && (!hasKey(entry, "Width") || !hasKey(entry, "Height"))) {
        QImageReader reader(QString::fromStdString(src.string()));
        const QSize size = reader.size();
        if (size.isValid()) {
            if (!hasKey(entry, "Width"))
                r.Width = size.width();
            if (!hasKey(entry, "Height"))
                r.Height = size.height();
        } else {
            warnings_.push_back(place + ": cannot read the size of " + src.string() +
                                "; Width and Height left at 0");
        }
    }

    if (store == Store::Archive) {
        // Archived images must be JPEG, as are all archived pictures.
        const size_t slice = addToArchive(fileNameUtf8, src, r.Kind == mkImage, place);
        // Offsets are filled in once every slice is known; the records do not move (TItemList
        // keeps each record in its own allocation).
        placed_.push_back({{&r.Offset, &r.Size}, slice});
    }
}

// An absent key leaves the list untouched. Each entry is appended with list.Add before it is read,
// so a throw can leave a partly filled record, but the whole pack is abandoned then.
void Packer::readItems(const QJsonObject &manifest, const char *key, TItemList &list)
{
    if (!hasKey(manifest, key))
        return;
    if (!manifest[key].isArray())
        throw ToolError(std::string(key) + ": expected a list of entries");
    const QJsonArray entries = manifest[key].toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::string place = std::string(key) + "[" + std::to_string(i) + "]";
        readItem(JsonObject(entries[i], place), place, list.Add());
    }
}

// An external picture stores its absolute path with offset -1 and size 0. An archived picture
// stores its plain name and is always checked as JPEG.
void Packer::readPicture(const QJsonObject &manifest, const char *key, std::string &file,
                         int32_t &offset, int32_t &size)
{
    if (!hasKey(manifest, key))
        return;
    const std::string place = key;
    const QJsonObject entry = JsonObject(manifest[key], place);
    RejectUnknownKeys(entry, {"Source", "Store", "FileName"}, place);
    if (!hasKey(entry, "Store"))
        throw ToolError(place + ".Store: missing; give \"archive\" or \"external\"");
    const Store store = parseStore(entry["Store"], place + ".Store", true);
    const fs::path src = source(entry, place);
    if (store == Store::External) {
        if (hasKey(entry, "FileName"))
            throw ToolError(place + ".FileName: not used for an external picture; its path is its Source");
        const std::string path = fs::absolute(src).string();
        if (!isAscii(path))
            throw ToolError(place + ".Source: the path " + path +
                            " must be ASCII to be found again by the player");
        file = PackageText(path, place + ".Source");
        offset = -1;
        size = 0;
        return;
    }
    const std::string name = storedName(entry, src, place);
    file = PackageText(name, place + ".FileName");
    placed_.push_back({{&offset, &size}, addToArchive(name, src, true, place)});
}

void Packer::readManifest(const QJsonObject &manifest)
{
    // The accepted top-level keys are every settings key plus the six manifest keys.
    std::vector<std::string> known = SettingsKeys();
    for (const char *k : {"Name", "Media", "Music", "Backdrop", "Logo", "Preview"})
        known.push_back(k);
    RejectUnknownKeys(manifest, known, "");

    if (!hasKey(manifest, "Name"))
        throw ToolError("Name: missing; give the screensaver's name");
    name_ = JsonString(manifest["Name"], "Name");
    // The player finds its package by replacing its own extension with ".ssp", so the name
    // itself must have none.
    if (!IsPlainFileName(name_) || name_.find('.') != std::string::npos)
        throw ToolError("Name: \"" + name_ + "\" must be a plain file name without a dot");

    ApplySettings(manifest, pkg_);
    // Pictures are read after ApplySettings, so their file, offset and size values are written
    // last.
    readPicture(manifest, "Backdrop", pkg_.BackdropFile, pkg_.BackdropOffset, pkg_.BackdropSize);
    readPicture(manifest, "Logo", pkg_.LogoFile, pkg_.LogoOffset, pkg_.LogoSize);
    readPicture(manifest, "Preview", pkg_.PreviewFile, pkg_.PreviewOffset, pkg_.PreviewSize);
    readItems(manifest, "Media", pkg_.MediaList);
    readItems(manifest, "Music", pkg_.MusicList);

    // The layout packs slices back to back in the order they were first used. Sizes 100 and 50
    // give offsets 0 and 100, with end at 150. The check comes after adding, so the last slice
    // must also end within INT32_MAX.
    uint64_t end = 0;
    for (Slice &s : slices_) {
        s.offset = int32_t(end);
        end += s.size;
        if (end > uint64_t(INT32_MAX))
            throw ToolError("the media archive would grow past 2 GiB, beyond what offsets can address");
    }
    // Users sharing a slice all receive the same offset and size.
    for (const auto &[where, slice] : placed_) {
        *where.offset = slices_[slice].offset;
        *where.size = int32_t(slices_[slice].size);
    }
}

// Errors from the filesystem query are swallowed into ec, so an unreadable path reports as not
// existing.
void CheckPlayer(const fs::path &player)
{
    std::error_code ec;
    if (player.empty())
        throw ToolError("no player program known; give one with --player PATH");
    if (!fs::is_regular_file(player, ec))
        throw ToolError("the player program " + player.string() +
                        " does not exist; build the ScreenSaver target or give --player PATH");
}

PackResult Packer::write(const fs::path &player)
{
    std::error_code ec;
    // The player and the output folder are checked before anything is staged.
    CheckPlayer(player);
    fs::create_directories(outDir_, ec);
    if (!fs::is_directory(outDir_, ec))
        throw ToolError("cannot create the folder " + outDir_.string() +
                        (ec ? ": " + ec.message() : std::string()));

    PackResult result;
    result.package = outDir_ / (name_ + ".ssp");
    result.archive = outDir_ / (name_ + ".mda");
    result.program = outDir_ / name_;
    result.warnings = warnings_;

    StagedOutputs out;
    out.BeginFile(result.archive);
    // Slices are appended in the same order the layout pass used. A source that shrank would shift
    // every later offset, so it throws; a larger file is cut at the measured size.
    for (const Slice &s : slices_) {
        if (fs::file_size(s.source) < s.size)
            throw ToolError("cannot read " + s.source.string() + ": it became shorter while being packed");
        out.AppendFileContents(s.source, s.size);
    }
    out.FinishFile();

    const std::vector<uint8_t> bytes = pkg_.Serialize();
    out.AddBytes(result.package, bytes.data(), bytes.size());

    for (const auto &[name, src] : beside_) {
        const fs::path dest = outDir_ / name;
        // Packing in place: the file already is where it belongs.
        if (fs::equivalent(src, dest, ec))
            continue;
        out.AddCopy(dest, src);
    }

    // Nothing is done when the player already is the program path; otherwise a symlink is tried
    // first, with a copy as the fallback, and programIsCopy records it.
    const fs::path target = fs::canonical(player);
    if (!fs::equivalent(target, result.program, ec) && !out.AddSymlink(result.program, target)) {
        out.AddCopy(result.program, target);
        result.programIsCopy = true;
    }
    // Existing files are replaced only here, once every output has been staged.
    out.Commit();
    return result;
}

PackResult PackManifest(const QJsonObject &manifest, const fs::path &baseDir,
                        const fs::path &outDir, const fs::path &player)
{
    // Both folders are made absolute, so external paths stored in the package and beside
    // destinations do not depend on the working directory.
    Packer packer(fs::absolute(baseDir), fs::absolute(outDir));
    packer.readManifest(manifest);
    return packer.write(player);
}
