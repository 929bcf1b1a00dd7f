/*
 * Drives the music list with two timers. TimerMusic fires once to start the next track, and a
 * single-shot watchdog moves past a track that outlasts its duration. Every way a track ends goes
 * through pauseThenNext, which rearms TimerMusic for the pause: its play state stopping, an error,
 * the watchdog, or a path that cannot be resolved.
 */
#include "BackgroundMusic.h"

#include "MediaRules.h"
#include "media/WindowsMediaPlayer.h"

BackgroundMusic::BackgroundMusic(TWindowsMediaPlayer *musicPlayer, QTimer &timerMusic,
                                 const TScreenSaverFile &package)
    : musicPlayer_(musicPlayer), timerMusic_(timerMusic), package_(package)
{
    watchdog_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        musicPlayer_->Stop();
        pauseThenNext();
    });
    connect(&timerMusic_, &QTimer::timeout, this, &BackgroundMusic::TimerMusicTimer);
    connect(musicPlayer_, &TWindowsMediaPlayer::OnPlayStateChange, this,
            &BackgroundMusic::MusicPlayerPlayStateChange);
    connect(musicPlayer_, &TWindowsMediaPlayer::OnError, this, &BackgroundMusic::pauseThenNext);
    // Once a track is open its length is known: it may run that long and 5 s more.
    connect(musicPlayer_, &TWindowsMediaPlayer::OnOpenStateChange, this,
            [this](int32_t, int32_t NewState) {
                if (NewState == 6 && musicPlayer_->Duration() > 0)
                    watchdog_.start(ClipWatchdogMs(musicPlayer_->Duration()));
            });
}

void BackgroundMusic::Start()
{
    // A 1 ms interval makes the first track start almost at once instead of after the pause.
    timerMusic_.setInterval(1);
    timerMusic_.start();
}

void BackgroundMusic::TimerMusicTimer()
{
    // TimerMusic is stopped so it does not fire again while the track plays; the old file is
    // cleared and stopped before the next one is set.
    timerMusic_.stop();
    watchdog_.stop();
    const int32_t track =
        NextMusicTrack(MusicIndex, RandomOneTrack, package_.MusicList.Count(),
                       package_.MusicPlayOrder, package_.MusicRandomOne);
    musicPlayer_->SetFileName(QString());
    musicPlayer_->Stop();
    // A negative track ends the music, since nothing rearms the timer.
    if (track < 0)
        return;
    TItemRecord item;
    package_.MusicList.GetItem(track, item);
    const std::string path = ResolveMediaPath(item);
    if (path.empty()) {
        pauseThenNext(); // nothing to play: on to the next track after the pause
        return;
    }
    musicPlayer_->SetFileName(QString::fromStdString(path));
}

void BackgroundMusic::MusicPlayerPlayStateChange(int32_t OldState, int32_t NewState)
{
    if (!PlaybackStopped(OldState, NewState))
        return;
    if (musicPlayer_->PlayState() == 2)
        musicPlayer_->Stop();
    pauseThenNext();
}

void BackgroundMusic::pauseThenNext()
{
    watchdog_.stop();
    timerMusic_.setInterval(MusicPauseMs(package_.MusicInterval));
    timerMusic_.start();
}

void BackgroundMusic::Stop()
{
    timerMusic_.stop();
    watchdog_.stop();
    // With the handlers disconnected before the last stop, no later signal from the player or the
    // timer can call pauseThenNext and start the timer again.
    disconnect(musicPlayer_, nullptr, this, nullptr);
    disconnect(&timerMusic_, nullptr, this, nullptr);
    if (musicPlayer_->PlayState() == 2)
        musicPlayer_->Stop();
}
