#pragma once
// Package texts are byte strings in the code page that the caption font's character set names.
#include <QString>

#include <cstdint>
#include <string>

// The code page name (as Qt/ICU knows it) for a Windows character set number; Windows-1252 for
// the ANSI and default sets and for any set without a code page of its own.
const char *CodePageForCharset(uint8_t charset);

// Decodes a package text stored in the code page of charset.
QString DecodePackageText(const std::string &bytes, uint8_t charset);
