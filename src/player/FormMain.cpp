#include "FormMain.h"

#include "Background.h"
#include "BackgroundMusic.h"
#include "CaptionText.h"
#include "ExitRules.h"
#include "PlayerRandom.h"
#include "PlaylistOrder.h"
#include "RealSlide.h"
#include "ShowScreen.h"
#include "SlideComposer.h"
#include "SlideLayout.h"
#include "SlidePreparer.h"
#include "VideoSlide.h"
#include "WebFetcher.h"
#include "app/CaptionFont.h"
#include "app/CodePage.h"
#include "app/StartUp.h"
#include "app/SystemColour.h"
#include "media/RealAudio.h"
#include "media/ShockwaveFlash.h"
#include "media/WindowsMediaPlayer.h"
#include "picshow/DevicePixels.h"
#include "picshow/PicShow.h"
#include "platform/FileSystem.h"
#include "platform/ShowSession.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

uint8_t CurrentKind = mkNone;

namespace {

uint32_t tickCount()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<uint32_t>(clock.elapsed());
}

InputKind classify(const QEvent *event, bool &isEscape)
{
    isEscape = false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // X11 has no system-key flag: Alt, F10 and anything held with Alt count as system keys.
        if (key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr || key->key() == Qt::Key_F10 ||
            (key->modifiers() & Qt::AltModifier))
            return InputKind::SystemKeyDown;
        isEscape = key->key() == Qt::Key_Escape;
        return InputKind::KeyDown;
    }
    case QEvent::KeyRelease:
        return InputKind::KeyUp;
    case QEvent::MouseMove:
        return InputKind::PointerMove;
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<const QMouseEvent *>(event)->button();
        return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton
                   ? InputKind::ButtonDown
                   : InputKind::Other;
    }
    default:
        return InputKind::Other;
    }
}

} // namespace

TFormMain::TFormMain(TScreenSaverFile &package, QWidget *parent)
    : QWidget(parent), package_(package)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 1. The desktop's screensaver stays off while the show runs.
    SetScreenSaverActive(false);

    PicShow = new TPicShow(this);
    PicShow->hide();
    connect(PicShow, &TPicShow::OnComplete, this, &TFormMain::PicShowComplete);
    LabelCaption = new QLabel(this);
    LabelCaption->setTextFormat(Qt::PlainText); // a package's caption is never markup
    LabelCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelCaption->setMargin(0);
    LabelCaption->setIndent(0);
    PanelBack = new QWidget(this);
    PanelBack->hide();

    TimerPlayer.setSingleShot(false);
    connect(&TimerPlayer, &QTimer::timeout, this, &TFormMain::TimerPlayerTimer);
    TimerCheck.setInterval(500);
    // 2. The Flash view, hidden, only when the list has Flash and the back end is there: the web
    // engine starts here and nowhere else.
    if (package_.MediaList.HasFlash() && FlashAvailable)
        createFlashView();
    // 3.-4. RealMedia and video views, when the list holds such items and the engine starts.
    createClipViews();

    // 5. Park the pointer out of sight; it is put back at close.
    SavedCursorPos = PointerPosition();
    ParkPointer();
    parkedPointer_ = PointerPosition();

    // 6. Black window and video panel.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    PanelBack->setPalette(black);
    PanelBack->setAutoFillBackground(true);

    // 7.
    LabelCaption->clear();
    TimerPlayer.stop();

    // 8. One seed for every random choice of the show.
    SeedPlayerRandom(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));

    // 9. No pointer over the show.
    for (QWidget *w : {static_cast<QWidget *>(this), PanelBack, static_cast<QWidget *>(PicShow),
                       static_cast<QWidget *>(LabelCaption)})
        w->setCursor(Qt::BlankCursor);

    // 10. Cover the primary screen.
    PrepareFullScreenWindow(this);
    PicShow->setGeometry(rect());

    // 11. The input hook sees every event of the application before it is delivered.
    qApp->installEventFilter(this);
    hookInstalled_ = true;

    termination_ = std::make_unique<TerminationWatcher>();
    connect(termination_.get(), &TerminationWatcher::terminationRequested, this,
            &TFormMain::RequestClose);
}

