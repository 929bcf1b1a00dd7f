// Flash slides of the show: start a movie at its display rectangle, learn when it is loaded, poll
// its frame to find its end, and hand the mouse to it when the package allows.
#include "FormMain.h"

#include "FlashRules.h"
#include "MediaRules.h"
#include "ShowScreen.h"
#include "WebFetcher.h"
#include "app/StartUp.h"
#include "media/ShockwaveFlash.h"
#include "platform/ShowSession.h"

namespace {

constexpr int kItemEndIntervalMs = 10;
// A movie fetched from the web is stored in Temp under this one name.
constexpr char kWebMovieName[] = "flash-web.swf";

} // namespace

void TFormMain::createFlashView()
{
    auto *view = new TShockwaveFlash(this);
    if (!view->EngineStarted()) {
        // The probe found the files, but the engine did not come up: Flash items are skipped.
        delete view;
        return;
    }
    view->SetMenu(false);
    view->SetBackgroundColor(0);
    view->lower();
    FlashView = view;
    flashWatchdog_.setSingleShot(true);
    connect(&flashWatchdog_, &QTimer::timeout, this, &TFormMain::endFlashItem);
    connect(&TimerCheck, &QTimer::timeout, this, &TFormMain::TimerCheckTimer);
}

void TFormMain::StartFlashItem(const TItemRecord &item)
{
    // 1.-2. The display rectangle, maybe at a random place.
    FlashView->setGeometry(ClipWindowRect(item.Width, item.Height, package_.FlashDisplaySize,
                                          package_.FlashRandomPosition));
    LastFlashFrame = 0;
    TimerCheck.stop();
    try {
        FlashView->setFocus();
        FlashView->OnReadyStateChange = [this](int32_t state) { FlashViewReadyStateChange(state); };
        if (package_.FlashAllowMouse)
            FlashView->setCursor(Qt::ArrowCursor);
        FlashView->SetMouseInput(package_.FlashAllowMouse);
        if (item.Offset == locWeb) {
            // Fetched by the show's own fetcher into Temp, then loaded from the file.
            if (!flashFetcher_) {
                flashFetcher_ = std::make_unique<WebFetcher>();
                flashFetcher_->FileName = QString::fromStdString(TempFolder);
                flashFetcher_->StoredName = QString::fromLatin1(kWebMovieName);
                connect(flashFetcher_.get(), &WebFetcher::OnDoneFile, this,
                        [this](const QString &file, qint64) {
                            FlashView->SetMovie(file);
                            FlashView->Play();
                        });
                // Nothing to play: the show goes on at once.
                connect(flashFetcher_.get(), &WebFetcher::OnError, this, &TFormMain::endFlashItem);
            }
            flashFetcher_->Cancel();
            flashFetcher_->URL = QString::fromStdString(item.FileName);
            flashFetcher_->GetFile();
        } else {
            // On disk, beside the program, or copied out of the archive into Temp.
            const std::string file = ResolveMediaPath(item);
            if (file.empty()) {
                // Nothing to play (a copy that failed, a name that would leave its folder).
                TimerPlayer.setInterval(kItemEndIntervalMs);
                endFlashItem();
                return;
            }
            FlashView->SetMovie(QString::fromStdString(file));
            FlashView->Play();
        }
        TimerPlayer.setInterval(kItemEndIntervalMs);
        // A movie that never finishes loading (not a movie, broken, never answering) ends here.
        flashWatchdog_.start(kFlashLoadTimeoutMs);
    } catch (...) {
        FlashView->Stop();
        TimerPlayer.setInterval(kItemEndIntervalMs);
        // The show goes on rather than staying on an item that cannot play.
        endFlashItem();
    }
}

void TFormMain::FlashViewReadyStateChange(int32_t newState)
{
    if (newState != 4)
        return;
    flashWatchdog_.stop();
    TimerCheck.start();
}

void TFormMain::TimerCheckTimer()
{
    if (package_.AutoFlip && FlashView && FlashMovieEnded(FlashView->CurrentFrame(), LastFlashFrame))
        endFlashItem();
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

void TFormMain::endFlashItem()
{
    if (closing_)
        return;
    flashWatchdog_.stop();
    TimerCheck.stop();
    if (flashFetcher_)
        flashFetcher_->Cancel();
    if (FlashView) {
        FlashView->OnReadyStateChange = nullptr;
        FlashView->Stop();
    }
    LastFlashFrame = 0;
    TimerPlayer.start();
}

void TFormMain::putAwayFlash()
{
    flashWatchdog_.stop();
    TimerCheck.stop();
    if (flashFetcher_)
        flashFetcher_->Cancel();
    if (!FlashView)
        return;
    FlashView->OnReadyStateChange = nullptr;
    FlashView->Stop();
    FlashView->GotoFrame(0);
    FlashView->hide();
}

void TFormMain::updatePointerGrab()
{
    // The show holds the pointer, except while a Flash movie takes the mouse.
    if (inputGrabbed_ && !closing_)
        SetPointerGrabbed(this, !FlashOwnsMouse());
}
