#include "ControlProbe.h"

// The Flash, video and RealMedia back ends are not built yet: their kinds are left out of the
// show, as for a machine where the control is missing.
bool ProbeFlash() { return false; }
bool ProbeRealPlayer() { return false; }
bool ProbeMediaPlayer() { return false; }
