/*
 * Converts manifest JSON values into checked package fields, throwing ToolError with a dotted
 * place such as "CaptionFont.size" in each message. SettingsReader is handed to VisitSettings,
 * which calls one of its methods for each setting; every method first records its key through take
 * and parses only when the object holds that key. ApplySettings runs it over a real object, while
 * SettingsKeys runs it with a null object over a scratch package just to collect the key names, so
 * both follow exactly what VisitSettings visits. Every package text goes through PackageText,
 * which enforces Windows-1252, no zero byte and the length limit.
 */
#include "ManifestValues.h"
#include "app/CodePage.h"
#include "SettingsFields.h"
#include "ToolError.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Joins a place and a key for error messages: where("", "Title") is "Title" and
// where("CaptionFont", "size") is "CaptionFont.size".
std::string where(const std::string &place, const std::string &key)
{
    return place.empty() ? key : place + "." + key;
}

// Reads the keys of VisitSettings from an object; collects the key names when obj is null.
struct SettingsReader {
    const QJsonObject *obj;
    std::vector<std::string> keys;

    // Records the key even when it is absent or obj is null, which is how SettingsKeys gathers
    // every name in visit order; returns true only when a value was found.
    bool take(const char *key, QJsonValue &v)
    {
        keys.push_back(key);
        if (!obj || !obj->contains(key))
            return false;
        v = obj->value(key);
        return true;
    }

    // The value is range-checked, up to UINT32_MAX so unsigned-looking values pass, but it is
    // never stored in the field.
    void header(const char *key, int32_t &)
    {
        QJsonValue v;
        if (take(key, v))
            JsonInteger(v, key, INT32_MIN, UINT32_MAX);
    }
    void integer(const char *key, int32_t &field)
    {
        QJsonValue v;
        if (take(key, v))
            field = int32_t(JsonInteger(v, key, INT32_MIN, INT32_MAX));
    }
    void colour(const char *key, TColor &field)
    {
        QJsonValue v;
        if (take(key, v))
            field = TColor(JsonInteger(v, key, 0, UINT32_MAX));
    }
    void byte(const char *key, uint8_t &field)
    {
        QJsonValue v;
        if (take(key, v))
            field = uint8_t(JsonInteger(v, key, 0, 255));
    }
    void flag(const char *key, bool &field)
    {
        QJsonValue v;
        if (take(key, v))
            field = JsonFlag(v, key);
    }
    void text(const char *key, std::string &field)
    {
        QJsonValue v;
        if (take(key, v))
            field = JsonPackageText(v, key);
    }
    // Only the subkeys present overwrite f; an unknown subkey throws with a place such as
    // "CaptionFont.weight".
    void font(const char *key, TCaptionFont &f)
    {
        QJsonValue v;
        if (!take(key, v))
            return;
        const QJsonObject font = JsonObject(v, key);
        RejectUnknownKeys(font, {"name", "color", "charset", "size", "style"}, key);
        if (font.contains("name"))
            f.Name = JsonPackageText(font["name"], where(key, "name"));
        if (font.contains("color"))
            f.Color = TColor(JsonInteger(font["color"], where(key, "color"), 0, UINT32_MAX));
        if (font.contains("charset"))
            f.Charset = uint8_t(JsonInteger(font["charset"], where(key, "charset"), 0, 255));
        if (font.contains("size"))
            f.Size = int32_t(JsonInteger(font["size"], where(key, "size"), INT32_MIN, INT32_MAX));
        // Only the four style bits are stored.
        if (font.contains("style"))
            f.Style = uint8_t(JsonInteger(font["style"], where(key, "style"), 0,
                                          fsBold | fsItalic | fsUnderline | fsStrikeOut));
    }
    // Both keys are taken before anything else, so both are recorded even when one is absent.
    // Without a list, length comes from the package's current count. With a list, the list
    // replaces the entries and sets count to its size. A given count must then agree: a positive
    // count must equal length, and 0 or less needs an empty list. For example, a list of 3 with
    // count 3 passes, count 0 with an empty list passes, and count -1 with a list of 2 throws.
    void transitions(const char *countKey, const char *listKey, int32_t &count,
                     std::array<int32_t, kMaxTransitions> &entries)
    {
        QJsonValue countValue, listValue;
        const bool hasCount = take(countKey, countValue);
        const bool hasList = take(listKey, listValue);
        int32_t length = TransitionListLength(count);
        if (hasList) {
            if (!listValue.isArray())
                throw ToolError(std::string(listKey) + ": expected a list of transition numbers");
            const QJsonArray list = listValue.toArray();
            if (list.size() > kMaxTransitions)
                throw ToolError(std::string(listKey) + ": a package holds at most " +
                                std::to_string(kMaxTransitions) + " transitions, not " +
                                std::to_string(list.size()));
            // Clears the slots past the new list so they keep no earlier values.
            entries.fill(0);
            for (qsizetype i = 0; i < list.size(); ++i)
                entries[size_t(i)] = int32_t(JsonInteger(
                    list[i], std::string(listKey) + "[" + std::to_string(i) + "]", INT32_MIN, INT32_MAX));
            length = int32_t(list.size());
            count = length;
        }
        if (hasCount) {
            const int32_t given = int32_t(JsonInteger(countValue, countKey, INT32_MIN, INT32_MAX));
            // A count of 0 or less selects no entry; any other count must be the list's length.
            if (given > 0 ? given != length : length != 0)
                throw ToolError(std::string(countKey) + ": " + std::to_string(given) +
                                " does not match the " + std::to_string(length) + " entries of " +
                                listKey);
            count = given;
        }
    }
};

