#pragma once
// What a playback engine reports about the file it was last asked to play, in the order it
// happens: started, loaded, picture size known, ended. Free of the engine's own types, so the
// control adapters' state rules can be tested without one.
#include <cstdint>
#include <string>

enum class EndReason { Finished, Stopped, Failed };

struct EngineEvent {
    enum Kind { Started, Loaded, PictureSize, Ended } kind = Started;
    bool hasVideo = false;   // Loaded: the file has a picture
    double duration = 0;     // Loaded: seconds, 0 when unknown
    int32_t width = 0;       // PictureSize: display size in pixels, both above 0
    int32_t height = 0;
    EndReason reason = EndReason::Finished; // Ended
    std::string error;       // Ended with Failed: what went wrong

    static EngineEvent Of(Kind kind)
    {
        EngineEvent event;
        event.kind = kind;
        return event;
    }
};
