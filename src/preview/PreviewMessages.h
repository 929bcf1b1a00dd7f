#pragma once
// The texts the preview panel shows when a media kind has no player on this system. They name
// the Debian package that brings the player this program uses.

inline constexpr const char *kNoVideoPlayerMessage =
    "The video and music player (libmpv) is not found on this system.\n"
    "Please install the Debian package libmpv2.";

inline constexpr const char *kNoRealPlayerMessage =
    "The RealMedia player (libmpv) is not found on this system. "
    "Please install the Debian package libmpv2.";
