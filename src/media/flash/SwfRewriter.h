#pragma once
// Checks a Flash movie before the web engine gets it and adds a few bytes of ActionScript that
// let the player know which frame is on show (Ruffle has no call for it). Movies from packages
// are outside input: every length is checked against the bytes that are really there, and the
// inflated size is capped before anything is allocated for it. Free of Qt.
#include <cstddef>
#include <cstdint>
#include <vector>

// How the page learns the current frame of a movie.
enum class SwfFrameReport : uint8_t {
    ExternalInterface, // SWF 8+, ActionScript 1/2: callbacks "sspFrame", "sspGoto" registered in frame 1
    Trace,             // SWF 4-7: trace("sspframe N") before each frame's end
    PlayTime,          // ActionScript 3, SWF 1-3 and LZMA movies: play time x frame rate
};

enum class SwfError : uint8_t {
    None,
    NotSwf,         // no FWS/CWS/ZWS signature, or a header that cannot be a movie
    TooLarge,       // declares more bytes than the cap
    BadCompression, // the zlib stream is broken
    Truncated,      // fewer bytes than declared, or a tag that runs past the end
};

struct SwfMovie {
    std::vector<uint8_t> Bytes; // what the web engine loads
    uint8_t Version = 0;
    int32_t Width = 0, Height = 0; // stage size in pixels
    double FrameRate = 0;          // frames per second
    uint16_t FrameCount = 0;       // as declared in the header
    bool ActionScript3 = false;
    SwfFrameReport Report = SwfFrameReport::PlayTime;
};

// Movies above this inflated size are refused.
constexpr size_t kMaxSwfBytes = 64u << 20;

// The names the added ActionScript uses; the host page calls and reads the same names.
inline constexpr const char *kSwfFrameCallback = "sspFrame";
inline constexpr const char *kSwfGotoCallback = "sspGoto";
inline constexpr const char *kSwfTracePrefix = "sspframe ";

// Reads data and fills movie with the rewritten, uncompressed movie (LZMA movies pass unchanged).
SwfError RewriteSwf(const uint8_t *data, size_t size, SwfMovie &movie,
                    size_t maxBytes = kMaxSwfBytes);

const char *SwfErrorText(SwfError error);
