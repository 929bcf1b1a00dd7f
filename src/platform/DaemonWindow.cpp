#include "DaemonWindow.h"

#include "ForeignWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

bool PlaceInDaemonWindow(QWidget *window, uint64_t id, QSize logicalSize)
{
    if (!IsInputOutputWindow(id))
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
    // The wrapper of the daemon's window stays until the process ends: freeing it with our
    // window would free our window's handle, its child, under the widget's feet.
    if (!ParentIntoForeignWindow(window, id, Qt::Window | passive))
        return false;
    window->setGeometry(0, 0, logicalSize.width(), logicalSize.height());
    return true;
}

DaemonWindowWatch::DaemonWindowWatch(uint64_t id, QObject *parent) : QObject(parent), id_(id)
{
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (QueryForeignWindow(id_) != ForeignWindowState::Gone)
            return;
        poll_.stop();
        emit Gone();
    });
    poll_.start();
}
