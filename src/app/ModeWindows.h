#pragma once
// How start-up creates the one window of each mode. Each subsystem provides its factory, which
// creates and shows the window; nullptr means the mode has no window and the program ends.
#include "package/ScreenSaverFile.h"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

// Full-screen player (rmShow, rmTestShow).
std::unique_ptr<QWidget> CreatePlayerWindow(TMulitFile &package);
// Settings dialog (rmConfig; rmViewConfig with readOnly set, where OK is disabled). A
// readOnlyReason is shown in the dialog to say why OK is disabled.
std::unique_ptr<QWidget> CreateSettingsWindow(TMulitFile &package, bool readOnly,
                                              const std::string &readOnlyReason = {});
// Preview drawn inside the foreign window parentWindow (rmPreview).
std::unique_ptr<QWidget> CreatePreviewWindow(TMulitFile &package, uint64_t parentWindow);
// The uninstaller ("U"); runs to its end before returning.
void RunUninstaller();
