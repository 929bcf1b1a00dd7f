#pragma once
// Package colours: 0x00BBGGRR, or a Windows system colour index with the top byte 0xFF.
#include "package/ScreenSaverFile.h"

#include <QColor>

// The colour a package colour stands for; system colours map to the desktop palette of the
// classic Windows scheme they name (window text is black, and so on).
QColor ColorFromPackage(TColor color);
// The package colour of an RGB colour.
TColor PackageColorFromQColor(const QColor &color);
