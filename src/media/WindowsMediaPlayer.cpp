/*
 * Wraps an MpvEngine in a widget that plays a Windows Media Player file, made for pictures or, for
 * music, for sound only. Each call and each engine event is passed to MediaPlayerStates, which
 * answers with a ControlStep: an engine order plus state changes. apply hands the order and
 * address_ to the engine, then posts each change as a queued OpenState, PlayState or Error signal.
 * Frames are painted by PaintEngineFrame when the engine reports one and the widget is visible.
 */
#include "WindowsMediaPlayer.h"

#include "FramePainter.h"
#include "MpvEngine.h"


TWindowsMediaPlayer::TWindowsMediaPlayer(QWidget *parent, bool pictures)
    : QWidget(parent),
      engine_(new MpvEngine(pictures ? MpvEngine::Role::Picture : MpvEngine::Role::Sound, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(engine_, &MpvEngine::Event, this, &TWindowsMediaPlayer::engineEvent);
    connect(engine_, &MpvEngine::FrameReady, this, &TWindowsMediaPlayer::frameReady);
}

TWindowsMediaPlayer::~TWindowsMediaPlayer() = default;

void TWindowsMediaPlayer::SetDisplaySize(int32_t size)
{
    displaySize_ = size;
    // Only size 4 turns aspect keeping off; 0, 1 or any other value keeps the aspect.
    engine_->SetKeepAspect(size != 4);
}

void TWindowsMediaPlayer::SetMute(bool on)
{
    mute_ = on;
    engine_->SetMute(on);
}

void TWindowsMediaPlayer::SetFileName(const QString &name)
{
    fileName_ = name;
    // address_ must be set before apply, which passes it to the engine with the order.
    address_ = name;
    // An empty name closes the file; any other name opens it, playing at once only when AutoStart
    // is set.
    apply(name.isEmpty() ? states_.Close() : states_.Open(autoStart_));
}

void TWindowsMediaPlayer::Open(const QString &name)
{
    SetFileName(name);
}

void TWindowsMediaPlayer::Play()
{
    apply(states_.Play());
}

void TWindowsMediaPlayer::Stop()
{
    apply(states_.Stop());
}

void TWindowsMediaPlayer::apply(const ControlStep &step)
{
    // The order reaches the engine before any change is posted, so handlers see the engine already
    // acting on it.
    engine_->Apply(step.order, address_);
    for (const StateChange &change : step.changes) {
        QMetaObject::invokeMethod(
            this,
            [this, change] {
                // Each change is posted on its own, so the signals arrive in the order the states
                // gave them.
                switch (change.what) {
                case StateChange::OpenState:
                    emit OnOpenStateChange(change.oldState, change.newState);
                    break;
                case StateChange::PlayState:
                    emit OnPlayStateChange(change.oldState, change.newState);
                    break;
                case StateChange::Error:
                    emit OnError();
                    break;
                }
            },
            Qt::QueuedConnection);
    }
    // After an unload no frame report comes, so a repaint is asked for here.
    if (step.order == EngineOrder::Unload)
        update();
}

void TWindowsMediaPlayer::engineEvent(const EngineEvent &event)
{
    apply(states_.OnEngine(event));
}

void TWindowsMediaPlayer::frameReady()
{
    // A hidden widget is not painted, so the newest frame is rendered into a tiny buffer and
    // dropped.
    if (isVisible())
        update();
    else
        engine_->RenderFrame(QSize(16, 16)); // keeps the engine's frame queue moving
}

void TWindowsMediaPlayer::paintEvent(QPaintEvent *event)
{
    // The painter is told whether the file is open, not whether it is playing.
    PaintEngineFrame(*this, *engine_, *event, states_.OpenState == nsOpen);
}
