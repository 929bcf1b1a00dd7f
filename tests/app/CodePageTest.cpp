// Package texts in the code page that the caption font's character set names.
#include "app/CodePage.h"

#include <QStringDecoder>
#include "common/QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// One row of the decoding table. name becomes the gtest case suffix, charset is the font
// character-set number, bytes are the text as stored, and expected is the UTF-16 text that
// DecodeCharsetText must return.
struct DecodeCase {
    const char *name;
    uint8_t charset;
    std::string bytes;
    const char16_t *expected;
};

class CharsetDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CharsetDecoding, ShowsTheAuthorsText)
{
    EXPECT_EQ(DecodeCharsetText(GetParam().bytes, GetParam().charset),
              QString::fromUtf16(GetParam().expected));
}

// The rows cover the Western table, multibyte East Asian sets including their extension ranges,
// and single-byte national sets. The symbol set and the unlisted number 99 both fall back to the
// Western table. Empty input must give an empty string rather than fail.
INSTANTIATE_TEST_SUITE_P(
    Charsets, CharsetDecoding,
    ::testing::Values(
        DecodeCase{"Ansi", ANSI_CHARSET, "Caf\xE9 \x80\x96\x93", u"Café €–“"},
        DecodeCase{"DefaultIsWestern", DEFAULT_CHARSET, "\x85\x99", u"…™"},
        DecodeCase{"ShiftJis", SHIFTJIS_CHARSET, "\x93\xFA\x96\x7B", u"日本"},
        DecodeCase{"ShiftJisMicrosoftExtensions", SHIFTJIS_CHARSET, "\x87\x40", u"①"},
        DecodeCase{"Hangeul", HANGEUL_CHARSET, "\xC7\xD1\xB1\xB9", u"한국"},
        DecodeCase{"HangeulUnifiedExtension", HANGEUL_CHARSET, "\x81\x41", u"갂"},
        DecodeCase{"Gbk", GB2312_CHARSET, "\xD6\xD0\xCE\xC4", u"中文"},
        DecodeCase{"Big5", CHINESEBIG5_CHARSET, "\xA4\xA4\xA4\xE5", u"中文"},
        DecodeCase{"Greek", GREEK_CHARSET, "\xE1\xE2\xE3", u"αβγ"},
        DecodeCase{"Turkish", TURKISH_CHARSET, "\xFD\xF0", u"ığ"},
        DecodeCase{"Hebrew", HEBREW_CHARSET, "\xE0\xE1", u"אב"},
        DecodeCase{"Arabic", ARABIC_CHARSET, "\xC7\xE1", u"ال"},
        DecodeCase{"Baltic", BALTIC_CHARSET, "\xE0\xE8", u"ąč"},
        DecodeCase{"Russian", RUSSIAN_CHARSET, "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
        DecodeCase{"Thai", THAI_CHARSET, "\xA1\xA2", u"กข"},
        DecodeCase{"EastEurope", EASTEUROPE_CHARSET, "\xB9\xE8\x9A", u"ąčš"},
        DecodeCase{"SymbolReadsAsWestern", SYMBOL_CHARSET, "\xE9", u"é"},
        DecodeCase{"UnknownReadsAsWestern", 99, "\x80", u"€"},
        DecodeCase{"Empty", RUSSIAN_CHARSET, "", u""}),
    [](const auto &info) { return std::string(info.param.name); });

// Walks all 256 charset bytes, listed or not, so every name CodePageNameOf can hand out must be
// one QStringDecoder accepts. On failure the charset number and the name are printed.
TEST(CharsetNames, EveryNameIsKnownToTheConverters)
{
    for (int charset = 0; charset < 256; ++charset) {
        const char *name = CodePageNameOf(uint8_t(charset));
        EXPECT_TRUE(QStringDecoder(name).isValid()) << charset << " " << name;
    }
}

// ANSI and DEFAULT share one table while Russian gets its own, so the lookup does not always give
// the same answer.
TEST(CharsetNames, WesternSetsShareWindows1252)
{
    EXPECT_STREQ(CodePageNameOf(ANSI_CHARSET), "windows-1252");
    EXPECT_STREQ(CodePageNameOf(DEFAULT_CHARSET), "windows-1252");
    EXPECT_STREQ(CodePageNameOf(RUSSIAN_CHARSET), "windows-1251");
}

// Bytes 1 to 255 become 255 characters, which shows no byte is dropped or merged with its
// neighbour. Encoding them again must give back the same 255 bytes. Byte 0 is left out of the
// string.
TEST(Windows1252, EveryByteSurvivesDecodeAndEncode)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(char(b));
    const QString text = DecodeCharsetText(all, ANSI_CHARSET);
    EXPECT_EQ(text.size(), qsizetype(all.size()));
    EXPECT_EQ(EncodeCharsetText(text, ANSI_CHARSET), all);
}

// The Shift-JIS row shows multibyte output from EncodeCharsetText. Plain ASCII such as "Arial"
// passes through unchanged.
TEST(Encoding, WritesTextInTheCodePage)
{
    EXPECT_EQ(EncodeCharsetText(QString::fromUtf16(u"Привет"), RUSSIAN_CHARSET),
              std::string("\xCF\xF0\xE8\xE2\xE5\xF2"));
    EXPECT_EQ(EncodeCharsetText(QString::fromUtf16(u"日本"), SHIFTJIS_CHARSET),
              std::string("\x93\xFA\x96\x7B"));
    EXPECT_EQ(EncodeCharsetText("Arial", ANSI_CHARSET), std::string("Arial"));
}

// EncodeCharsetText returns an optional. If the text holds a character the target code page lacks,
// the result has no value rather than substituted bytes.
TEST(Encoding, RefusesTextTheCodePageCannotHold)
{
    EXPECT_FALSE(EncodeCharsetText(QString::fromUtf16(u"日本"), RUSSIAN_CHARSET).has_value());
    EXPECT_FALSE(EncodeCharsetText(QString::fromUtf16(u"Ж"), ANSI_CHARSET).has_value());
}

} // namespace
