/*
 * Each command or engine event updates the public state fields and fills a fresh ControlStep with
 * at most one engine order and the state transitions in the order they happened. setPlay, setOpen
 * and setState append a change only when the value actually moves, so a repeated command raises no
 * event. For Media Player, private flags mirror the engine: loading_ runs from a load order until
 * the file is reported open, loaded_ holds after that, loadedPaused_ says whether the engine holds
 * it paused, and wantPlay_ says whether playback should begin once open. RealPlayer relies on
 * PlayState and hasSource_ alone.
 */
#include "ControlStates.h"

void MediaPlayerStates::setPlay(ControlStep &step, int32_t state)
{
    if (PlayState != state) {
        step.changes.push_back({StateChange::PlayState, PlayState, state});
        PlayState = state;
    }
}

void MediaPlayerStates::setOpen(ControlStep &step, int32_t state)
{
    if (OpenState != state) {
        step.changes.push_back({StateChange::OpenState, OpenState, state});
        OpenState = state;
    }
}

ControlStep MediaPlayerStates::Open(bool autoPlay)
{
    ControlStep step;
    hasFile_ = true;
    HasError = false;
    ErrorDescription.clear();
    ImageSourceWidth = ImageSourceHeight = 0;
    Duration = 0;
    loading_ = true;
    loaded_ = false;
    loadedPaused_ = !autoPlay;
    wantPlay_ = autoPlay;
    // Without autoPlay the engine loads paused, and loadedPaused_ makes a later Play send Resume
    // instead of loading again.
    step.order = autoPlay ? EngineOrder::LoadPlaying : EngineOrder::LoadPaused;
    setPlay(step, mpStopped);
    setOpen(step, nsOpening);
    return step;
}

ControlStep MediaPlayerStates::Close()
{
    ControlStep step;
    // Only an engine that was told to load gets Unload; closing an idle control sends no order but
    // still reports any state it leaves.
    if (loading_ || loaded_)
        step.order = EngineOrder::Unload;
    hasFile_ = loading_ = loaded_ = wantPlay_ = false;
    setPlay(step, mpStopped);
    setOpen(step, nsClosed);
    return step;
}

ControlStep MediaPlayerStates::Play()
{
    ControlStep step;
    if (loaded_) {
        // Resume is needed only if the file was loaded with LoadPaused; a file loaded playing just
        // reports mpPlaying.
        if (loadedPaused_)
            step.order = EngineOrder::Resume;
        loadedPaused_ = false;
        setPlay(step, mpPlaying);
    } else if (loading_) {
        wantPlay_ = true; // resumed as soon as the engine reports the file open
    } else if (hasFile_) {
        // Stopped or played to its end: the same file again, from its start.
        loading_ = true;
        loadedPaused_ = false;
        wantPlay_ = true;
        step.order = EngineOrder::LoadPlaying;
    }
    return step;
}

ControlStep MediaPlayerStates::Stop()
{
    ControlStep step;
    if (loading_ || loaded_)
        step.order = EngineOrder::Unload;
    loading_ = loaded_ = wantPlay_ = false;
    setPlay(step, mpStopped);
    return step;
}

void MediaPlayerStates::becomeOpen(ControlStep &step)
{
    loading_ = false;
    loaded_ = true;
    setOpen(step, nsOpen);
    if (wantPlay_) {
        if (loadedPaused_)
            step.order = EngineOrder::Resume;
        loadedPaused_ = false;
        setPlay(step, mpPlaying);
    }
}

ControlStep MediaPlayerStates::OnEngine(const EngineEvent &event)
{
    ControlStep step;
    switch (event.kind) {
    case EngineEvent::Started:
        break;
    case EngineEvent::Loaded:
        Duration = event.duration;
        // An audio-only file never reports a picture size, so Loaded is when it counts as open. A
        // video waits for PictureSize, so that nsOpen always comes with a known size.
        if (!event.hasVideo && loading_)
            becomeOpen(step);
        break;
    case EngineEvent::PictureSize:
        ImageSourceWidth = event.width;
        ImageSourceHeight = event.height;
        if (loading_)
            becomeOpen(step);
        break;
    case EngineEvent::Ended:
        // An end arriving after Stop or Close, such as the one an Unload causes, is ignored,
        // because those commands already reported mpStopped.
        if (!loading_ && !loaded_)
            break;
        loading_ = loaded_ = wantPlay_ = false;
        if (event.reason == EndReason::Failed) {
            HasError = true;
            ErrorDescription = event.error;
            step.changes.push_back({StateChange::Error, 0, 0});
            // A file that fails while opening is closed; one that fails after opening keeps
            // OpenState at nsOpen.
            if (OpenState == nsOpening)
                setOpen(step, nsClosed);
        }
        setPlay(step, mpStopped);
        break;
    }
    return step;
}

void RealPlayerStates::setState(ControlStep &step, int32_t state)
{
    if (PlayState != state) {
        step.changes.push_back({StateChange::PlayState, PlayState, state});
        PlayState = state;
    }
}

ControlStep RealPlayerStates::SetSource(bool hasSource, bool autoStart)
{
    // Changing the source always stops first. With autoStart, DoPlay's order replaces the step's
    // order, and its changes follow the stop's. For example, playing with a source gives 3→0 then
    // 0→1 and LoadPlaying.
    ControlStep step = DoStop();
    hasSource_ = hasSource;
    if (autoStart) {
        ControlStep play = DoPlay();
        step.order = play.order;
        step.changes.insert(step.changes.end(), play.changes.begin(), play.changes.end());
    }
    return step;
}

ControlStep RealPlayerStates::DoPlay()
{
    ControlStep step;
    // Playback starts only from Stopped with a source, so DoPlay while contacting, buffering or
    // playing does nothing.
    if (PlayState != rpStopped || !hasSource_)
        return step;
    ClipWidth = ClipHeight = 0;
    Duration = 0;
    ErrorText.clear();
    step.order = EngineOrder::LoadPlaying;
    setState(step, rpContacting);
    return step;
}

ControlStep RealPlayerStates::DoStop()
{
    ControlStep step;
    if (PlayState != rpStopped)
        step.order = EngineOrder::Unload;
    setState(step, rpStopped);
    return step;
}

ControlStep RealPlayerStates::OnEngine(const EngineEvent &event)
{
    ControlStep step;
    // Once stopped, every event is ignored, including the Ended that follows an Unload.
    if (PlayState == rpStopped)
        return step;
    switch (event.kind) {
    case EngineEvent::Started:
        setState(step, rpBuffering);
        break;
    case EngineEvent::Loaded:
        Duration = event.duration;
        if (!event.hasVideo)
            setState(step, rpPlaying);
        break;
    case EngineEvent::PictureSize:
        ClipWidth = event.width;
        ClipHeight = event.height;
        setState(step, rpPlaying);
        break;
    case EngineEvent::Ended:
        if (event.reason == EndReason::Failed) {
            ErrorText = event.error;
            step.changes.push_back({StateChange::Error, 0, 0});
        }
        setState(step, rpStopped);
        break;
    }
    return step;
}