TFormMain::~TFormMain()
{
    if (!closing_)
        FormClose();
}

void TFormMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Moves are measured from the parked corner, as if the pointer had moved there once the
    // window appeared; no such move arrives on X11.
    RecordMouseReference(MouseReference, parkedPointer_.x(), parkedPointer_.y());
    FormShow();
    // Input goes to the show even under a window manager; the grab needs the mapped window.
    QTimer::singleShot(0, this, [this] {
        if (closing_)
            return;
        GrabInput(this);
        inputGrabbed_ = true;
        updatePointerGrab();
    });
}

void TFormMain::FormShow()
{
    Preparer = std::make_unique<TSlidePreparer>();
    if (FlashView)
        FlashView->setCursor(package_.FlashAllowMouse ? Qt::ArrowCursor : Qt::BlankCursor);
    SetupCaption();
    SetupBackdrop();
    CurrentIndex = -1;
    if (package_.MediaList.Count() > 0) {
        TimerPlayer.setInterval(1);
        TimerPlayer.start();
    }
    startMusic();

    Fetcher = std::make_unique<WebFetcher>();
    Fetcher->FileName = QString::fromStdString(TempFolder);
    connect(Fetcher.get(), &WebFetcher::OnDoneFile, this, &TFormMain::WebImageDone);
    connect(Fetcher.get(), &WebFetcher::OnError, this, &TFormMain::WebImageFailed);
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PicShow->setGeometry(rect());
    PanelBack->setGeometry(rect());
    if (shown_)
        placeCaption();
}

void TFormMain::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!BackdropBitmap.isNull())
        DrawDevicePixels(painter, event->rect(), BackdropBitmap, devicePixelRatioF());
    else
        painter.fillRect(rect(), Qt::black);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // Each physical input reaches the application window first and is then passed on to
    // widgets; acting on the window's copy only counts it once.
    // In a daemon's window input is the daemon's business.
    if (closeRequested_ || !watched->isWindowType() || ShowInDaemonWindow())
        return false;
    bool isEscape = false;
    const InputKind kind = classify(event, isEscape);
    if (kind == InputKind::Other)
        return false;
    ExitSettings settings{package_.DisableMouse, package_.DisableKeyPress, FlashOwnsMouse()};
    const QPoint pointer = kind == InputKind::PointerMove ? PointerPosition() : QPoint();
    if (InputEndsShow(kind, isEscape, settings, MouseReference, pointer.x(), pointer.y()))
        RequestClose();
    return false; // every event still reaches its window
}

bool TFormMain::FlashOwnsMouse() const
{
    TItemRecord item;
    package_.MediaList.GetItem(CurrentIndex, item);
    return item.Kind == mkFlash && package_.FlashAllowMouse;
}

void TFormMain::RequestClose()
{
    closeRequested_ = true;
    // Close from the event loop, not from inside the event that asked for it.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // Only the show decides when it ends: a window manager's close (Alt+F4) is refused.
    if (!closeRequested_) {
        event->ignore();
        return;
    }
    if (!closing_)
        FormClose();
    event->accept();
}

void TFormMain::FormClose()
{
    closing_ = true;
    if (hookInstalled_) {
        qApp->removeEventFilter(this);
        hookInstalled_ = false;
    }
    try {
        releaseViews();
    } catch (...) {
        // Whatever failed while releasing, the desktop gets its screensaver and pointer back.
    }
    ReleaseInput(this);
    setCursor(Qt::ArrowCursor);
    SetScreenSaverActive(true);
    SetPointerPosition(SavedCursorPos);
}

