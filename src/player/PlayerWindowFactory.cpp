#include "FormMain.h"
#include "MonitorCovers.h"
#include "ShowScreen.h"
#include "app/ModeWindows.h"
#include "app/StartUp.h"
#include "platform/DaemonWindow.h"
#include "platform/ShowSession.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// A window inside another program's window never counts as the application's last window
// closed, so the end of the show ends the event loop here.
class QuitWhenHidden : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            QCoreApplication::exit(0);
        return false;
    }
};

} // namespace

std::unique_ptr<QWidget> CreatePlayerWindow(TMulitFile &package)
{
    // In a daemon's window the daemon owns input, the pointer and the screensaver state.
    SetShowInDaemonWindow(DaemonWindowId != 0);
    auto window = std::make_unique<TFormMain>(package);
    if (DaemonWindowId == 0) {
        new TMonitorCovers(window.get());
        window->showFullScreen();
        return window;
    }
    if (!PlaceInDaemonWindow(window.get(), DaemonWindowId, ShowWindowSize()))
        return nullptr;
    window->installEventFilter(new QuitWhenHidden(window.get()));
    auto *watch = new DaemonWindowWatch(DaemonWindowId, window.get());
    QObject::connect(watch, &DaemonWindowWatch::Gone, window.get(), &TFormMain::RequestClose);
    window->show();
    return window;
}
