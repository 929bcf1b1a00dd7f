#pragma once
// Conversion between the Windows-1252 byte strings a package stores and UTF-8.
// Every byte has a character: the five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the C1 control characters of the same number, so no byte is ever lost.
#include <string>
#include <string_view>

// Decodes Windows-1252 bytes into UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// Encodes UTF-8 text as Windows-1252. False when the text holds a character 1252 cannot
// represent, or is not valid UTF-8; *bad then receives the offending code point (or 0xFFFD for
// malformed UTF-8) and out is unspecified.
bool Utf8ToCp1252(std::string_view utf8, std::string &out, char32_t *bad = nullptr);
