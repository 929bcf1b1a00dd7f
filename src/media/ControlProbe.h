#pragma once
// Whether each embedded media back end can be created on this machine. Asked once at start-up.
bool ProbeFlash();
bool ProbeRealPlayer();
bool ProbeMediaPlayer();
