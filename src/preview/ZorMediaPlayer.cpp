/*
 * The preview panel: a widget holding a picture view, a message label and whichever Flash, video
 * and RealMedia views the back ends supply, all laid over the whole panel. PlayFile asks
 * PlanPlayFile for a plan, then hides the old kind's view, shows the new one or a missing-player
 * message, and loads the file, keeping the kind in ShownKind and failures in LastError. The panel
 * is either embedded in a foreign window or made a child of a Qt widget. Video starts only when
 * its open-state callback reports the file open, and ReleaseViews tears every view down before the
 * panel and its host.
 */
#include "ZorMediaPlayer.h"

#include "PreviewMessages.h"
#include "StretchImage.h"
#include "app/Globe.h"
#include "app/SystemColour.h"
#include "media/image/PictureLoader.h"
#include "platform/FileSystem.h"
#include "platform/ForeignWindow.h"

#include <QLabel>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kMediaPlayerPlaying = 2;
constexpr int kMediaPlayerOpen = 6;
const QString kRealAllControls = QStringLiteral("ImageWindow,ControlPanel,StatusBar");
const QString kRealPictureOnly = QStringLiteral("ImageWindow");

QString pathOf(const std::string &fileName) { return QString::fromStdString(fileName); }

} // namespace

TZorMediaPlayer::TZorMediaPlayer(uint64_t parentWindow, int left, int top, int width, int height,
                                 TColor color, const TPreviewBackEnds &backEnds)
{
    Panel = std::make_unique<QWidget>();
    host_ = EmbedInForeignWindow(Panel.get(), parentWindow);
    // The bounds come in device pixels; widgets are placed in Qt's scaled pixels.
    const qreal ratio = Panel->devicePixelRatioF();
    // A 1920-pixel width at ratio 2 becomes 960; a size never drops below 1, while left and top
    // are only rounded.
    const auto scaled = [ratio](int v) { return std::max(1, int(std::lround(v / ratio))); };
    Panel->setGeometry(int(std::lround(left / ratio)), int(std::lround(top / ratio)), scaled(width),
                       scaled(height));
    // The panel's own size after setGeometry is used, so the views match what Qt actually applied.
    create(Panel->width(), Panel->height(), color, backEnds);
    // A panel that found no window to live in would otherwise appear on the desktop.
    if (host_)
        Panel->show();
}

TZorMediaPlayer::TZorMediaPlayer(QWidget *parentWidget, int left, int top, int width, int height,
                                 TColor color, const TPreviewBackEnds &backEnds)
{
    Panel = std::make_unique<QWidget>(parentWidget);
    // A Qt parent already uses scaled pixels, so the bounds are used as given, only widened to at
    // least 1.
    Panel->setGeometry(left, top, std::max(1, width), std::max(1, height));
    create(Panel->width(), Panel->height(), color, backEnds);
    Panel->show();
}

TZorMediaPlayer::~TZorMediaPlayer()
{
    ReleaseViews();
}

