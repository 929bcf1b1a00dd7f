#pragma once
// The caption as the label shows it: the package's bytes as plain text with their line breaks,
// and the height a docked label needs for all of its lines.
#include <QFontMetrics>
#include <QString>

#include <cstdint>
#include <string>

// CR LF, lone CR and LF all end a line.
QString CaptionDisplayText(const std::string &caption, uint8_t charset);
// The height of text's lines in the font, one line at least (an empty caption keeps its place).
int CaptionTextHeight(const QFontMetrics &metrics, const QString &text);
