#pragma once
// RealMedia items of the show: RealView, a RealPlayer control on the show window, starts the clip
// hidden, is placed at the clip's display rectangle whenever it enters the playing state, and the
// show moves on when the clip stops. A clip that never reports its end moves on after its
// duration plus 5 s (30 s while the duration is unknown).
//
// Everything runs on the UI thread. The slide does not own the widgets or timers it is given.
#include "package/ScreenSaverFile.h"

#include <QObject>
#include <QTimer>

class TRealAudio;

class RealSlide : public QObject {
    Q_OBJECT
public:
    RealSlide(TRealAudio *realView, QTimer &timerPlayer, const TScreenSaverFile &package);

    void StartRealItem(const TItemRecord &item);
    void RealViewPlayStateChange(int32_t lNewState);
    // The sequencer puts the view away: stop it and hide it. No end follows.
    void PutAway();
    // Show end: no handler runs any more; the clip is stopped.
    void Release();

    bool Running() const { return running_; }

private:
    void finishItem();

    TRealAudio *realView_;
    QTimer &timerPlayer_;
    const TScreenSaverFile &package_;
    QTimer watchdog_;
    bool running_ = false;
};
