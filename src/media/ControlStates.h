#pragma once
// The states of the Windows Media Player and RealPlayer controls as the system reads them, moved
// by the adapters' commands and by the engine's events. Pure rules, free of Qt and of the engine:
// each call returns what the engine must do and which state events the adapter then raises.
#include "EngineEvent.h"

#include <cstdint>
#include <string>
#include <vector>

// Windows Media Player play states and open states.
inline constexpr int32_t mpStopped = 0;
inline constexpr int32_t mpPlaying = 2;
inline constexpr int32_t nsClosed = 0;
inline constexpr int32_t nsOpening = 5;
inline constexpr int32_t nsOpen = 6; // open, picture size known

// RealPlayer play states.
inline constexpr int32_t rpStopped = 0;
inline constexpr int32_t rpContacting = 1;
inline constexpr int32_t rpBuffering = 2;
inline constexpr int32_t rpPlaying = 3; // playing, clip size known

// One event an adapter raises: a state moved from oldState to newState, or an error.
struct StateChange {
    enum What { OpenState, PlayState, Error } what = PlayState;
    int32_t oldState = 0;
    int32_t newState = 0;
    bool operator==(const StateChange &) const = default;
};

// What the engine is told after a command or an event.
enum class EngineOrder { None, LoadPaused, LoadPlaying, Resume, Unload };

struct ControlStep {
    EngineOrder order = EngineOrder::None;
    std::vector<StateChange> changes;
};

class MediaPlayerStates {
public:
    // FileName set to a name, or the open operation; autoPlay starts playback once open.
    ControlStep Open(bool autoPlay);
    // FileName set to empty: the file is closed.
    ControlStep Close();
    ControlStep Play();
    ControlStep Stop();
    ControlStep OnEngine(const EngineEvent &event);

    int32_t PlayState = mpStopped;
    int32_t OpenState = nsClosed;
    bool HasError = false;
    std::string ErrorDescription;
    int32_t ImageSourceWidth = 0;
    int32_t ImageSourceHeight = 0;
    double Duration = 0;

private:
    void becomeOpen(ControlStep &step);
    void setPlay(ControlStep &step, int32_t state);
    void setOpen(ControlStep &step, int32_t state);

    bool hasFile_ = false;
    bool loading_ = false;  // the engine was told to load and has not reported the file open
    bool loaded_ = false;   // the engine holds the file open
    bool loadedPaused_ = false;
    bool wantPlay_ = false;
};

class RealPlayerStates {
public:
    // Source set; autoStart starts playback at once.
    ControlStep SetSource(bool hasSource, bool autoStart);
    ControlStep DoPlay();
    ControlStep DoStop();
    ControlStep OnEngine(const EngineEvent &event);

    int32_t PlayState = rpStopped;
    int32_t ClipWidth = 0;
    int32_t ClipHeight = 0;
    double Duration = 0;
    std::string ErrorText;

private:
    void setState(ControlStep &step, int32_t state);

    bool hasSource_ = false;
};
