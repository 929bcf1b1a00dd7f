/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, with a small
 * local encoder building the UTF-8 each case expects. One table maps single bytes to code points,
 * including the five undefined bytes, which keep their own value as a C1 code point. A round trip
 * over all 256 bytes must return them unchanged. A second table feeds text that has no single byte
 * per character and expects Utf8ToCp1252 to fail and report the offending code point, or U+FFFD
 * for malformed UTF-8.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Encodes at most three bytes, so it covers only code points below 0x10000, for example 0x20AC
// gives E2 82 AC; the emoji case below is written as raw bytes for that reason.
std::string utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

struct CodePageCase {
    const char *name;
    unsigned char byte;
    char32_t character;
    // Prints only the case name, so a failing case is reported by name rather than by a dump of
    // its bytes.
    friend void PrintTo(const CodePageCase &c, std::ostream *os) { *os << c.name; }
};

class CodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePage, ByteAndCharacterMapOntoEachOther)
{
    const auto &c = GetParam();
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, char(c.byte))), utf8(c.character));
    std::string back;
    // ASSERT rather than EXPECT because back means nothing if the conversion failed.
    ASSERT_TRUE(Utf8ToCp1252(utf8(c.character), back));
    EXPECT_EQ(back, std::string(1, char(c.byte)));
}

INSTANTIATE_TEST_SUITE_P(
    Windows1252, CodePage,
    ::testing::Values(CodePageCase{"Letter", 'A', U'A'}, CodePageCase{"Control", 0x01, 0x01},
                      CodePageCase{"Euro", 0x80, 0x20AC}, CodePageCase{"Undefined81", 0x81, 0x81},
                      CodePageCase{"Undefined8D", 0x8D, 0x8D}, CodePageCase{"Undefined8F", 0x8F, 0x8F},
                      CodePageCase{"Undefined90", 0x90, 0x90}, CodePageCase{"Undefined9D", 0x9D, 0x9D},
                      CodePageCase{"SCaron", 0x8A, 0x0160}, CodePageCase{"LeftQuote", 0x93, 0x201C},
                      CodePageCase{"EnDash", 0x96, 0x2013}, CodePageCase{"YDiaeresis", 0x9F, 0x0178},
                      CodePageCase{"NoBreakSpace", 0xA0, 0xA0}, CodePageCase{"EAcute", 0xE9, 0xE9},
                      CodePageCase{"LastByte", 0xFF, 0xFF}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodePageRoundTrip, EveryByteComesBackUnchanged)
{
    std::string all;
    // Covers 0x00 and the undefined bytes too, so none of them may be dropped or widened on the
    // way back.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), back));
    EXPECT_EQ(back, all);
}

struct RefusedCase {
    const char *name;
    std::string text;
    char32_t reported;
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, TextWithoutABytePerCharacterIsRefused)
{
    std::string out;
    // Starts at zero so the check below passes only if the failing call writes the reported code
    // point.
    char32_t bad = 0;
    EXPECT_FALSE(Utf8ToCp1252(GetParam().text, out, &bad));
    EXPECT_EQ(bad, GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    Windows1252, Refused,
    ::testing::Values(
        // U+0080 is not the character of byte 0x80, which is the euro sign.
        RefusedCase{"C1ControlTakenByEuro", "a" + utf8(0x80), 0x80},
        RefusedCase{"Ideograph", "x" + utf8(0x65E5), 0x65E5},
        RefusedCase{"OutsideBasicPlane", "\xF0\x9F\x98\x80", 0x1F600},
        RefusedCase{"MalformedUtf8", "\xC3", 0xFFFD},
        RefusedCase{"OverlongSlash", "\xC0\xAF", 0xFFFD}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
