#include "app/ModeWindows.h"

#include <QWidget>

// The player window is not built yet: the show ends at once.
std::unique_ptr<QWidget> CreatePlayerWindow(TMulitFile &) { return nullptr; }