void TFormMain::releaseViews()
{
    TimerPlayer.stop();
    TimerCheck.stop();
    TimerMusic.stop();
    // A fetch still running never reports to the closed show.
    for (WebFetcher *fetcher : {Fetcher.get(), flashFetcher_.get()})
        if (fetcher) {
            fetcher->disconnect(this);
            fetcher->Cancel();
        }
    if (FlashView) {
        FlashView->OnReadyStateChange = nullptr;
        FlashView->Stop();
    }
    delete FlashView;
    FlashView = nullptr;
    releaseClipViews();
    // A picture still being made is abandoned, never waited for.
    Preparer.reset();
    disconnect(PicShow, &TPicShow::OnComplete, this, &TFormMain::PicShowComplete);
    if (PicShow->Busy())
        PicShow->Stop();
    BackdropBitmap = QImage();
}

// ---- The sequencer ----

void TFormMain::TimerPlayerTimer()
{
    TimerPlayer.stop();
    slideStart_ = tickCount();
    CurrentIndex = nextItem_.Take(CurrentIndex, package_.MediaList.Count(), package_.MediaPlayOrder);
    TItemRecord item;
    package_.MediaList.GetItem(CurrentIndex, item);
    setCaptionText(item.Caption);
    updatePointerGrab();

    if (item.Kind != CurrentKind) {
        putAwayView(CurrentKind);
        CurrentKind = item.Kind;
        bringUpView(CurrentKind);
    }

    switch (ViewOfKind(item.Kind)) {
    case SlideView::Picture:
        ChooseTransition();
        if (item.Offset == locWeb) {
            Fetcher->URL = QString::fromStdString(item.FileName);
            Fetcher->GetFile();
        } else {
            StartImageItem(item, CurrentIndex);
        }
        return;
    case SlideView::Flash:
        if (FlashView) {
            StartFlashItem(item);
            prepareNext();
            return;
        }
        break;
    case SlideView::Video:
        if (videoSlide_) {
            videoSlide_->StartVideoItem(item);
            prepareNext();
            return;
        }
        break;
    case SlideView::RealMedia:
        if (realSlide_) {
            realSlide_->StartRealItem(item);
            prepareNext();
            return;
        }
        break;
    case SlideView::None:
        // No back end plays this kind (or its view is missing): skip to the next item at once.
        break;
    }
    TimerPlayer.setInterval(1);
    TimerPlayer.start();
    prepareNext();
}

void TFormMain::putAwayView(uint8_t kind)
{
    switch (ViewOfKind(kind)) {
    case SlideView::Picture:
        if (PicShow->Busy())
            PicShow->Stop();
        PicShow->hide();
        break;
    case SlideView::Flash:
        putAwayFlash();
        break;
    case SlideView::Video:
        if (videoSlide_)
            videoSlide_->PutAway();
        break;
    case SlideView::RealMedia:
        if (realSlide_)
            realSlide_->PutAway();
        break;
    case SlideView::None:
        break;
    }
}

void TFormMain::bringUpView(uint8_t kind)
{
    if (kind == mkImage && PicShow->isHidden()) {
        PicShow->show();
        LabelCaption->raise();
    } else if (kind == mkFlash && FlashView && FlashView->isHidden()) {
        FlashView->show();
    }
}

// ---- Video, RealMedia and music views ----

void TFormMain::createClipViews()
{
    if (package_.MediaList.HasRealMedia() && RealPlayerAvailable) {
        RealView = new TRealAudio(this);
        RealView->hide();
        RealView->SetControls(QStringLiteral("ImageWindow"));
        RealView->SetStartupSwitch(false);
        RealView->setCursor(Qt::BlankCursor);
        RealView->stackUnder(LabelCaption);
        realSlide_ = std::make_unique<RealSlide>(RealView, TimerPlayer, package_);
    }
    if (package_.MediaList.HasMovies() && MediaPlayerAvailable) {
        VideoView = new TWindowsMediaPlayer(PanelBack);
        VideoView->SetShowControls(false);
        VideoView->SetClickToPlay(false);
        VideoView->SetAutoStart(false);
        VideoView->SetEnableContextMenu(false);
        VideoView->SetAutoSize(false);
        VideoView->SetDisplaySize(4);
        VideoView->setCursor(Qt::BlankCursor);
        videoSlide_ = std::make_unique<VideoSlide>(PanelBack, VideoView, TimerPlayer, TimerCheck,
                                                   package_);
    }
    // Clips play under the caption.
    PanelBack->stackUnder(LabelCaption);
}

