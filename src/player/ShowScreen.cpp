/*
 * Gives the show's screen size and converts device pixels to window pixels. ShowScreenSize takes a
 * test override first, then a daemon window measured once, then the primary screen. ShowWindowSize
 * and ToWindowRect divide by the pixel ratio, and ClipWindowRect combines display size, placement
 * and conversion.
 */
#include "ShowScreen.h"

#include "DisplayRect.h"
#include "SlideLayout.h"

#include "app/StartUp.h"
#include "platform/ForeignWindow.h"
#include "platform/ShowSession.h"

#include <cmath>

namespace {
// An empty size means no override.
QSize overridden;
}

void OverrideShowScreenSize(const QSize &size)
{
    overridden = size;
}

QSize ShowScreenSize()
{
    if (!overridden.isEmpty())
        return overridden;
    if (DaemonWindowId != 0) {
        // Measured once: the backdrop is painted once at this size, and a window destroyed
        // meanwhile (the show is about to end) must not change it.
        static const QSize size = [] {
            const QSize measured = ForeignWindowSize(DaemonWindowId);
            return measured.isEmpty() ? QSize(1, 1) : measured;
        }();
        return size;
    }
    return PrimaryScreenDeviceSize();
}

qreal ShowPixelRatio()
{
    return PrimaryScreenPixelRatio();
}

QSize ShowWindowSize()
{
    const QSize device = ShowScreenSize();
    const qreal ratio = ShowPixelRatio();
    // The 1e-9 keeps exact quotients from rounding up on float error; 1366 / 1.25 = 1092.8 gives
    // 1093.
    return QSize(int(std::ceil(device.width() / ratio - 1e-9)),
                 int(std::ceil(device.height() / ratio - 1e-9)));
}

QRect ToWindowRect(const QRect &device)
{
    const qreal ratio = ShowPixelRatio();
    // Both edges are rounded, not the size, so neighbouring rectangles stay adjacent: x 3, width
    // 3, ratio 2 gives left 2, right 3.
    const QPoint topLeft(qRound(device.x() / ratio), qRound(device.y() / ratio));
    const QPoint end(qRound((device.x() + device.width()) / ratio),
                     qRound((device.y() + device.height()) / ratio));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QRect ClipWindowRect(int32_t w, int32_t h, uint8_t displaySize, bool randomPosition)
{
    const QSize screen = ShowScreenSize();
    TRect r = DisplayRect(w, h, displaySize, screen.width(), screen.height());
    if (randomPosition) {
        const SlidePoint at = RandomPlacement(r.Width(), r.Height(), screen.width(), screen.height());
        // Keeps the fitted size and moves only the corner.
        r = {at.X, at.Y, at.X + r.Width(), at.Y + r.Height()};
    }
    return ToWindowRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
}
