#pragma once
// The RealPlayer control of the show and the preview (RealView), on our libmpv engine. A plain
// widget that paints the clip's frames over its whole area. A ".ram" source is read here and the
// address in it is played.
//
// Threads and events: every call and every signal is on the UI thread. Signals are raised from
// the event loop, never from inside a call. Freeing the control stops playback and releases the
// engine.
#include "ControlStates.h"

#include <QString>
#include <QWidget>

class MpvEngine;
struct EngineEvent;

class TRealAudio : public QWidget {
    Q_OBJECT
public:
    explicit TRealAudio(QWidget *parent = nullptr);
    ~TRealAudio() override;

    // "ImageWindow" shows the picture only; the control panel and status bar of
    // "ImageWindow,ControlPanel,StatusBar" are not drawn by this back end.
    void SetControls(const QString &controls) { controls_ = controls; }
    QString Controls() const { return controls_; }
    // Setting Source starts playback when set (default: false).
    void SetAutoStart(bool on) { autoStart_ = on; }
    bool AutoStart() const { return autoStart_; }
    // Links inside clips are never followed here; kept to be read back.
    void SetAutoGotoURL(bool on) { autoGotoURL_ = on; }
    bool AutoGotoURL() const { return autoGotoURL_; }
    // A full path or an http/https/rtsp address; a ".ram" file is read and its address used.
    void SetSource(const QString &source);
    QString Source() const { return source_; }

    // The switch set once after creation; it has no effect on this back end.
    void SetStartupSwitch(bool on) { startupSwitch_ = on; }
    // 1000 (or more) is full volume.
    void SetVolume(int16_t volume);
    void SetMute(bool on);
    void DoStop();
    void DoPlay();
    int32_t GetClipWidth() const { return states_.ClipWidth; }
    int32_t GetClipHeight() const { return states_.ClipHeight; }
    int32_t GetPlayState() const { return states_.PlayState; } // 3: playing, 0: stopped
    double Duration() const { return states_.Duration; }       // seconds; 0 when unknown

    MpvEngine *Engine() const { return engine_; }

signals:
    // UI thread. 3: playing with the clip size known; 0: stopped (ended, stopped or failed).
    void OnPlayStateChange(int32_t lNewState);
    // UI thread. The clip failed; raised before the state falls to 0.
    void OnErrorMessage(int16_t uSeverity, int32_t uRPCode, int32_t uUserCode,
                        const QString &pUserString, const QString &pMoreInfoURL,
                        const QString &pErrorString);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const ControlStep &step);
    void engineEvent(const EngineEvent &event);
    void frameReady();

    MpvEngine *engine_;
    RealPlayerStates states_;
    QString source_;
    QString address_;
    QString controls_ = QStringLiteral("ImageWindow");
    bool autoStart_ = false;
    bool autoGotoURL_ = true;
    bool startupSwitch_ = false;
};