void TFormMain::startMusic()
{
    MusicPlayer = nullptr;
    if (package_.MusicList.Count() == 0 || !MediaPlayerAvailable || package_.MusicMute)
        return;
    MusicPlayer = new TWindowsMediaPlayer(this, false);
    MusicPlayer->move(0, height()); // just below the visible screen
    music_ = std::make_unique<BackgroundMusic>(MusicPlayer, TimerMusic, package_);
    music_->Start();
}

void TFormMain::releaseClipViews()
{
    if (videoSlide_)
        videoSlide_->Release();
    videoSlide_.reset();
    delete VideoView;
    VideoView = nullptr;
    if (music_)
        music_->Stop();
    music_.reset();
    delete MusicPlayer; // the music stops with the show, not when the window goes
    MusicPlayer = nullptr;
    if (realSlide_)
        realSlide_->Release();
    realSlide_.reset();
    delete RealView;
    RealView = nullptr;
}

void TFormMain::PicShowComplete()
{
    TimerPlayer.start();
    // The next picture is made while this one stands still, not during its transition: the two
    // would share the cores and, at 3840 x 2160, hold 100 MB more at once.
    prepareNext();
}

// ---- Image slides ----

void TFormMain::ChooseTransition()
{
    int32_t transitions[kMaxTransitions];
    const int32_t count = package_.GetTransitions(transitions);
    PicShow->SetStyle(
        ChooseTransitionStyle(transitions, count, package_.TransitionOrder, TransitionCursor));
}

void TFormMain::StartImageItem(const TItemRecord &item, int32_t index)
{
    if (index < 0)
        slideStart_ = tickCount(); // a fetched picture: its time counts from the fetch's end
    if (!Preparer)
        return;
    Preparer->Request(slideKey(item, index), slideJob(item),
                      [this](const QImage &picture) { showComposed(picture); });
}

void TFormMain::showComposed(const QImage &picture)
{
    int32_t interval = -1;
    if (picture.isNull()) {
        PicShow->Stop();
        PicShow->Clear();
    } else {
        PicShow->SetPicture(picture);
        interval = RemainingInterval(package_.ImageInterval, tickCount() - slideStart_);
    }
    const bool started = PicShow->Execute();
    TimerPlayer.setInterval(interval == -1 ? 100 : interval);
    // Without a transition there is no completion to wait for: move on after the interval.
    if (!started) {
        TimerPlayer.start();
        prepareNext();
    }
}

void TFormMain::prepareNext()
{
    if (!Preparer)
        return;
    const int32_t next =
        nextItem_.Peek(CurrentIndex, package_.MediaList.Count(), package_.MediaPlayOrder);
    if (next < 0 || next >= package_.MediaList.Count())
        return;
    TItemRecord item;
    package_.MediaList.GetItem(next, item);
    if (!PreparedAhead(item.Kind, item.Offset))
        return;
    Preparer->Prepare(slideKey(item, next), slideJob(item));
}

TSlideKey TFormMain::slideKey(const TItemRecord &item, int32_t index) const
{
    TSlideKey key;
    key.Index = index;
    key.Offset = item.Offset;
    key.Size = item.Size;
    key.FileName = item.FileName;
    if (index >= 0) // a fetched picture (index -1) is never prepared ahead: nothing to compare
        StampSlideFile(key, ProgramFolder);
    // The size the picture is made at.
    const QSize screen = ShowScreenSize();
    key.ScreenWidth = screen.width();
    key.ScreenHeight = screen.height();
    key.Backdrop = backdropPainting_;
    return key;
}

TSlideJob TFormMain::slideJob(const TItemRecord &item) const
{
    return TSlideJob{item, ArchivePath, ProgramFolder, ShowScreenSize(), package_.ImageEnlargeFit};
}

