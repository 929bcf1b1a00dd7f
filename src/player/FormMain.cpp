#include "FormMain.h"

#include "Background.h"
#include "CaptionText.h"
#include "ExitRules.h"
#include "PlayerRandom.h"
#include "PlaylistOrder.h"
#include "SlideLayout.h"
#include "WebFetcher.h"
#include "app/CaptionFont.h"
#include "app/CodePage.h"
#include "app/StartUp.h"
#include "app/SystemColour.h"
#include "media/ShockwaveFlash.h"
#include "media/image/ExifOrientation.h"
#include "media/image/PictureLoader.h"
#include "media/image/Resample.h"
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
    // 3.-4. RealMedia and video views are made only when a back end can play them; none is
    // available yet, so RealView and VideoView stay empty.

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
    if (FlashView)
        FlashView->setCursor(package_.FlashAllowMouse ? Qt::ArrowCursor : Qt::BlankCursor);
    SetupCaption();
    SetupBackdrop();
    CurrentIndex = -1;
    if (package_.MediaList.Count() > 0) {
        TimerPlayer.setInterval(1);
        TimerPlayer.start();
    }
    // Background music needs a music back end; there is none yet, so MusicPlayer stays empty.
    MusicPlayer = nullptr;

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

void TFormMain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!BackdropBitmap.isNull())
        painter.drawImage(0, 0, BackdropBitmap);
    else
        painter.fillRect(rect(), Qt::black);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // Each physical input reaches the application window first and is then passed on to
    // widgets; acting on the window's copy only counts it once.
    if (closeRequested_ || !watched->isWindowType())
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
    if (Fetcher) {
        // A fetch still running never reports to the closed show.
        Fetcher->disconnect(this);
        Fetcher->Cancel();
    }
    if (FlashView) {
        FlashView->OnReadyStateChange = nullptr;
        FlashView->Stop();
    }
    delete FlashView;
    FlashView = nullptr;
    delete VideoView;
    VideoView = nullptr;
    delete RealView;
    RealView = nullptr;
    disconnect(PicShow, &TPicShow::OnComplete, this, &TFormMain::PicShowComplete);
    if (PicShow->Busy())
        PicShow->Stop();
    BackdropBitmap = QImage();
}

// ---- The sequencer ----

void TFormMain::TimerPlayerTimer()
{
    TimerPlayer.stop();
    CurrentIndex = NextIndex(CurrentIndex, package_.MediaList.Count(), package_.MediaPlayOrder);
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
            StartImageItem(item);
        }
        return;
    case SlideView::Flash:
        if (FlashView) {
            StartFlashItem(item);
            return;
        }
        break;
    case SlideView::Video:
    case SlideView::RealMedia:
    case SlideView::None:
        // No back end plays these kinds (or this one is missing): skip to the next item at once.
        break;
    }
    TimerPlayer.setInterval(1);
    TimerPlayer.start();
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
        if (VideoView)
            PanelBack->hide();
        break;
    case SlideView::RealMedia:
        if (RealView)
            RealView->hide();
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

void TFormMain::PicShowComplete()
{
    TimerPlayer.start();
}

// ---- Image slides ----

void TFormMain::ChooseTransition()
{
    int32_t transitions[kMaxTransitions];
    const int32_t count = package_.GetTransitions(transitions);
    PicShow->SetStyle(
        ChooseTransitionStyle(transitions, count, package_.TransitionOrder, TransitionCursor));
}

void TFormMain::StartImageItem(const TItemRecord &item)
{
    const int32_t interval = ComposeImage(item);
    const bool started = PicShow->Execute();
    TimerPlayer.setInterval(interval == -1 ? 100 : interval);
    // Without a transition there is no completion to wait for: move on after the interval.
    if (!started)
        TimerPlayer.start();
}

QImage TFormMain::loadSlidePicture(const TItemRecord &item, QSize screen, QSize *natural)
{
    if (item.Offset >= 0) {
        std::vector<uint8_t> data;
        try {
            TScreenSaverFile::ExtractToMemory(ArchivePath, data, item.Offset, item.Size);
        } catch (const ArchiveError &) {
            return {};
        }
        if (!ReadUprightJpegSize(data.data(), data.size(), natural))
            return {};
        // Decoding at a reduced scale is only worth it when the picture will be shrunk.
        QSize atLeast;
        if (package_.ImageEnlargeFit) {
            const SlideSize target = TargetSize(natural->width(), natural->height(),
                                                screen.width(), screen.height(), true);
            atLeast = QSize(target.Width, target.Height);
        }
        return DecodeUprightJpeg(data.data(), data.size(), atLeast);
    }
    // Files on disk: a full path, or (a code the show otherwise ignores) a name beside the
    // program, resolved as clips resolve it.
    const std::string path =
        item.Offset == locBesideProgram ? JoinPath(ProgramFolder, item.FileName) : item.FileName;
    QImage picture;
    if (!PathExists(path)) {
        picture = QImage(screen, QImage::Format_RGB32);
        picture.fill(Qt::black);
    } else {
        picture = LoadPicture(QString::fromStdString(path));
    }
    *natural = picture.size();
    return picture;
}

int32_t TFormMain::ComposeImage(const TItemRecord &item)
{
    const uint32_t t0 = tickCount();
    const QSize screen = size();
    QImage screenPicture = BackdropBitmap.isNull() ? QImage(screen, QImage::Format_RGB32)
                                                   : BackdropBitmap.copy();
    if (BackdropBitmap.isNull())
        screenPicture.fill(Qt::black);

    // The fit is worked out from the picture's natural size, not from a smaller decode of it.
    QSize natural;
    const QImage loaded = loadSlidePicture(item, screen, &natural);
    if (loaded.isNull() || screenPicture.isNull()) {
        PicShow->Stop();
        PicShow->Clear();
        return -1;
    }
    const SlideSize target = TargetSize(natural.width(), natural.height(), screen.width(),
                                        screen.height(), package_.ImageEnlargeFit);
    const QImage scaled = ResampleImage(loaded, QSize(target.Width, target.Height));
    if (scaled.isNull()) {
        PicShow->Stop();
        PicShow->Clear();
        return -1;
    }
    if (package_.ImageTile) {
        TileImage(screenPicture, scaled);
    } else {
        const SlidePoint at =
            package_.ImageRandomPosition
                ? RandomPlacement(scaled.width(), scaled.height(), screen.width(), screen.height())
                : CentredPlacement(scaled.width(), scaled.height(), screen.width(), screen.height());
        PlaceImage(screenPicture, scaled, at.X, at.Y);
    }
    PicShow->SetPicture(screenPicture);
    return RemainingInterval(package_.ImageInterval, tickCount() - t0);
}

void TFormMain::WebImageDone(const QString &fileName, qint64)
{
    TItemRecord item;
    item.Offset = locExternal;
    item.FileName = fileName.toStdString();
    StartImageItem(item);
    QFile::remove(fileName);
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
    BackdropBitmap = QImage(size(), QImage::Format_RGB32);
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
    update();
}
