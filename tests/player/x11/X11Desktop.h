#pragma once
// Reading and driving the X server directly, as a user's desktop would: the real pointer, real
// key presses through XTest, and whether the server's screen saver may start. Xlib's macros stay
// inside the .cpp.
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

class X11Desktop {
public:
    enum Key { Space, Escape, F10, AltLeft, Return };

    // The display named by DISPLAY, or the one given.
    explicit X11Desktop(const char *displayName = nullptr);
    ~X11Desktop();
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    bool ok() const { return display_ != nullptr; }
    QPoint pointer() const;
    void warpPointer(QPoint p);
    void pressKey(Key key);
    // Sets the server's screen saver to start after `seconds` idle seconds (0: never).
    void setScreenSaverTimeout(int seconds);
    // Whether the server's screen saver is running now.
    bool screenSaverOn() const;
    void resetScreenSaver();
    // What the screen shows in area, as the server holds it (windows of every client).
    QImage grab(const QRect &area) const;

    // A plain mapped window of the root window, as a screensaver daemon makes one for its
    // display program, black or white; its id.
    uint64_t createWindow(const QRect &geometry, bool white = false);
    void destroyWindow(uint64_t window);

private:
    void *display_;
};