void TZorMediaPlayer::create(int width, int height, TColor color, const TPreviewBackEnds &backEnds)
{
    // AutoPlay starts false; a caller wanting playback sets it after construction.
    ShownKind = mkNone;
    AutoPlay = false;

    QPalette palette = Panel->palette();
    const QColor background = ToQColor(color);
    palette.setColor(QPalette::Window, background);
    // Black text would vanish on the black panel the preview uses: the message must be read.
    palette.setColor(QPalette::WindowText, qGray(background.rgb()) < 128 ? Qt::white : Qt::black);
    Panel->setPalette(palette);
    Panel->setAutoFillBackground(true);

    MessageLabel = new QLabel(Panel.get());
    MessageLabel->hide();
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = MessageLabel->font();
    font.setPointSize(12);
    MessageLabel->setFont(font);
    MessageLabel->setPalette(palette);
    MessageLabel->setAutoFillBackground(true);

    // Later children stack above earlier ones, which is why showMessage raises the label that was
    // made first.
    if (backEnds.CreateReal)
        RealView = backEnds.CreateReal(Panel.get());
    if (RealView) {
        RealView->Widget()->hide();
        // All RealMedia controls are shown at first; HideControls may narrow them to the picture
        // alone.
        RealView->SetControls(kRealAllControls);
    }

    ImageView = new TStretchImage(Panel.get());
    ImageView->hide();

    if (backEnds.CreateFlash)
        FlashView = backEnds.CreateFlash(Panel.get());
    if (FlashView)
        FlashView->Widget()->hide();

    if (backEnds.CreateVideo)
        VideoView = backEnds.CreateVideo(Panel.get());
    if (VideoView) {
        VideoView->Widget()->hide();
        VideoView->SetShowStatusBar(false);
        // The callback captures this; ReleaseViews clears it before destroying the view so it
        // cannot reach a freed panel.
        VideoView->OnOpenStateChange = [this](int newState) { VideoViewOpenStateChange(newState); };
    }

    // Every view starts over the whole panel; LoadImage later moves the picture view and show()
    // changes the video view's height.
    const QRect whole(0, 0, width, height);
    for (QWidget *view : {static_cast<QWidget *>(ImageView), static_cast<QWidget *>(MessageLabel)})
        view->setGeometry(whole);
    if (RealView)
        RealView->Widget()->setGeometry(whole);
    if (FlashView)
        FlashView->Widget()->setGeometry(whole);
    if (VideoView)
        VideoView->Widget()->setGeometry(whole);
}

TViewPresence TZorMediaPlayer::presence() const
{
    return {FlashView != nullptr, VideoView != nullptr, RealView != nullptr};
}

bool TZorMediaPlayer::PlayFile(const std::string &fileName)
{
    // Existence is checked here so the plan itself stays free of the file system.
    const TPlayPlan plan = PlanPlayFile(ShownKind, fileName, PathExists(fileName), presence());
    if (plan.NewKind != ShownKind) {
        putAway(plan.PutAway);
        // The kind is recorded even when the file is missing, so a later call of the same kind
        // puts nothing away again.
        ShownKind = plan.NewKind;
    }
    if (plan.LastError)
        LastError = *plan.LastError;
    // A missing file returns false before any view is shown or loaded.
    if (!plan.Found)
        return false;
    show(plan.Show);
    return load(plan.Load, fileName);
}

void TZorMediaPlayer::putAway(TPutAway step)
{
    switch (step) {
    case TPutAway::ImageAndMessage:
        ImageView->hide();
        MessageLabel->hide();
        break;
    case TPutAway::Flash:
        FlashView->Stop();
        FlashView->Widget()->hide();
        break;
    case TPutAway::Video:
        // The video view is stopped only when it reports state 2; otherwise it is just hidden.
        if (VideoView->PlayState() == kMediaPlayerPlaying)
            VideoView->Stop();
        VideoView->Widget()->hide();
        break;
    case TPutAway::Real:
        RealView->Stop();
        RealView->Widget()->hide();
        break;
    case TPutAway::Nothing:
        break;
    }
}

void TZorMediaPlayer::show(TShowStep step)
{
    switch (step) {
    case TShowStep::Image:
        ImageView->show();
        MessageLabel->hide();
        break;
    case TShowStep::Flash:
        FlashView->Widget()->show();
        break;
    case TShowStep::VideoFull:
    case TShowStep::VideoMusic: {
        const bool music = step == TShowStep::VideoMusic;
        QWidget *view = VideoView->Widget();
        // Width is kept; a 320x240 panel gives 320x70 for music and 320x240 for video.
        view->resize(view->width(), music ? kMusicViewHeight : Panel->height());
        VideoView->SetShowStatusBar(music);
        view->show();
        break;
    }
    case TShowStep::Real:
        RealView->Widget()->show();
        MessageLabel->hide();
        break;
    case TShowStep::MessageNoVideo:
        showMessage(kNoVideoPlayerMessage);
        break;
    case TShowStep::MessageNoReal:
        showMessage(kNoRealPlayerMessage);
        break;
    case TShowStep::Nothing:
        break;
    }
}

