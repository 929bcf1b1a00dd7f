#include "ShowScreen.h"

#include "app/StartUp.h"
#include "platform/DaemonWindow.h"
#include "platform/ShowSession.h"

#include <cmath>

QSize ShowScreenSize()
{
    if (HostWindow != 0) {
        const QSize size = DaemonWindowSize(HostWindow);
        // A window destroyed meanwhile: the show is about to end; any size will do until then.
        return size.isEmpty() ? QSize(1, 1) : size;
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
    return QSize(int(std::ceil(device.width() / ratio - 1e-9)),
                 int(std::ceil(device.height() / ratio - 1e-9)));
}
