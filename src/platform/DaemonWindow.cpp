#include "DaemonWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_connection_t *qtConnection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// The error form of each request keeps a missing window away from Qt's error handler.
Reply<xcb_get_window_attributes_reply_t> attributesOf(xcb_connection_t *c, uint64_t id)
{
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(id)), &error));
    std::free(error);
    return reply;
}

bool fitsWindowId(uint64_t id)
{
    return id != 0 && id <= 0xFFFFFFFFu;
}

} // namespace

uint64_t RootWindowId()
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return 0;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : 0;
}

bool IsDaemonWindow(uint64_t id)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !fitsWindowId(id))
        return false;
    const auto attributes = attributesOf(c, id);
    return attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
}

QSize DaemonWindowSize(uint64_t id)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !fitsWindowId(id))
        return {};
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(id)), &error));
    std::free(error);
    if (!geometry)
        return {};
    return {geometry->width, geometry->height};
}

bool PlaceInDaemonWindow(QWidget *window, uint64_t id, QSize logicalSize)
{
    if (!IsDaemonWindow(id))
        return false;
    // The daemon owns input: ours passes through to its window, and we never take the focus.
    const Qt::WindowFlags passive = Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                    Qt::WindowDoesNotAcceptFocus;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (id == RootWindowId()) {
        window->setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint | passive);
        window->setGeometry(0, 0, logicalSize.width(), logicalSize.height());
        return true;
    }
    QWindow *host = QWindow::fromWinId(static_cast<WId>(id));
    if (!host)
        return false;
    window->setWindowFlags(Qt::Window | passive);
    window->winId();
    // The wrapper of the daemon's window stays until the process ends: freeing it with our
    // window would free our window's handle, its child, under the widget's feet.
    window->windowHandle()->setParent(host);
    window->setGeometry(0, 0, logicalSize.width(), logicalSize.height());
    return true;
}

DaemonWindowWatch::DaemonWindowWatch(uint64_t id, QObject *parent) : QObject(parent), id_(id)
{
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, [this] {
        xcb_connection_t *c = qtConnection();
        if (c && attributesOf(c, id_))
            return;
        poll_.stop();
        emit Gone();
    });
    poll_.start();
}
