#include "ControlProbe.h"

#include "flash/FlashFiles.h"

// Flash: the web engine and the Ruffle files are there; nothing is started to find out.
bool ProbeFlash() { return FlashBackendPresent(); }
// The video and RealMedia back ends are not built yet: their kinds are left out of the show, as
// for a machine where the control is missing.
bool ProbeRealPlayer() { return false; }
bool ProbeMediaPlayer() { return false; }