int32_t TFormMain::ComposeImage(const TItemRecord &item)
{
    const uint32_t t0 = tickCount();
    const QSize screen = ShowScreenSize();
    const QImage scaled = LoadFittedPicture(slideJob(item));
    const SlidePoint at = package_.ImageTile || scaled.isNull() ? SlidePoint{}
                                             : SlidePlacement(scaled.size(), screen,
                                                              package_.ImageRandomPosition);
    const QImage screenPicture =
        ComposeScreenPicture(BackdropBitmap, screen, scaled, package_.ImageTile, at);
    if (screenPicture.isNull()) {
        PicShow->Stop();
        PicShow->Clear();
        return -1;
    }
    PicShow->SetPicture(screenPicture);
    return RemainingInterval(package_.ImageInterval, tickCount() - t0);
}

void TFormMain::WebImageDone(const QString &fileName, qint64)
{
    TItemRecord item;
    item.Offset = locExternal;
    item.FileName = fileName.toStdString();
    if (!Preparer) {
        QFile::remove(fileName);
        return;
    }
    // The worker deletes the file once it has read it (or when the show closes first).
    Preparer->RemoveAfterLoad(fileName);
    StartImageItem(item);
}

void TFormMain::WebImageFailed()
{
    TItemRecord item;
    item.Offset = locExternal; // an empty name: a black slide for the normal interval
    StartImageItem(item);
}

// ---- Caption and backdrop ----

void TFormMain::SetupCaption()
{
    LabelCaption->setFont(ToQFont(package_.CaptionFont));
    QPalette palette = LabelCaption->palette();
    palette.setColor(QPalette::WindowText, ToQColor(package_.CaptionFont.Color));
    LabelCaption->setPalette(palette);
    LabelCaption->setCursor(Qt::BlankCursor);
    placeCaption();
}

void TFormMain::placeCaption()
{
    if (!FitCaptionLabel(LabelCaption, package_.CaptionLocation, size())) {
        LabelCaption->hide();
        return;
    }
    LabelCaption->show();
    LabelCaption->raise();
}

void TFormMain::setCaptionText(const std::string &caption)
{
    LabelCaption->setText(CaptionDisplayText(caption, package_.CaptionFont.Charset));
    // A docked label takes the height of all its lines; its stacking stays as it is.
    FitCaptionLabel(LabelCaption, package_.CaptionLocation, size());
}

void TFormMain::SetupBackdrop()
{
    BackdropBitmap = QImage(ShowScreenSize(), QImage::Format_RGB32);
    BackdropBitmap.fill(Qt::black);
    TBackground painter(&BackdropBitmap, BackdropBitmap.width(), BackdropBitmap.height());
    painter.SetStyle(package_.BackdropStyle);
    painter.SetBeginColor(package_.GradientStartColor);
    painter.SetEndColor(package_.GradientEndColor);
    painter.SetSolidColor(package_.BackdropColor);
    painter.SetDirection(package_.GradientDirection);
    QString extracted;
    if (!package_.BackdropFile.empty()) {
        if (package_.BackdropOffset == -1) {
            painter.SetPictureFile(QString::fromStdString(package_.BackdropFile));
        } else {
            try {
                extracted = QString::fromStdString(TScreenSaverFile::ExtractEntryToFolder(
                    ArchivePath, TempFolder, package_.BackdropFile, package_.BackdropOffset,
                    package_.BackdropSize));
            } catch (const ArchiveError &) {
                extracted.clear();
            }
            painter.SetPictureFile(extracted);
        }
        painter.SetPictureLayout(package_.BackdropLayout);
    }
    // A picture that cannot be read leaves what the earlier settings painted; the show goes on.
    painter.Draw();
    if (!extracted.isEmpty())
        QFile::remove(extracted);
    ++backdropPainting_;
    if (Preparer)
        Preparer->SetCanvas(BackdropBitmap, package_.ImageTile, package_.ImageRandomPosition);
    update();
}
