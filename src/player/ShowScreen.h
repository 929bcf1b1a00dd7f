#pragma once
// The one source of the show's screen size (SW x SH): the size its layout rules work in, in
// device pixels whatever the desktop's scale factor. It is the primary screen's size, or that of
// the window a screensaver daemon handed over (DaemonWindowId); the show asks here and never cares
// which. UI thread only: work on other threads takes the size with it.
#include <QRect>
#include <QSize>

#include <cstdint>

QSize ShowScreenSize();
// For tests: a screen of another size until cleared with an empty size.
void OverrideShowScreenSize(const QSize &size);
// Device pixels per logical pixel of the show's windows.
qreal ShowPixelRatio();
// The show window's size in logical pixels, large enough to cover ShowScreenSize().
QSize ShowWindowSize();
// A place on the show's screen in device pixels, as the show window's widgets are placed.
QRect ToWindowRect(const QRect &device);
// Where a clip or movie of natural size w x h goes in the show window: its display rectangle for
// displaySize on the show's screen, moved to a random place when randomPosition.
QRect ClipWindowRect(int32_t w, int32_t h, uint8_t displaySize, bool randomPosition);
