#pragma once
// The package's caption font (name bytes, colour, character set, points, style bits) as a Qt
// font, and back after the user picked a font.
#include "package/ScreenSaverFile.h"

#include <QColor>
#include <QFont>

// The Qt font of a caption font: the name decoded in the font's own code page, its point size
// (8 when the stored size is not positive) and its style bits. The colour is not part of a
// QFont; see ToQColor in SystemColour.h.
QFont ToQFont(const TCaptionFont &font);

// The caption font after the user confirmed `chosen` and `chosenColour` in a font dialog that
// was opened showing `shown` and `shownColour` for `stored`. Every attribute the user left as it
// was shown keeps its stored form (the name's bytes, a system colour, an odd size), so confirming
// the dialog unchanged gives `stored` back exactly. The character set is never changed: it names
// the code page of every text in the package.
TCaptionFont MergeFontChoice(const TCaptionFont &stored, const QFont &shown,
                             const QColor &shownColour, const QFont &chosen,
                             const QColor &chosenColour);
