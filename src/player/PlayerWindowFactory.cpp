#include "FormMain.h"
#include "app/ModeWindows.h"

std::unique_ptr<QWidget> CreatePlayerWindow(TMulitFile &package)
{
    auto window = std::make_unique<TFormMain>(package);
    window->showFullScreen();
    return window;
}
