#pragma once
// The playback back end behind MpvEngine, as a table of operations. It lives in a module of its
// own (MpvBackend.cpp with the MIDI synthesiser, built as libssmpvengine.so) that is loaded the
// first time a playback engine is made, so that a show without clips or music never loads libmpv
// and the codec libraries behind it.
//
// Every operation and every event runs on the UI thread. The module and the program share only
// this header, EngineEvent and plain Qt value types: no signals cross it.
#include "EngineEvent.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

enum class PlaybackRole {
    Picture, // video and sound, frames rendered for a widget
    Sound,   // sound only (music): no picture is decoded
};

struct PlaybackBackendEvents {
    // What happened to the file of the latest Load (never from inside an operation). The back
    // end may be destroyed from inside either call.
    std::function<void(const EngineEvent &event)> Event;
    // A new frame can be rendered (Picture role only).
    std::function<void()> FrameReady;
};

class PlaybackBackend {
public:
    // Stops playback; no thread, file or callback outlives the back end.
    virtual ~PlaybackBackend() = default;
    // Plays address (see ClassifyAddress) from its start, replacing any file; a refused address
    // reports Started and Ended(Failed) as a missing file does.
    virtual void Load(const QString &address, bool paused) = 0;
    virtual void SetPaused(bool paused) = 0;
    // Unloads the file; no event follows for it.
    virtual void Stop() = 0;
    virtual void SetMute(bool mute) = 0;
    virtual void SetVolume(int percent) = 0; // 0..100
    // false stretches the picture over the whole target, true keeps its aspect ratio.
    virtual void SetKeepAspect(bool keep) = 0;
    // Renders the newest frame into 32-bit pixels (blue, green, red, unused; rows `stride` bytes
    // apart); false when nothing was rendered.
    virtual bool RenderInto(uchar *pixels, QSize size, qsizetype stride) = 0;
    // Dropped and delayed frames so far (for measurements).
    virtual int64_t DroppedFrames() = 0;
};

// The module's entry points. Create gives nullptr when the engine cannot be made; Starts says
// whether libmpv initialises on this machine, needing no window.
using CreatePlaybackBackendFn = PlaybackBackend *(*)(PlaybackRole role,
                                                     const PlaybackBackendEvents &events);
using PlaybackBackendStartsFn = bool (*)();
inline constexpr const char *kCreatePlaybackBackendSymbol = "SsCreatePlaybackBackend";
inline constexpr const char *kPlaybackBackendStartsSymbol = "SsPlaybackBackendStarts";
