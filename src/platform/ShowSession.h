#pragma once
// What the full-screen show asks of the desktop: the screensaver switched off while it runs, the
// pointer parked out of sight and put back, the primary screen covered, and all input delivered
// to the show window. Everything here runs on the UI thread.
#include <QObject>
#include <QPoint>
#include <QRect>

#include <vector>

class QWidget;
class QSocketNotifier;

// Whether the show plays in a window that a screensaver daemon handed over. The daemon owns
// input, the pointer and the screensaver state, so while this is set the calls below that would
// touch them (SetScreenSaverActive, SetPointerPosition, ParkPointer, GrabInput, ReleaseInput) do
// nothing. Set once at start-up, before the show window exists.
void SetShowInDaemonWindow(bool inDaemonWindow);
bool ShowInDaemonWindow();

// Switches the desktop's own screensaver off (false) or back on (true): the X server's screen
// saver is suspended, and the desktop's idle inhibition is taken over D-Bus when a session bus
// answers. The X suspension also ends by itself when the process dies.
void SetScreenSaverActive(bool active);
// Whether the environment names a session bus; only then is the desktop asked over D-Bus.
bool SessionBusNamed();
// Whether this process currently holds the screensaver off (for tests and diagnostics).
bool ScreenSaverSuspendedHere();

QPoint PointerPosition();
void SetPointerPosition(const QPoint &position);
// Moves the pointer by (+2000, +2000), which the X server stops at the bottom-right corner.
void ParkPointer();

// The primary screen's geometry in desktop coordinates (logical pixels, as windows are placed).
QRect PrimaryScreenRect();
// The primary screen's size in device pixels, whatever the desktop's scale factor.
QSize PrimaryScreenDeviceSize();
// Device pixels per logical pixel on the primary screen.
qreal PrimaryScreenPixelRatio();
// The geometry of every other monitor that does not overlap the primary screen (a mirror of it
// shows the show already), in desktop coordinates.
std::vector<QRect> OtherMonitorRects();
// Makes window a frameless, stay-on-top window over the whole primary screen.
void PrepareFullScreenWindow(QWidget *window);
// Sends all keyboard and pointer input to window even when a window manager would give focus
// elsewhere; call after the window is shown.
void GrabInput(QWidget *window);
void ReleaseInput(QWidget *window);
// After GrabInput: lets the pointer go to the widgets under it (false), for a Flash movie that
// takes the mouse, or takes it back (true). The keyboard stays grabbed either way.
void SetPointerGrabbed(QWidget *window, bool grabbed);

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the UI thread, so the show can end through
// its normal close and give back the screensaver and the pointer.
class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier *notifier_ = nullptr;
};
