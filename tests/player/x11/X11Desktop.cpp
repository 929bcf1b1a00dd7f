/*
 * Wraps one Xlib connection, kept as an untyped pointer so that the header needs no X headers; the
 * DPY macro casts it back. Every call that changes server state ends with XSync, so the change has
 * reached the server before the test looks at it. Pointer, image and window calls use the root
 * window of the default screen, and key presses go through XTest as a press followed by a release.
 */
#include "X11Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>

#define DPY static_cast<Display *>(display_)

X11Desktop::X11Desktop(const char *displayName) : display_(XOpenDisplay(displayName)) {}

X11Desktop::~X11Desktop()
{
    // When XOpenDisplay failed, ok() is false and there is nothing to close.
    if (display_)
        XCloseDisplay(DPY);
}

QPoint X11Desktop::pointer() const
{
    Window root, child;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // Only the root coordinates are used; the child window and the window-relative values are
    // ignored.
    XQueryPointer(DPY, DefaultRootWindow(DPY), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

void X11Desktop::warpPointer(QPoint p)
{
    XWarpPointer(DPY, None, DefaultRootWindow(DPY), 0, 0, 0, 0, p.x(), p.y());
    XSync(DPY, False);
}

void X11Desktop::pressKey(Key key)
{
    // The table is indexed by Key, so its order must match the enum: Space, Escape, F10, AltLeft,
    // Return.
    const KeySym syms[] = {XK_space, XK_Escape, XK_F10, XK_Alt_L, XK_Return};
    const KeyCode code = XKeysymToKeycode(DPY, syms[key]);
    XTestFakeKeyEvent(DPY, code, True, 0);
    XTestFakeKeyEvent(DPY, code, False, 0);
    XSync(DPY, False);
}

void X11Desktop::setScreenSaverTimeout(int seconds)
{
    XSetScreenSaver(DPY, seconds, 0, DontPreferBlanking, AllowExposures);
    XSync(DPY, False);
}

bool X11Desktop::screenSaverOn() const
{
    // The info block comes from Xlib and goes back with XFree once its state has been read.
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(DPY, DefaultRootWindow(DPY), info);
    const bool on = info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

void X11Desktop::resetScreenSaver()
{
    XResetScreenSaver(DPY);
    XSync(DPY, False);
}

uint64_t X11Desktop::createWindow(const QRect &geometry, bool white)
{
    const Window window = XCreateSimpleWindow(DPY, DefaultRootWindow(DPY), geometry.x(),
                                              geometry.y(), geometry.width(), geometry.height(), 0,
                                              0,
                                              white ? WhitePixel(DPY, DefaultScreen(DPY))
                                                    : BlackPixel(DPY, DefaultScreen(DPY)));
    XMapRaised(DPY, window);
    XSync(DPY, False);
    return window;
}

void X11Desktop::destroyWindow(uint64_t window)
{
    XDestroyWindow(DPY, static_cast<Window>(window));
    XSync(DPY, False);
}

QImage X11Desktop::grab(const QRect &area) const
{
    QImage out(area.size(), QImage::Format_RGB32);
    XImage *image = XGetImage(DPY, DefaultRootWindow(DPY), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    // If the server cannot return the area, a magenta image of the requested size comes back, so
    // colour checks fail instead of reading nothing.
    if (!image) {
        out.fill(Qt::magenta);
        return out;
    }
    // Each server pixel keeps its low 24 bits as RGB and gets full alpha.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            out.setPixel(x, y, QRgb(0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu)));
    XDestroyImage(image);
    return out;
}
