#include "app/ModeWindows.h"

#include <QWidget>

// The preview window is not built yet: the mode ends at once.
std::unique_ptr<QWidget> CreatePreviewWindow(TMulitFile &, uint64_t) { return nullptr; }
