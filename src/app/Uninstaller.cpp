#include "ModeWindows.h"

// The uninstaller is not built yet; "U" ends without touching anything.
void RunUninstaller() {}
