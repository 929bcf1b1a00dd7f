/*
 * Queries and adopts other clients' windows over the xcb connection that Qt itself uses. The
 * attribute and geometry requests use their error-returning form, so a vanished window shows up as
 * a null reply here rather than in Qt's error handler. Ids that are zero or wider than 32 bits are
 * rejected before any request is sent. ParentIntoForeignWindow reparents a widget's native window
 * under Qt's wrapper of the foreign window and attaches a StayInForeignWindow filter that repeats
 * the reparenting whenever Qt re-creates that native window. EmbedInForeignWindow adds the
 * usability check and passes ownership of the wrapper to the caller.
 */
#include "ForeignWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <limits>

namespace {

xcb_connection_t *qtConnection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool fitsWindowId(uint64_t id)
{
    // X11 window ids are 32 bits and 0 is None. A wider id would be truncated by the xcb_window_t
    // cast and name a different window, so it is refused here.
    return id != 0 && id <= std::numeric_limits<uint32_t>::max();
}

// The reply or nullptr; the error form of the request keeps a missing window from reaching Qt's
// error handler.
xcb_get_window_attributes_reply_t *attributesOf(xcb_connection_t *c, uint64_t id)
{
    xcb_generic_error_t *error = nullptr;
    auto *reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(id)), &error);
    // The error is only freed. Whether the request failed is judged by the reply being null.
    std::free(error);
    return reply;
}

bool isRootWindow(xcb_connection_t *c, uint64_t id)
{
    // Every screen's root counts, not just the first, so no root of any screen passes as a usable
    // parent.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        if (it.data->root == id)
            return true;
    return false;
}

// Qt re-creates a widget's native window when a child needs another kind of surface (the web
// engine of the Flash view needs OpenGL); the new window would be a top-level of its own, so it
// is put back into the foreign window each time.
class StayInForeignWindow : public QObject {
public:
    // The filter is a child of the widget, so it is deleted with it. host_ is a QPointer, so a
    // deleted wrapper turns the filter into a no-op instead of a dangling parent.
    StayInForeignWindow(QWidget *widget, QWindow *host) : QObject(widget), widget_(widget), host_(host)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget_ && event->type() == QEvent::WinIdChange && host_ &&
            widget_->windowHandle() && widget_->windowHandle()->parent() != host_) {
            // The geometry is read before reparenting and set again afterwards, so the new native
            // window keeps its place and size inside the foreign window.
            const QRect bounds = widget_->geometry();
            widget_->windowHandle()->setParent(host_);
            widget_->windowHandle()->setGeometry(bounds);
        }
        // Returning false lets the WinIdChange event go on to the widget as usual.
        return false;
    }

private:
    QWidget *widget_;
    QPointer<QWindow> host_;
};

} // namespace

uint64_t RootWindowId()
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return 0;
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Only the first screen's root is returned, or 0 when the setup lists no screens.
    return it.rem ? it.data->root : 0;
}

bool IsInputOutputWindow(uint64_t id)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !fitsWindowId(id))
        return false;
    xcb_get_window_attributes_reply_t *attrs = attributesOf(c, id);
    if (!attrs)
        return false;
    const bool inputOutput = attrs->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    std::free(attrs);
    return inputOutput;
}

bool IsUsableParentWindow(uint64_t id)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !fitsWindowId(id) || isRootWindow(c, id))
        return false;
    xcb_get_window_attributes_reply_t *attrs = attributesOf(c, id);
    if (!attrs)
        return false;
    // Any map_state other than UNMAPPED passes. That includes UNVIEWABLE, a mapped window under an
    // unmapped ancestor.
    const bool usable = attrs->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                        attrs->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attrs);
    return usable;
}

ForeignWindowState QueryForeignWindow(uint64_t id)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !fitsWindowId(id))
        return ForeignWindowState::Gone;
    xcb_get_window_attributes_reply_t *attrs = attributesOf(c, id);
    if (!attrs)
        return ForeignWindowState::Gone;
    // Viewable covers the ancestors too: an unmapped ancestor sends no event to this window.
    const bool viewable = attrs->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attrs);
    return viewable ? ForeignWindowState::Viewable : ForeignWindowState::Hidden;
}

QSize ForeignWindowSize(uint64_t id)
{
    xcb_connection_t *c = qtConnection();
    if (!c || !fitsWindowId(id))
        return {};
    xcb_generic_error_t *error = nullptr;
    auto *geometry = xcb_get_geometry_reply(
        c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(id)), &error);
    std::free(error);
    if (!geometry)
        return {};
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    return size;
}

QWindow *ParentIntoForeignWindow(QWidget *widget, uint64_t id, Qt::WindowFlags flags)
{
    QWindow *host = QWindow::fromWinId(static_cast<WId>(id));
    if (!host)
        return nullptr;
    // The flags are set first, since setting them may re-create the native window. winId() then
    // forces the native window to exist, so windowHandle() is non-null on the next line.
    widget->setWindowFlags(flags);
    widget->winId();
    widget->windowHandle()->setParent(host);
    new StayInForeignWindow(widget, host);
    return host;
}

std::unique_ptr<QWindow> EmbedInForeignWindow(QWidget *widget, uint64_t id)
{
    if (!IsUsableParentWindow(id))
        return nullptr;
    // The raw wrapper pointer moves straight into the unique_ptr; a null result stays null.
    return std::unique_ptr<QWindow>(ParentIntoForeignWindow(widget, id, Qt::FramelessWindowHint));
}