void TZorMediaPlayer::showMessage(const char *text)
{
    MessageLabel->setText(QString::fromUtf8(text));
    MessageLabel->show();
    MessageLabel->raise();
}

bool TZorMediaPlayer::load(TLoadStep step, const std::string &fileName)
{
    // A view or picture reader that throws gives false; the view stays shown.
    try {
        switch (step) {
        case TLoadStep::Image:
            return LoadImage(fileName);
        case TLoadStep::Flash:
            return LoadFlash(fileName);
        case TLoadStep::Video:
            return LoadVideo(fileName);
        case TLoadStep::Real:
            return LoadReal(fileName);
        case TLoadStep::None:
            break;
        }
    } catch (const std::exception &) {
    } catch (...) {
    }
    // Reached for TLoadStep::None, a missing view or an exception from any load.
    return false;
}

bool TZorMediaPlayer::LoadImage(const std::string &fileName)
{
    const TRect area{0, 0, Panel->width(), Panel->height()};
    // The panel size is passed to LoadPicture; a null result means the file could not be read.
    const QImage picture = LoadPicture(pathOf(fileName), QSize(area.Width(), area.Height()));
    // A picture that cannot be read leaves the panel's colour, not the previous picture.
    ImageView->SetPicture(picture);
    if (picture.isNull())
        return false;
    // The picture view moves to FitRect's rectangle, each side at least 1 pixel; the panel colour
    // shows around it.
    const TRect fit = FitRect(picture.width(), picture.height(), area.Width(), area.Height());
    ImageView->setGeometry(fit.Left, fit.Top, std::max(1, fit.Width()), std::max(1, fit.Height()));
    return true;
}

bool TZorMediaPlayer::LoadFlash(const std::string &fileName)
{
    // SetMovie may throw; load turns that into false.
    FlashView->SetMovie(pathOf(fileName));
    FlashView->Play();
    return true;
}

bool TZorMediaPlayer::LoadVideo(const std::string &fileName)
{
    VideoView->SetFileName(pathOf(fileName));
    // The error is read right after SetFileName; playback itself waits for the open-state
    // callback.
    if (VideoView->ErrorFlag()) {
        LastError = VideoView->ErrorText().toStdString();
        return false;
    }
    return true;
}

bool TZorMediaPlayer::LoadReal(const std::string &fileName)
{
    RealView->SetSource(pathOf(fileName));
    // RealMedia has no open-state callback, so AutoPlay starts it straight away.
    if (AutoPlay)
        RealView->Play();
    return true;
}

void TZorMediaPlayer::VideoViewOpenStateChange(int newState)
{
    // Only state 6, open, starts playback, and only when AutoPlay is set.
    if (AutoPlay && newState == kMediaPlayerOpen)
        VideoView->Play();
}

void TZorMediaPlayer::HideControls(bool hide)
{
    if (RealView)
        RealView->SetControls(hide ? kRealPictureOnly : kRealAllControls);
    if (VideoView)
        VideoView->SetShowControls(!hide);
}

// Each view is stopped, then destroyed while the panel still exists, since its widget is the
// panel's child; the video callback is cleared first so no open-state call arrives during
// teardown. The panel goes before the host, and raw pointers are nulled after their delete.
void TZorMediaPlayer::ReleaseViews()
{
    if (RealView) {
        RealView->Stop();
        RealView.reset();
    }
    delete MessageLabel;
    MessageLabel = nullptr;
    if (VideoView) {
        VideoView->OnOpenStateChange = nullptr;
        if (VideoView->PlayState() == kMediaPlayerPlaying)
            VideoView->Stop();
        VideoView.reset();
    }
    if (FlashView) {
        FlashView->Stop();
        FlashView.reset();
    }
    delete ImageView;
    ImageView = nullptr;
    // Freeing the panel takes it out of the foreign window.
    Panel.reset();
    host_.reset();
}
