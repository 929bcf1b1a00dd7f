/*
 * Plays video items in the given view and hands control back to the show by starting timerPlayer_.
 * StartVideoItem opens the clip. The open-state handler then sizes and shows PanelBack and plays
 * the clip. The item ends through finishItem when the play-state handler, the error signal or the
 * watchdog reports first; clearing running_ makes the later reports return at once.
 */
#include "VideoSlide.h"

#include "MediaRules.h"
#include "ShowScreen.h"
#include "media/WindowsMediaPlayer.h"

#include <QWidget>

VideoSlide::VideoSlide(QWidget *panelBack, TWindowsMediaPlayer *videoView, QTimer &timerPlayer,
                       QTimer &timerCheck, const TScreenSaverFile &package)
    : panelBack_(panelBack), videoView_(videoView), timerPlayer_(timerPlayer),
      timerCheck_(timerCheck), package_(package)
{
    watchdog_.setSingleShot(true);
    // Fires only when neither a stop report nor an error came in time; clearing running_ first
    // makes a late stop report end nothing.
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        if (!running_)
            return;
        running_ = false;
        videoView_->Stop();
        videoView_->SetFileName(QString());
        finishItem();
    });
    // The play state is watched for the whole show; only the item's own stop ends it.
    connect(videoView_, &TWindowsMediaPlayer::OnPlayStateChange, this,
            &VideoSlide::VideoViewPlayStateChange);
    connect(videoView_, &TWindowsMediaPlayer::OnError, this, &VideoSlide::failed);
}

void VideoSlide::StartVideoItem(const TItemRecord &item)
{
    running_ = true;
    // Set here but started only by finishItem, so the show's next step follows 10 ms after this
    // item ends.
    timerPlayer_.setInterval(10);
    // Armed before opening with duration 0; the open handler rearms it once the clip's real
    // duration is known.
    watchdog_.start(ClipWatchdogMs(0));
    try {
        // StartVideoItem runs for every video item; UniqueConnection keeps this from stacking
        // copies of the connection, each of which would run the handler again.
        connect(videoView_, &TWindowsMediaPlayer::OnOpenStateChange, this,
                &VideoSlide::VideoViewOpenStateChange, Qt::UniqueConnection);
        const std::string path = ResolveMediaPath(item);
        videoView_->Open(QString::fromStdString(path));
        videoView_->SetMute(package_.MovieMute);
        // Nothing to open (a failed copy): the item is over.
        if (path.empty())
            failed();
    } catch (...) {
        // Anything thrown while resolving or opening ends the item as a failed open would.
        videoView_->Stop();
        failed();
    }
}

void VideoSlide::VideoViewOpenStateChange(int32_t, int32_t NewState)
{
    // Only open state 6 of a running item places and plays the clip; other states, and reports
    // after the item ended, are ignored.
    if (NewState != 6 || !running_)
        return;
    const QRect place = ClipWindowRect(videoView_->ImageSourceWidth(), videoView_->ImageSourceHeight(),
                                       package_.MovieDisplaySize, package_.MovieRandomPosition);
    panelBack_->setGeometry(place);
    // The view fills PanelBack from its top-left corner, so placing PanelBack places the picture.
    videoView_->setGeometry(0, 0, place.width(), place.height());
    panelBack_->show();
    // Replaces the watchdog armed with duration 0 by one based on the clip's known duration.
    watchdog_.start(ClipWatchdogMs(videoView_->Duration()));
    videoView_->Play();
}

void VideoSlide::VideoViewPlayStateChange(int32_t OldState, int32_t NewState)
{
    if (!PlaybackStopped(OldState, NewState) || !running_)
        return;
    // Cleared before anything else, so the watchdog or an error arriving afterwards ends nothing.
    running_ = false;
    if (videoView_->PlayState() == 2) {
        videoView_->Stop();
        videoView_->SetFileName(QString());
    }
    finishItem();
}

void VideoSlide::failed()
{
    // A second failure report, such as an error after an empty path was already failed, finds
    // running_ cleared and does nothing.
    if (!running_)
        return;
    running_ = false;
    videoView_->SetFileName(QString());
    finishItem();
}

void VideoSlide::finishItem()
{
    // Without this stop, the watchdog could fire during the next item, whose running_ is set
    // again, and end that one.
    watchdog_.stop();
    panelBack_->hide();
    timerCheck_.stop();
    timerPlayer_.start();
}

void VideoSlide::PutAway()
{
    running_ = false;
    watchdog_.stop();
    if (videoView_->PlayState() == 2)
        videoView_->Stop();
    panelBack_->hide();
}

void VideoSlide::Release()
{
    running_ = false;
    watchdog_.stop();
    // Removes every connection from the view to this slide, the open-state one included, so later
    // reports reach nothing.
    disconnect(videoView_, nullptr, this, nullptr);
    if (videoView_->PlayState() == 2)
        videoView_->Stop();
}
