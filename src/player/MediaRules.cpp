/*
 * Resolves where a media item's file is and drives the music step. ResolveMediaPath reads the
 * item's Offset, which is either a location code or an archive offset, and checks names beside the
 * program with leavesFolder. MusicIndex and RandomOneTrack hold the music position that
 * NextMusicTrack updates by reference.
 */
#include "MediaRules.h"

#include "PlayerRandom.h"
#include "app/StartUp.h"
#include "package/ScreenSaverFile.h"

#include <algorithm>
#include <cmath>

int32_t MusicIndex = 0;
int32_t RandomOneTrack = -1;

namespace {

// Splits the name at each '/' or '\' and looks for a step that is exactly ".."; e.g. "a/../b"
// returns true, "a..b" does not.
bool leavesFolder(const std::string &name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return true;
    size_t start = 0;
    // "<=" visits a trailing empty step once more when the name ends in a separator.
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::string ResolveMediaPath(const TItemRecord &item)
{
    switch (item.Offset) {
    case locExternal:
    case locWeb:
        return item.FileName;
    case locBesideProgram:
        return BesideProgramPath(ProgramFolder, item.FileName);
    default:
        break;
    }
    // Negative codes other than those handled above are unknown locations.
    if (item.Offset < 0)
        return {};
    try {
        return TScreenSaverFile::ExtractEntryToFolder(ArchivePath, TempFolder, item.FileName,
                                                      item.Offset, item.Size);
    } catch (const ArchiveError &) {
        return {};
    }
}

std::string BesideProgramPath(const std::string &folder, const std::string &name)
{
    return leavesFolder(name) ? std::string() : JoinPath(folder, name);
}

bool PlaybackStopped(int32_t oldState, int32_t newState)
{
    return newState == 0 && oldState != newState;
}

int32_t ClipWatchdogMs(double durationSeconds)
{
    // The negated test also sends negative and NaN durations to 30 s; e.g. 12.3 s gives 12300 +
    // 5000 = 17300 ms.
    if (!(durationSeconds > 0))
        return 30000;
    const double ms = std::ceil(durationSeconds * 1000.0) + 5000.0;
    return ms >= double(INT32_MAX) ? INT32_MAX : int32_t(ms);
}

int32_t NextMusicTrack(int32_t &musicIndex, int32_t &randomOneTrack, int32_t count,
                       uint8_t playOrder, bool randomOne)
{
    if (count <= 0)
        return -1;
    int32_t track;
    if (randomOne) {
        // A stored track that is unset, or outside a list that shrank, is drawn anew.
        if (randomOneTrack < 0 || randomOneTrack >= count)
            randomOneTrack = RandomBelow(count);
        track = randomOneTrack;
    } else if (playOrder == 1) {
        track = RandomBelow(count);
    } else {
        // Repeat, and any order the settings do not know, go through the list in order.
        track = musicIndex >= 0 && musicIndex < count ? musicIndex : 0;
    }
    // This may equal count, and the next in-order step then wraps: count 3, track 2, next track 0.
    musicIndex = track + 1;
    return track;
}

int32_t MusicPauseMs(int32_t musicIntervalSeconds)
{
    return std::clamp(musicIntervalSeconds, 1, 3600) * 1000;
}
