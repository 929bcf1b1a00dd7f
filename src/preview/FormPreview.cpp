#include "FormPreview.h"

#include "app/StartUp.h"
#include "platform/ForeignWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <exception>
#include <unistd.h>

namespace {

constexpr TColor kBlack = 0x000000;

} // namespace

TForm1::TForm1(TMulitFile &package, uint64_t parentWindow, const TPreviewBackEnds &backEnds)
    : package_(package), parentWindow_(parentWindow)
{
    Timer1.setInterval(kParentPollMs);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1.start();
    FormCreate(backEnds);
}

TForm1::~TForm1() { FormClose(); }

void TForm1::FormCreate(const TPreviewBackEnds &backEnds)
{
    MediaPanel.reset();
    if (!IsUsableParentWindow(parentWindow_) || !package_.PreviewEnabled)
        return;
    const QSize size = ForeignWindowSize(parentWindow_);
    if (size.isEmpty())
        return;
    MediaPanel = std::make_unique<TZorMediaPlayer>(parentWindow_, 0, 0, size.width(),
                                                   size.height(), kBlack, backEnds);
    MediaPanel->AutoPlay = true;
    MediaPanel->HideControls(true);
    if (package_.PreviewOffset == -1) {
        MediaPanel->PlayFile(package_.PreviewFile);
        return;
    }
    const std::string picture = TempFolder + "/~static.jpg";
    try {
        // The fixed name makes the archive's preview always a still picture.
        const std::string written = TScreenSaverFile::ExtractToFile(
            ArchivePath, picture, package_.PreviewOffset, package_.PreviewSize);
        // A failed copy would show a partial or empty file: the panel stays black instead.
        if (!written.empty())
            MediaPanel->PlayFile(picture);
    } catch (const std::exception &) {
        // No archive, or no Temp folder to write into: the panel stays black.
    }
    ::unlink(picture.c_str());
}

void TForm1::Timer1Timer()
{
    if (QueryForeignWindow(parentWindow_) != ForeignWindowState::Viewable)
        close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    // This window is never shown, so its closing does not end the event loop by itself.
    QCoreApplication::exit(0);
}

void TForm1::FormClose()
{
    Timer1.stop();
    MediaPanel.reset();
}
