#pragma once
// Package colours are 32-bit values with red in the low byte; a top byte of 0xFF marks a Windows
// system colour whose index (COLOR_WINDOWTEXT = 8, ...) is in the low byte. These routines turn
// both forms into real colours.
#include "package/ScreenSaverFile.h"

#include <QColor>
#include <QPalette>

#include <cstdint>

// Windows system colour indexes (GetSysColor).
enum SystemColourIndex : uint8_t {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1, // the desktop
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

constexpr TColor SystemColour(uint8_t index) { return 0xFF000000u | index; }
constexpr bool IsSystemColour(TColor colour) { return (colour >> 24) == 0xFF; }

// The classic Windows default of a system colour index, as an RGB TColor (red in the low byte).
// Unknown indexes give black.
TColor DefaultSystemColour(uint8_t index);

// The colour a TColor stands for. A system colour takes its palette role from palette where the
// palette has one (window text, button face, highlight, ...) and the classic Windows default
// otherwise (desktop, captions). Plain colours use their low three bytes.
QColor ToQColor(TColor colour, const QPalette &palette);
// The same with the application's palette.
QColor ToQColor(TColor colour);

// A Qt colour as a plain TColor (alpha dropped).
TColor ToTColor(const QColor &colour);
