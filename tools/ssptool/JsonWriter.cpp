/*
 * Builds indented JSON text in out_ as calls arrive, and keeps a stack of open containers in
 * levels_. Every value and key first passes through beforeValue, which writes the comma, line
 * break and indentation that its container needs. The exception is when key has just set
 * afterKey_, so that the value follows the ": " on the same line. Callers must pair each begin
 * with its end and give a key before each value inside an object.
 */
#include "JsonWriter.h"

#include <cstdio>

void JsonWriter::beforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty())
        return;
    Level &level = levels_.back();
    if (level.oneLine) {
        if (!level.empty)
            out_ += ", ";
    } else {
        if (!level.empty)
            out_ += ',';
        out_ += '\n';
        // Two spaces per open container: a value in an object nested inside an array is indented
        // by four.
        out_.append(2 * levels_.size(), ' ');
    }
    level.empty = false;
}

void JsonWriter::open(char bracket, bool oneLine)
{
    beforeValue();
    out_ += bracket;
    levels_.push_back({true, oneLine});
}

void JsonWriter::close(char bracket)
{
    const Level level = levels_.back();
    levels_.pop_back();
    // An empty container closes right after its opening bracket, as {} or [], and a one-line array
    // closes without a line break.
    if (!level.empty && !level.oneLine) {
        out_ += '\n';
        out_.append(2 * levels_.size(), ' ');
    }
    out_ += bracket;
    // Only the outermost container ends with a newline, which marks the text as complete.
    if (levels_.empty())
        out_ += '\n';
}

void JsonWriter::beginObject() { open('{', false); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray(bool oneLine) { open('[', oneLine); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name)
{
    beforeValue();
    out_ += Quote(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::value(int64_t v)
{
    beforeValue();
    out_ += std::to_string(v);
}

void JsonWriter::value(bool v)
{
    beforeValue();
    out_ += v ? "true" : "false";
}

void JsonWriter::string(std::string_view utf8)
{
    beforeValue();
    out_ += Quote(utf8);
}

std::string JsonWriter::Quote(std::string_view utf8)
{
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = 0x10000; // none: copy the byte
        if (c < 0x20 || c == 0x7F)
            code = c;
        // U+0080..U+009F arrive as C2 80..C2 9F.
        else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
                 static_cast<unsigned char>(utf8[i + 1]) >= 0x80)
            code = static_cast<unsigned char>(utf8[++i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (code < 0x10000) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", code);
            out += esc;
        } else {
            out += char(c);
        }
    }
    out += '"';
    return out;
}
