/*
 * Reads a package file and renders it as JSON. SettingsPrinter is the printing counterpart of
 * SettingsReader: VisitSettings drives it over the same keys in the same order, so the printed
 * settings use the keys a manifest accepts. Texts are decoded from Windows-1252 to UTF-8.
 * LoadPackage turns a failed parse into one of three messages: too short, wrong signature or
 * truncated.
 */
#include "PackageFile.h"
#include "app/CodePage.h"
#include "FileOutput.h"
#include "JsonWriter.h"
#include "SettingsFields.h"
#include "ToolError.h"

#include <cstdio>

namespace {

std::string windows1252ToUtf8(const std::string &bytes)
{
    return DecodeCharsetText(bytes, ANSI_CHARSET).toUtf8().toStdString();
}

// Prints each setting under its key.
struct SettingsPrinter {
    JsonWriter &json;

    // Printed as a signed integer, a value that SettingsReader::header accepts back.
    void header(const char *key, int32_t v) { integer(key, v); }
    void integer(const char *key, int32_t v)
    {
        json.key(key);
        json.value(int64_t(v));
    }
    void colour(const char *key, TColor v)
    {
        json.key(key);
        json.value(int64_t(v));
    }
    void byte(const char *key, uint8_t v)
    {
        json.key(key);
        json.value(int64_t(v));
    }
    void flag(const char *key, bool v)
    {
        json.key(key);
        json.value(v);
    }
    void text(const char *key, const std::string &v)
    {
        json.key(key);
        json.string(windows1252ToUtf8(v));
    }
    // Prints the same five subkeys that SettingsReader::font accepts.
    void font(const char *key, const TCaptionFont &f)
    {
        json.key(key);
        json.beginObject();
        text("name", f.Name);
        colour("color", f.Color);
        byte("charset", f.Charset);
        integer("size", f.Size);
        byte("style", f.Style);
        json.endObject();
    }
    void transitions(const char *countKey, const char *listKey, int32_t count,
                     const std::array<int32_t, kMaxTransitions> &entries)
    {
        const int32_t length = TransitionListLength(count);
        // The list alone tells the count, except for a stored count of 0 or less.
        if (count != length)
            integer(countKey, count);
        json.key(listKey);
        json.beginArray(true);
        // Only the first length entries are printed; the slots beyond them are left out.
        for (int32_t i = 0; i < length; ++i)
            json.value(int64_t(entries[size_t(i)]));
        json.endArray();
    }
};

// One TItemRecord is reused for every item. kItemKeys 0 to 2 name the three texts, and 3 to 8 name
// Kind, Offset, Size, Width, Height and Reserved, in that order.
void printItems(JsonWriter &json, const char *key, const TItemList &list)
{
    json.key(key);
    json.beginArray();
    TItemRecord r;
    for (int32_t i = 0; i < list.Count(); ++i) {
        list.GetItem(i, r);
        json.beginObject();
        json.key(kItemKeys[0]);
        json.string(windows1252ToUtf8(r.Caption));
        json.key(kItemKeys[1]);
        json.string(windows1252ToUtf8(r.FileName));
        json.key(kItemKeys[2]);
        json.string(windows1252ToUtf8(r.FileExt));
        const int64_t numbers[] = {r.Kind, r.Offset, r.Size, r.Width, r.Height, r.Reserved};
        for (size_t n = 0; n < std::size(numbers); ++n) {
            json.key(kItemKeys[3 + n]);
            json.value(numbers[n]);
        }
        json.endObject();
    }
    json.endArray();
}

std::string hex32(int32_t v)
{
    char buf[16];
    // The cast to uint32_t makes a negative value print as eight hex digits instead of with a
    // minus sign.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(v));
    return buf;
}

} // namespace

void LoadPackage(const std::string &path, TScreenSaverFile &pkg)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    // Files under four bytes are rejected before Parse, since they cannot even hold the signature.
    if (bytes.size() < 4)
        throw ToolError(path + " is not a screensaver package: it is too short to hold a signature");
    if (pkg.Parse(bytes.data(), bytes.size()))
        return;
    // After a failed Parse, the signature Parse left in pkg decides the message: a mismatch means
    // another kind of file, and a match means truncation.
    if (pkg.Signature != kPackageSignature)
        throw ToolError(path + " is not a screensaver package: wrong signature " +
                        hex32(pkg.Signature) + " (expected " + hex32(kPackageSignature) + ")");
    throw ToolError(path + " is truncated: the package ends before its last field");
}

std::string PackageToJson(const TScreenSaverFile &pkg)
{
    JsonWriter json;
    json.beginObject();
    SettingsPrinter printer{json};
    VisitSettings(printer, pkg);
    printItems(json, "Media", pkg.MediaList);
    printItems(json, "Music", pkg.MusicList);
    json.endObject();
    return json.text();
}
