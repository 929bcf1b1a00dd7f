#include "Application.h"

#include <QCoreApplication>

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

void PrepareApplication(bool webEngine)
{
    // Chromium, behind the Flash back end, refuses to start its sandbox as root.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (webEngine)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void ReturnLargeBlocksToSystem()
{
    // glibc raises its threshold for memory of their own to the size of each large block freed,
    // up to 32 MiB; a 3840 x 2160 picture (33.2 MB) is below that, so freed pictures stayed in
    // the heaps of the threads that made them, about 80 MB at that size. A fixed threshold stops
    // that raise.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
}
