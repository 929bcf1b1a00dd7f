#pragma once
// The music list played behind the show: each track on MusicPlayer, a sound-only Windows Media
// Player control, then a pause of MusicInterval seconds on TimerMusic, then the next track. A
// track that fails, or cannot be copied out of the archive, is skipped after the same pause; one
// that never reports its end is moved past after its duration plus 5 s. Media items never pause
// the music.
//
// Everything runs on the UI thread. The music does not own the player or the timer.
#include "package/ScreenSaverFile.h"

#include <QObject>
#include <QTimer>

class TWindowsMediaPlayer;

class BackgroundMusic : public QObject {
    Q_OBJECT
public:
    BackgroundMusic(TWindowsMediaPlayer *musicPlayer, QTimer &timerMusic,
                    const TScreenSaverFile &package);

    // Show start: the first track follows at once.
    void Start();
    void TimerMusicTimer();
    void MusicPlayerPlayStateChange(int32_t OldState, int32_t NewState);
    // Show end: the timer stops, no handler runs any more, and the track stops.
    void Stop();

private:
    void pauseThenNext();

    TWindowsMediaPlayer *musicPlayer_;
    QTimer &timerMusic_;
    const TScreenSaverFile &package_;
    QTimer watchdog_;
};
