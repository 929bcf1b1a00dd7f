#include "Cp1252.h"

#include <cstdint>

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

char32_t charOf(uint8_t b)
{
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t(b);
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        // Every character of the code page lies in the basic multilingual plane.
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Reads one UTF-8 sequence at pos; 0xFFFD for a malformed or overlong one.
char32_t nextUtf8(std::string_view s, size_t &pos)
{
    const uint8_t lead = uint8_t(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t c;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, min = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size() || (uint8_t(s[pos]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (uint8_t(s[pos++]) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    return c;
}

// The byte of a character, or -1 when the code page has none.
int byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        appendUtf8(out, charOf(uint8_t(b)));
    return out;
}

bool Utf8ToCp1252(std::string_view utf8, std::string &out, char32_t *bad)
{
    out.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        // U+FFFD, which also stands for malformed input, has no byte in the code page.
        const char32_t c = nextUtf8(utf8, pos);
        const int b = byteOf(c);
        if (b < 0) {
            if (bad)
                *bad = c;
            return false;
        }
        out.push_back(char(b));
    }
    return true;
}
