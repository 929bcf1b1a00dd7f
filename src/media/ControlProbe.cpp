#include "ControlProbe.h"

#include "MpvEngine.h"
#include "flash/FlashFiles.h"

// Flash: the web engine and the Ruffle files are there; nothing is started to find out.
bool ProbeFlash() { return FlashBackendPresent(); }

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
