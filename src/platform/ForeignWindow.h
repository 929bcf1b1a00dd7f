#pragma once
// Windows of other programs, named by their X11 id: checking one before use, watching whether it
// is still on screen, and placing one of our widgets inside it. Every call goes over Qt's own X
// connection; without one (another Qt platform) no window counts as usable.
#include <QSize>
#include <qnamespace.h>

#include <cstdint>
#include <memory>

class QWidget;
class QWindow;

enum class ForeignWindowState { Viewable, Hidden, Gone };

// The root window of Qt's X screen; 0 without an X connection.
uint64_t RootWindowId();
// True for an existing InputOutput window (the root window included), mapped or not.
bool IsInputOutputWindow(uint64_t id);
// True for an existing InputOutput window that is mapped (viewable or under an unmapped
// ancestor) and is not a root window. Ids beyond 32 bits are refused, never truncated.
bool IsUsableParentWindow(uint64_t id);

// Viewable: the window and all its ancestors are mapped. Gone: destroyed, or never existed.
ForeignWindowState QueryForeignWindow(uint64_t id);

// The window's size in device pixels; empty when it cannot be read.
QSize ForeignWindowSize(uint64_t id);

// Makes the widget's native window, with flags, a child of the foreign window id, and keeps it
// there when Qt re-creates it. Returns the foreign window's wrapper (the caller's), or null.
// Does not check the window: see IsUsableParentWindow and IsInputOutputWindow.
QWindow *ParentIntoForeignWindow(QWidget *widget, uint64_t id, Qt::WindowFlags flags);

// Makes widget's native window a child of the foreign window and returns Qt's wrapper of the
// foreign window. The caller keeps the wrapper until widget is gone: the wrapper owns widget's
// native window while it is a child. nullptr when the id is not usable.
std::unique_ptr<QWindow> EmbedInForeignWindow(QWidget *widget, uint64_t id);
