#pragma once
// What the preview panel does when it is asked to play a file: which view is put away, which is
// shown or which message appears, and which load step runs. Plain values, no window, so that the
// tables can be tested on their own.
#include "package/ScreenSaverFile.h"

#include <optional>
#include <string>

// Which back-end views the panel has; the picture view always exists.
struct TViewPresence {
    bool Flash = false;
    bool Video = false; // video and music
    bool Real = false;
    bool operator==(const TViewPresence &) const = default;
};

// Putting away the view of the kind shown before.
enum class TPutAway : uint8_t {
    Nothing,
    ImageAndMessage, // hide the picture view and the message
    Flash,           // stop and hide
    Video,           // stop when playing, hide
    Real,            // stop and hide
};

// Showing the view of the new kind.
enum class TShowStep : uint8_t {
    Nothing,
    Image,          // show the picture view, hide the message
    Flash,          // show the Flash view
    VideoFull,      // video view over the whole panel, no status line
    VideoMusic,     // video view 70 pixels high at the top, with its status line
    Real,           // show the RealMedia view, hide the message
    MessageNoVideo, // the message that the video and music player is missing
    MessageNoReal,  // the message that the RealMedia player is missing
};

enum class TLoadStep : uint8_t { None, Image, Flash, Video, Real };

struct TPlayPlan {
    MediaKind NewKind = mkNone;
    TPutAway PutAway = TPutAway::Nothing;
    bool Found = false;                   // false: nothing shown, nothing loaded, result false
    std::optional<std::string> LastError; // the new LastError; none leaves it as it was
    TShowStep Show = TShowStep::Nothing;
    TLoadStep Load = TLoadStep::None;     // None: the result is false
    bool operator==(const TPlayPlan &) const = default;
};

// The height of the video view when it plays music.
inline constexpr int kMusicViewHeight = 70;

TPutAway PutAwayFor(MediaKind shown, TViewPresence views);
TShowStep ShowStepFor(MediaKind kind, TViewPresence views);
TLoadStep LoadStepFor(MediaKind kind, TViewPresence views);

// The whole plan of one PlayFile call: shown is the kind shown before, fileExists whether a file
// of that name exists.
TPlayPlan PlanPlayFile(MediaKind shown, const std::string &fileName, bool fileExists,
                       TViewPresence views);

// Whether the preview of this package plays a Flash movie: only a file on disk can be one, since
// the archive's preview is always played as a still picture.
bool PreviewShowsFlash(const TScreenSaverFile &package);
