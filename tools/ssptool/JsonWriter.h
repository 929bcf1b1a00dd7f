#pragma once
// A small JSON writer that keeps keys in the order they are written (QJsonObject sorts them),
// two-space indented. Strings are given as UTF-8; control characters, C0 and C1 alike, and DEL
// are written as \u escapes so the output is plain printable text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    void beginObject();
    void endObject();
    // An array of scalars may be kept on one line: [1, 2, 3].
    void beginArray(bool oneLine = false);
    void endArray();
    // Names the next value inside an object.
    void key(std::string_view name);

    void value(int64_t v);
    void value(bool v);
    void string(std::string_view utf8);

    // The text written so far, ending with a newline once the outermost value is closed.
    const std::string &text() const { return out_; }

    static std::string Quote(std::string_view utf8);

private:
    void beforeValue();
    void open(char bracket, bool oneLine);
    void close(char bracket);

    struct Level {
        bool empty = true; // nothing written into it yet
        bool oneLine = false;
    };
    std::string out_;
    std::vector<Level> levels_; // the open containers, outermost first
    bool afterKey_ = false;
};
