#include "app/ModeWindows.h"

#include <QWidget>

// The settings dialog is not built yet: the mode ends at once.
std::unique_ptr<QWidget> CreateSettingsWindow(TMulitFile &, bool) { return nullptr; }