// Formats a code point with at least four hex digits, e.g. 0x1F600 gives "U+1F600".
std::string codePoint(char32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

} // namespace

// JSON numbers arrive as doubles, so fractions such as 2.5 and values outside [min, max] are
// rejected as well as non-numbers. Every message states the allowed range.
int64_t JsonInteger(const QJsonValue &v, const std::string &place, int64_t min, int64_t max)
{
    const std::string range = " from " + std::to_string(min) + " to " + std::to_string(max);
    if (!v.isDouble())
        throw ToolError(place + ": expected an integer" + range);
    const double d = v.toDouble();
    if (std::trunc(d) != d || d < double(min) || d > double(max))
        throw ToolError(place + ": expected an integer" + range + ", not " +
                        QJsonValue(d).toVariant().toString().toStdString());
    return int64_t(d);
}

// Accepts true and false, or the numbers 0 and 1; anything else, such as 2 or "yes", throws.
bool JsonFlag(const QJsonValue &v, const std::string &place)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1))
        return v.toDouble() == 1;
    throw ToolError(place + ": expected true or false");
}

std::string JsonString(const QJsonValue &v, const std::string &place)
{
    if (!v.isString())
        throw ToolError(place + ": expected a string");
    return v.toString().toStdString();
}

// Encodes the whole text first. Only on failure does it encode code point by code point to name
// the first character that cannot be stored.
std::string PackageText(const std::string &utf8, const std::string &place)
{
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const std::optional<std::string> encoded = EncodeCharsetText(text, ANSI_CHARSET);
    if (!encoded) {
        // Stays U+FFFD if no single character fails on its own.
        char32_t bad = 0xFFFD;
        // toUcs4 yields whole code points, so a surrogate pair is tested as one character.
        for (char32_t c : text.toUcs4())
            if (!EncodeCharsetText(QString::fromUcs4(&c, 1), ANSI_CHARSET)) {
                bad = c;
                break;
            }
        throw ToolError(place + ": the character " + codePoint(bad) +
                        " cannot be stored; package texts are Windows-1252");
    }
    const std::string &bytes = *encoded;
    // The reader ends a text at its first zero byte and keeps at most 255 bytes.
    if (bytes.find('\0') != std::string::npos)
        throw ToolError(place + ": a package text cannot hold the character U+0000");
    // The limit counts encoded bytes, not characters.
    if (bytes.size() > kMaxTextLength)
        throw ToolError(place + ": the text is " + std::to_string(bytes.size()) +
                        " bytes long; a package text holds at most " +
                        std::to_string(kMaxTextLength));
    return bytes;
}

std::string JsonPackageText(const QJsonValue &v, const std::string &place)
{
    return PackageText(JsonString(v, place), place);
}

QJsonObject JsonObject(const QJsonValue &v, const std::string &place)
{
    if (!v.isObject())
        throw ToolError(place + ": expected an object");
    return v.toObject();
}

// Each key of obj is looked up linearly in known, and the first unknown one throws.
void RejectUnknownKeys(const QJsonObject &obj, const std::vector<std::string> &known,
                       const std::string &place)
{
    for (const QString &key : obj.keys()) {
        const std::string k = key.toStdString();
        if (std::find(known.begin(), known.end(), k) == known.end())
            throw ToolError(where(place, k) + ": unknown key");
    }
}

// Keys absent from obj leave pkg's values untouched.
void ApplySettings(const QJsonObject &obj, TScreenSaverFile &pkg)
{
    SettingsReader reader{&obj, {}};
    VisitSettings(reader, pkg);
}

std::vector<std::string> SettingsKeys()
{
    // With a null object, take never finds a value, so scratch is only a target for VisitSettings
    // and stays unchanged.
    SettingsReader reader{nullptr, {}};
    TScreenSaverFile scratch;
    VisitSettings(reader, scratch);
    return reader.keys;
}
