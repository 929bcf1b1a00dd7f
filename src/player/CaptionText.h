#pragma once
// The caption as the label shows it: the package's bytes as plain text with their line breaks,
// and the height a docked label needs for all of its lines.
#include <QFontMetrics>
#include <QSize>
#include <QString>

#include <cstdint>
#include <string>

// CR LF, lone CR and LF all end a line.
QString CaptionDisplayText(const std::string &caption, uint8_t charset);
// The height of text's lines in the font, one line at least (an empty caption keeps its place).
int CaptionTextHeight(const QFontMetrics &metrics, const QString &text);

class QLabel;
// Places and aligns the caption label for captionLocation in a window of the given size: docked
// full width along the top or bottom edge as tall as its text, or at its design place sized to
// its text. False when the location hides the caption (the label is not touched then).
bool FitCaptionLabel(QLabel *label, uint8_t captionLocation, QSize window);
