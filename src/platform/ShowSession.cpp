/*
 * Keeps the show's session state in file-level globals: whether it runs inside a daemon's window,
 * whether the X screensaver was suspended here, and the desktop inhibition cookie. The calls that
 * change the screensaver, move the pointer or grab input do nothing while inDaemonWindow is set,
 * since that window and its input are the daemon's. Suspension goes both through the X screensaver
 * extension and through the session bus ScreenSaver service, and ScreenSaverSuspendedHere reports
 * either. TerminationWatcher turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a
 * self-pipe: the handler writes a byte to a socket pair, and a notifier on the other end emits
 * terminationRequested from the event loop.
 */
#include "ShowSession.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool inDaemonWindow = false;
bool xSuspended = false;
// 0 means no inhibition is held. A cookie returned by Inhibit is kept until UnInhibit is sent.
uint32_t inhibitCookie = 0;

Display *x11Display()
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
    return nullptr;
}

void setX11ScreenSaverSuspended(bool suspend)
{
    Display *display = x11Display();
    int eventBase = 0, errorBase = 0;
    // Without a display or the screensaver extension nothing is sent, and xSuspended keeps its old
    // value.
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return;
    XScreenSaverSuspend(display, suspend ? True : False);
    // Flushed so the request reaches the server now rather than with the next batch of Qt's
    // requests.
    XFlush(display);
    xSuspended = suspend;
}

// The desktop's idle inhibition; best effort, as many sessions have no such service.
void setDesktopInhibited(bool inhibit)
{
    // Without a bus named in the environment, connecting would autolaunch one (dbus-launch),
    // which can outlive the show.
    if (!SessionBusNamed())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface service("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", bus);
    if (!service.isValid())
        return;
    // The calls block the UI thread, so a missing or stalled service costs at most half a second
    // per call.
    service.setTimeout(500);
    // The cookie check stops a second Inhibit while one is held and an UnInhibit with nothing
    // held. A failed Inhibit leaves the cookie at 0, so a later call tries again.
    if (inhibit && inhibitCookie == 0) {
        const QDBusReply<uint> reply =
            service.call("Inhibit", QStringLiteral("ScreenSaver"), QStringLiteral("Showing a screensaver"));
        if (reply.isValid())
            inhibitCookie = reply.value();
    } else if (!inhibit && inhibitCookie != 0) {
        service.call("UnInhibit", inhibitCookie);
        // The cookie is cleared whether or not UnInhibit got a reply.
        inhibitCookie = 0;
    }
}

// Without a display server (the offscreen platform) there is nothing to grab.
bool hasDisplayServer()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

int signalPipe[2] = {-1, -1};

void forwardSignal(int)
{
    // The handler does only a write, which is async-signal-safe. The write end is non-blocking, so
    // a full socket drops the byte instead of stalling the handler.
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
}

} // namespace

void SetShowInDaemonWindow(bool value)
{
    inDaemonWindow = value;
}

bool ShowInDaemonWindow()
{
    return inDaemonWindow;
}

void SetScreenSaverActive(bool active)
{
    if (inDaemonWindow)
        return;
    // active true lifts both the X suspension and the bus inhibition; active false sets both.
    setX11ScreenSaverSuspended(!active);
    setDesktopInhibited(!active);
}

bool SessionBusNamed()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

bool ScreenSaverSuspendedHere()
{
    return xSuspended || inhibitCookie != 0;
}

QPoint PointerPosition()
{
    return QCursor::pos();
}

void SetPointerPosition(const QPoint &position)
{
    if (inDaemonWindow)
        return;
    QCursor::setPos(position);
    if (Display *display = x11Display())
        XFlush(display);
}

void ParkPointer()
{
    if (inDaemonWindow)
        return;
    // Clamp to the desktop as the X server does with a relative move, so every platform parks
    // at the same place.
    QPoint target = PointerPosition() + QPoint(2000, 2000);
    QRect desktop;
    for (QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    if (!desktop.isEmpty())
        target = QPoint(std::min(target.x(), desktop.right()), std::min(target.y(), desktop.bottom()));
    SetPointerPosition(target);
}

QRect PrimaryScreenRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, a fixed 1024x768 rectangle at the origin stands in.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QSize PrimaryScreenDeviceSize()
{
    // A window of the screen's logical size gets this many device pixels: the show composes
    // exactly what its window shows.
    const QSize logical = PrimaryScreenRect().size();
    const qreal ratio = PrimaryScreenPixelRatio();
    // Example: a 1920x1080 logical screen at ratio 1.5 gives 2880x1620 device pixels.
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

qreal PrimaryScreenPixelRatio()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

std::vector<QRect> OtherMonitorRects()
{
    const QRect primary = PrimaryScreenRect();
    std::vector<QRect> others;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect rect = screen->geometry();
        // Screens that overlap the primary, such as mirrored ones, are left out.
        if (screen != QGuiApplication::primaryScreen() && !rect.intersects(primary))
            others.push_back(rect);
    }
    return others;
}

void PrepareFullScreenWindow(QWidget *window)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setGeometry(PrimaryScreenRect());
}

void GrabInput(QWidget *window)
{
    if (inDaemonWindow)
        return;
    window->activateWindow();
    // The window is activated even without a display server; only the grabs are skipped.
    if (!hasDisplayServer())
        return;
    window->grabKeyboard();
    window->grabMouse();
}

void ReleaseInput(QWidget *window)
{
    if (inDaemonWindow || !hasDisplayServer())
        return;
    window->releaseMouse();
    window->releaseKeyboard();
}

void SetPointerGrabbed(QWidget *window, bool grabbed)
{
    // The daemon's window and its input belong to the daemon.
    if (inDaemonWindow || !hasDisplayServer())
        return;
    if (grabbed)
        window->grabMouse();
    else
        window->releaseMouse();
}

TerminationWatcher::TerminationWatcher(QObject *parent) : QObject(parent)
{
    // The socket pair is created once per process, and later watchers reuse it. If socketpair
    // fails, no notifier is made and no handlers are installed.
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        (void)!::read(signalPipe[0], buffer, sizeof buffer);
        emit terminationRequested();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    // The default actions are restored, not whatever handlers were installed before. The socket
    // pair stays open for the next watcher.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::signal(sig, SIG_DFL);
}
