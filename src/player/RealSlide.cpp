/*
 * Runs one RealMedia item at a time. StartRealItem connects the play-state handler and arms the
 * watchdog. Either the state handler or the watchdog calls finishItem, which restarts the step
 * timer. PutAway stops the item without restarting it.
 */
#include "RealSlide.h"

#include "MediaRules.h"
#include "ShowScreen.h"
#include "media/RealAudio.h"

RealSlide::RealSlide(TRealAudio *realView, QTimer &timerPlayer, const TScreenSaverFile &package)
    : realView_(realView), timerPlayer_(timerPlayer), package_(package)
{
    watchdog_.setSingleShot(true);
    // The running_ check keeps a late timeout after the item ended from ending it twice.
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        if (running_)
            finishItem();
    });
}

void RealSlide::StartRealItem(const TItemRecord &item)
{
    running_ = true;
    // ClipWatchdogMs(0) arms 30 s until the playing state reports a duration.
    watchdog_.start(ClipWatchdogMs(0));
    try {
        realView_->SetSource(QString::fromStdString(ResolveMediaPath(item)));
        if (package_.MovieMute) {
            realView_->SetMute(true);
        } else {
            realView_->SetMute(false);
            realView_->SetVolume(1000);
        }
        realView_->DoPlay();
        timerPlayer_.setInterval(10);
    } catch (...) {
        realView_->DoStop();
        timerPlayer_.setInterval(10);
    }
    // UniqueConnection keeps repeated starts from connecting the handler twice.
    connect(realView_, &TRealAudio::OnPlayStateChange, this, &RealSlide::RealViewPlayStateChange,
            Qt::UniqueConnection);
    // Nothing could be started (an empty source): the item is over.
    if (realView_->GetPlayState() == 0)
        finishItem();
}

void RealSlide::RealViewPlayStateChange(int32_t lNewState)
{
    if (!running_)
        return;
    if (lNewState == 3) {
        realView_->setGeometry(ClipWindowRect(realView_->GetClipWidth(), realView_->GetClipHeight(),
                                              package_.MovieDisplaySize, package_.MovieRandomPosition));
        realView_->show();
        // Rearms the watchdog with the real duration plus 5 s.
        watchdog_.start(ClipWatchdogMs(realView_->Duration()));
    } else if (lNewState == 0) {
        finishItem();
    }
}

void RealSlide::finishItem()
{
    // Cleared before DoStop, so a stop event the control raises meanwhile returns early in the
    // handler.
    running_ = false;
    watchdog_.stop();
    realView_->DoStop();
    disconnect(realView_, &TRealAudio::OnPlayStateChange, this,
               &RealSlide::RealViewPlayStateChange);
    realView_->hide();
    timerPlayer_.setInterval(10);
    // The 10 ms restart hands control back to the sequencer's next step.
    timerPlayer_.start();
}

void RealSlide::PutAway()
{
    running_ = false;
    watchdog_.stop();
    // The handler is disconnected before stopping, so the stop ends no item.
    disconnect(realView_, &TRealAudio::OnPlayStateChange, this,
               &RealSlide::RealViewPlayStateChange);
    realView_->DoStop();
    realView_->hide();
}

void RealSlide::Release()
{
    PutAway();
}
