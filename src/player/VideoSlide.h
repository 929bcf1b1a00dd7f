#pragma once
// Video items of the show: VideoView, a Windows Media Player control filling PanelBack, opens the
// clip hidden, PanelBack is placed at the clip's display rectangle once the picture size is
// known, and the show moves on when the clip stops. A clip that fails moves on at once; one that
// never reports its end moves on after its duration plus 5 s (30 s while the duration is
// unknown).
//
// Everything runs on the UI thread. The slide does not own the widgets or timers it is given.
#include "package/ScreenSaverFile.h"

#include <QObject>
#include <QTimer>

class QWidget;
class TWindowsMediaPlayer;

class VideoSlide : public QObject {
    Q_OBJECT
public:
    VideoSlide(QWidget *panelBack, TWindowsMediaPlayer *videoView, QTimer &timerPlayer,
               QTimer &timerCheck, const TScreenSaverFile &package);

    void StartVideoItem(const TItemRecord &item);
    void VideoViewOpenStateChange(int32_t OldState, int32_t NewState);
    void VideoViewPlayStateChange(int32_t OldState, int32_t NewState);
    // The sequencer puts the view away: stop it when it plays, hide PanelBack. No end follows.
    void PutAway();
    // Show end: no handler runs any more; stops the clip when it plays.
    void Release();

    bool Running() const { return running_; }

private:
    void failed();
    void finishItem();

    QWidget *panelBack_;
    TWindowsMediaPlayer *videoView_;
    QTimer &timerPlayer_;
    QTimer &timerCheck_;
    const TScreenSaverFile &package_;
    QTimer watchdog_;
    bool running_ = false;
};
