#pragma once
// Rules of the video, RealMedia and music steps that need no window: where an item's file is,
// which control events end an item, how long a clip may run without reporting its end, and which
// music track comes next.
#include "package/ItemList.h"

#include <cstdint>
#include <string>

// The path or address a media control is given for an item: the name itself for files on disk
// and web addresses, the name in the program folder for items beside the program, and for
// archive items the copy written into the Temp folder. Empty when there is nothing to play (a
// failed copy, a name that would leave its folder, an unknown location code).
std::string ResolveMediaPath(const TItemRecord &item);
// The file name in folder for an item beside the program; empty when the name would leave the
// folder (an absolute name, a ".." step).
std::string BesideProgramPath(const std::string &folder, const std::string &name);

// A play-state event that ends an item: the new state is 0 (stopped) and differs from the old.
bool PlaybackStopped(int32_t oldState, int32_t newState);

// Milliseconds after which a clip that never reported its end is moved past: its duration plus
// 5 s, or 30 s while the duration is unknown (0).
int32_t ClipWatchdogMs(double durationSeconds);

// The position in the music list: the index of the next track; process-wide, starts at 0.
extern int32_t MusicIndex;
// The track that "select one music randomly" keeps playing; -1 until drawn.
extern int32_t RandomOneTrack;

// The track the next music step plays (-1 for an empty list), moving musicIndex past it:
// order 0 plays the list in order and starts again after the last, 1 draws every track anew,
// randomOne plays one track drawn once again and again. Always within the list.
int32_t NextMusicTrack(int32_t &musicIndex, int32_t &randomOneTrack, int32_t count,
                       uint8_t playOrder, bool randomOne);

// Milliseconds of the pause after a track: MusicInterval seconds, at least 1 s, at most 1 h.
int32_t MusicPauseMs(int32_t musicIntervalSeconds);
