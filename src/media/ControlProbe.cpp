#include "ControlProbe.h"

#include "MpvEngine.h"

// The Flash back end is not built yet: its kind is left out of the show, as for a machine where
// the control is missing.
bool ProbeFlash() { return false; }

namespace {

// Both controls sit on the same engine: ask once whether it starts on this machine.
bool mpvEngineStarts()
{
    static const bool starts = MpvEngine::CanCreate();
    return starts;
}

} // namespace

bool ProbeRealPlayer() { return mpvEngineStarts(); }
bool ProbeMediaPlayer() { return mpvEngineStarts(); }
