#pragma once
// The Windows Media Player control of the show and the preview (VideoView, MusicPlayer), on our
// libmpv engine. A plain widget: it paints the engine's frames over its whole area.
//
// Threads and events: every call and every signal is on the UI thread. Signals are raised from
// the event loop, never from inside a call, so a handler attached right after a call still sees
// the events that call causes. Freeing the control stops playback and releases the engine.
#include "ControlStates.h"

#include <QString>
#include <QWidget>

class MpvEngine;
struct EngineEvent;

class TWindowsMediaPlayer : public QWidget {
    Q_OBJECT
public:
    // pictures = false makes a sound-only player (music), which decodes no picture.
    explicit TWindowsMediaPlayer(QWidget *parent = nullptr, bool pictures = true);
    ~TWindowsMediaPlayer() override;

    // Set-up properties. The control bar, status bar and context menu are never drawn here, so
    // ShowControls, ShowPositionControls, ShowStatusBar, EnableContextMenu and ClickToPlay are kept
    // only to be read back; AutoSize off is the only behaviour (the widget keeps its size).
    void SetShowControls(bool on) { showControls_ = on; }
    bool ShowControls() const { return showControls_; }
    void SetShowPositionControls(bool on) { showPositionControls_ = on; }
    bool ShowPositionControls() const { return showPositionControls_; }
    void SetClickToPlay(bool on) { clickToPlay_ = on; }
    bool ClickToPlay() const { return clickToPlay_; }
    void SetEnableContextMenu(bool on) { enableContextMenu_ = on; }
    bool EnableContextMenu() const { return enableContextMenu_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    bool AutoSize() const { return autoSize_; }
    void SetShowStatusBar(bool on) { showStatusBar_ = on; }
    bool ShowStatusBar() const { return showStatusBar_; }
    // Opening a file starts playback when set (the control's default: true).
    void SetAutoStart(bool on) { autoStart_ = on; }
    bool AutoStart() const { return autoStart_; }
    // 4 stretches the picture over the control; any other size keeps the picture's aspect.
    void SetDisplaySize(int32_t size);
    int32_t DisplaySize() const { return displaySize_; }
    void SetMute(bool on);
    bool Mute() const { return mute_; }
    // A full path or an http/https address opens it (and plays it when AutoStart is set);
    // empty closes the file.
    void SetFileName(const QString &name);
    QString FileName() const { return fileName_; }

    // State read back.
    int32_t PlayState() const { return states_.PlayState; }   // 2: playing
    int32_t OpenState() const { return states_.OpenState; }   // 6: open, picture size known
    bool HasError() const { return states_.HasError; }
    QString ErrorDescription() const { return QString::fromStdString(states_.ErrorDescription); }
    int32_t ImageSourceWidth() const { return states_.ImageSourceWidth; }
    int32_t ImageSourceHeight() const { return states_.ImageSourceHeight; }
    double Duration() const { return states_.Duration; } // seconds; 0 when unknown

    void Play();
    void Stop();
    // Opens name as setting FileName does.
    void Open(const QString &name);

    // The engine, for measurements only.
    MpvEngine *Engine() const { return engine_; }

signals:
    // UI thread. NewState 6: the file is open and its picture size is known.
    void OnOpenStateChange(int32_t OldState, int32_t NewState);
    // UI thread. NewState 0 with OldState different: playback has stopped (the clip ended, was
    // stopped, or failed). NewState 2: playing.
    void OnPlayStateChange(int32_t OldState, int32_t NewState);
    // UI thread. Opening or playing failed; HasError and ErrorDescription say so.
    void OnError();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const ControlStep &step);
    void engineEvent(const EngineEvent &event);
    void frameReady();

    MpvEngine *engine_;
    MediaPlayerStates states_;
    QString fileName_;
    QString address_;
    bool showControls_ = true;
    bool showPositionControls_ = true;
    bool clickToPlay_ = true;
    bool enableContextMenu_ = true;
    bool autoSize_ = true;
    bool showStatusBar_ = false;
    bool autoStart_ = true;
    bool mute_ = false;
    int32_t displaySize_ = 0;
};
