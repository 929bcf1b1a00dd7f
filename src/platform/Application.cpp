#include "Application.h"

#include <QCoreApplication>

#include <cstdlib>
#include <unistd.h>

void PrepareApplication(bool webEngine)
{
    // Chromium, behind the Flash back end, refuses to start its sandbox as root.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (webEngine)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
