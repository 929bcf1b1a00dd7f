#pragma once
// The show window: covers the primary screen, plays the media list over the painted backdrop
// with a caption per item, and closes on the input the package's settings allow.
#include "SlidePlan.h"
#include "package/ScreenSaverFile.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

class BackgroundMusic;
class QLabel;
class RealSlide;
class TPicShow;
class TSlidePreparer;
struct TSlideJob;
class TRealAudio;
class TShockwaveFlash;
class TWindowsMediaPlayer;
class VideoSlide;
class TerminationWatcher;
class WebFetcher;

// The kind whose view is on screen; process-wide, mkNone at program start.
extern uint8_t CurrentKind;

class TFormMain : public QWidget {
    Q_OBJECT
public:
    // FormCreate: the package must outlive the window.
    explicit TFormMain(TScreenSaverFile &package, QWidget *parent = nullptr);
    ~TFormMain() override;

    // Ends the show through its normal close.
    void RequestClose();
    // True while the item on screen is a Flash animation that takes mouse input.
    bool FlashOwnsMouse() const;

    // Designed children and timers.
    TPicShow *PicShow;
    QLabel *LabelCaption;
    QWidget *PanelBack;
    QTimer TimerPlayer;
    QTimer TimerCheck;
    QTimer TimerMusic;

    // Media views of the kinds played by outside back ends; none when the back end is missing,
    // and their items are then skipped.
    TShockwaveFlash *FlashView = nullptr;
    TRealAudio *RealView = nullptr;
    TWindowsMediaPlayer *VideoView = nullptr;
    TWindowsMediaPlayer *MusicPlayer = nullptr;

    QImage BackdropBitmap;
    int32_t CurrentIndex = -1;
    QPoint SavedCursorPos;
    std::unique_ptr<WebFetcher> Fetcher;
    // Makes image slides on a worker: the next one ahead, the step's own when none was ready.
    std::unique_ptr<TSlidePreparer> Preparer;

    // Steps of the show, public so tests can drive them.
    void TimerPlayerTimer();
    void PicShowComplete();
    void ChooseTransition();
    // The picture is made on a worker (or was prepared ahead); the transition starts when it is
    // there. index is the item's place in the media list, -1 for a fetched web picture.
    void StartImageItem(const TItemRecord &item, int32_t index = -1);
    // Composes on the calling thread and hands the picture to PicShow (kept for comparison).
    int32_t ComposeImage(const TItemRecord &item);
    void WebImageDone(const QString &fileName, qint64 size);
    void WebImageFailed();
    void SetupCaption();
    void SetupBackdrop();
    // Flash slides (FlashSlides.cpp).
    void StartFlashItem(const TItemRecord &item);
    void FlashViewReadyStateChange(int32_t newState);
    void TimerCheckTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override; // InputHook

private:
    void FormShow();
    void FormClose();
    void releaseViews();
    void createClipViews();
    void startMusic();
    void releaseClipViews();
    void putAwayView(uint8_t kind);
    void bringUpView(uint8_t kind);
    void placeCaption();
    void setCaptionText(const std::string &caption);
    void showComposed(const QImage &picture);
    void prepareNext();
    TSlideKey slideKey(const TItemRecord &item, int32_t index) const;
    TSlideJob slideJob(const TItemRecord &item) const;
    void createFlashView();
    void endFlashItem();
    void putAwayFlash();
    void updatePointerGrab();

    TScreenSaverFile &package_;
    QPoint parkedPointer_;
    std::unique_ptr<TerminationWatcher> termination_;
    std::unique_ptr<VideoSlide> videoSlide_;
    std::unique_ptr<RealSlide> realSlide_;
    std::unique_ptr<BackgroundMusic> music_;
    bool shown_ = false;
    bool closing_ = false;
    bool closeRequested_ = false;
    bool hookInstalled_ = false;
    TNextItem nextItem_;
    uint32_t slideStart_ = 0;      // tick count when the current picture was asked for
    uint64_t backdropPainting_ = 0;
    bool inputGrabbed_ = false;
    QTimer flashWatchdog_;
    std::unique_ptr<WebFetcher> flashFetcher_;
};
