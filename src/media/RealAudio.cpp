/*
 * Wraps an MpvEngine in a widget that plays the RealPlayer clip. Each call and each engine event
 * is passed to RealPlayerStates, which answers with a ControlStep: an engine order plus a list of
 * state changes. apply hands the order and the resolved address to the engine, then posts each
 * change as a queued signal. Frames are painted by PaintEngineFrame when the engine reports one
 * and the widget is visible.
 */
#include "RealAudio.h"

#include "MediaAddress.h"
#include "FramePainter.h"
#include "MpvEngine.h"


TRealAudio::TRealAudio(QWidget *parent)
    : QWidget(parent), engine_(new MpvEngine(MpvEngine::Role::Picture, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(engine_, &MpvEngine::Event, this, &TRealAudio::engineEvent);
    connect(engine_, &MpvEngine::FrameReady, this, &TRealAudio::frameReady);
}

TRealAudio::~TRealAudio() = default;

void TRealAudio::SetSource(const QString &source)
{
    source_ = source;
    // source_ keeps what the caller set, for Source(); address_ is what the engine is given and
    // may differ for a ".ram".
    const std::string text = source.toStdString();
    // A local ".ram" is a pointer to the clip: play what it names (empty when it names nothing
    // playable, which then fails as a missing file does).
    if (IsRamName(text) && ClassifyAddress(text) == AddressKind::LocalFile)
        address_ = QString::fromStdString(ResolveRamFile(text));
    else
        address_ = source;
    apply(states_.SetSource(!source.isEmpty(), autoStart_));
}

void TRealAudio::SetVolume(int16_t volume)
{
    // The control's scale is cut to percent by integer division: 1000 gives 100, 500 gives 50, 995
    // gives 99.
    engine_->SetVolume(volume / 10);
}

void TRealAudio::SetMute(bool on)
{
    engine_->SetMute(on);
}

void TRealAudio::DoStop()
{
    apply(states_.DoStop());
}

void TRealAudio::DoPlay()
{
    apply(states_.DoPlay());
}

void TRealAudio::apply(const ControlStep &step)
{
    // The engine gets its order before any change is posted, so the posted signals run after the
    // order has taken effect.
    engine_->Apply(step.order, address_);
    for (const StateChange &change : step.changes) {
        QMetaObject::invokeMethod(
            this,
            [this, change] {
                // ErrorText is read when the queued call runs, not when the change was posted.
                if (change.what == StateChange::Error) {
                    const QString text = QString::fromStdString(states_.ErrorText);
                    emit OnErrorMessage(2, -1, 0, text, QString(), text);
                } else {
                    emit OnPlayStateChange(change.newState);
                }
            },
            Qt::QueuedConnection);
    }
    // After an unload no frame report comes, so a repaint is asked for here to show the unloaded
    // state.
    if (step.order == EngineOrder::Unload)
        update();
}

void TRealAudio::engineEvent(const EngineEvent &event)
{
    apply(states_.OnEngine(event));
}

void TRealAudio::frameReady()
{
    // A hidden widget is not painted, so the newest frame is rendered into a tiny buffer and
    // dropped.
    if (isVisible())
        update();
    else
        engine_->RenderFrame(QSize(16, 16)); // keeps the engine's frame queue moving
}

void TRealAudio::paintEvent(QPaintEvent *event)
{
    // The last argument tells the painter whether the clip is playing.
    PaintEngineFrame(*this, *engine_, *event, states_.PlayState == rpPlaying);
}
