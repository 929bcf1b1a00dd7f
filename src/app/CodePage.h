#pragma once
// Package texts are byte strings in the Windows code page of the author's system. The caption
// font's character set tells which one; these routines turn such bytes into Unicode and back.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows font character sets (the LOGFONT lfCharSet values) that name a code page.
enum FontCharset : uint8_t {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    MAC_CHARSET = 77,
    SHIFTJIS_CHARSET = 128,
    HANGEUL_CHARSET = 129,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
    OEM_CHARSET = 255,
};

// The converter name (as QStringDecoder and ICU know it) of the code page behind a character
// set. Character sets without a code page of their own (default, symbol, unknown) give
// "windows-1252".
const char *CodePageNameOf(uint8_t charset);

// Decodes package bytes written in the code page of charset. Byte sequences that the code page
// does not define become U+FFFD.
QString DecodeCharsetText(std::string_view bytes, uint8_t charset);

// Encodes text in the code page of charset, or nothing when a character has no form there.
std::optional<std::string> EncodeCharsetText(const QString &text, uint8_t charset);
