#pragma once
// The window that a screensaver daemon hands its display program, named by its X11 id: placing
// the show inside it and noticing when it is destroyed. Checking and measuring such a window are
// the foreign-window calls of ForeignWindow.h.
#include <QObject>
#include <QSize>
#include <QTimer>

#include <cstdint>

class QWidget;


// Puts window over the whole of the daemon's window, logicalSize being that window's size in
// window's logical pixels. Input passes through to the daemon's window and window never takes
// the focus. The root window gets a window of our own over it, out of the window manager's
// hands. False when id is not a daemon window.
bool PlaceInDaemonWindow(QWidget *window, uint64_t id, QSize logicalSize);

// Reports once, on the UI thread, that the window was destroyed; polls, since the destruction of
// another client's window sends us no event unless we listen on it from the start.
class DaemonWindowWatch : public QObject {
    Q_OBJECT
public:
    explicit DaemonWindowWatch(uint64_t id, QObject *parent = nullptr);

signals:
    void Gone();

private:
    uint64_t id_;
    QTimer poll_;
};
