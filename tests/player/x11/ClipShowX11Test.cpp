// The real program on a real X server plays a video between two images: the clip appears at its
// display rectangle, the show moves on after the clip's end, and a corrupt clip is skipped.
#include "common/Colours.h"
#include "../ShowFixture.h"
#include "media/ClipFixtures.h"
#include "media/WindowsMediaPlayer.h"
#include "player/DisplayRect.h"
#include "player/FormMain.h"

#include <QLabel>

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

class ClipShowOnX11 : public ::testing::Test, public ShowFixture {
protected:
    QImage grabScreen() const
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }

    TempDir scratch;
};

TEST_F(ClipShowOnX11, VideoAppearsAtItsRectangleThenTheShowMovesOnAndSkipsACorruptClip)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(MakeClip(scratch.file("red.avi"), "avi", "red", 2.0));
    addArchiveImage(JpegOf(Qt::green, 160, 120), "");
    addArchiveItem(package.MediaList, mkVideo, ReadBytes(scratch.file("red.avi")), "red.avi", "");
    addArchiveImage(JpegOf(Qt::blue, 160, 120), "");
    addArchiveItem(package.MediaList, mkVideo, std::vector<uint8_t>(4000, 'z'), "corrupt.avi", "");
    addArchiveImage(JpegOf(Qt::magenta, 160, 120), "");
    package.ImageInterval = 2;
    package.ImageEnlargeFit = true;
    package.MovieDisplaySize = 4; // 1/2 screen
    package.MovieMute = true;
    WriteBytes(dir.file("Show.ssp"), package.Serialize());
    std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Show"));

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(dir.file("Show").c_str(), dir.file("Show").c_str(), "/s", nullptr);
        ::_exit(127);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const TRect r = DisplayRect(320, 240, 4, screen.width(), screen.height());
    const QPoint centre(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    const QPoint besideClip(r.Left - 10, r.Top + 10);

    // The first image fills the screen.
    EXPECT_TRUE(WaitFor([&] { return Near(grabScreen().pixel(centre), Qt::green, 48); }, 15000));
    // The clip: red inside its rectangle, the black show window around it.
    bool clipSeen = false;
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = grabScreen();
        clipSeen = Near(shot.pixel(centre), Qt::red, 48) &&
                   Near(shot.pixel(r.Left + 3, r.Top + 3), Qt::red, 48) &&
                   Near(shot.pixel(r.Right - 4, r.Bottom - 4), Qt::red, 48) &&
                   !Near(shot.pixel(besideClip), Qt::red, 48) &&
                   !Near(shot.pixel(r.Right + 10, r.Bottom - 10), Qt::red, 48);
        if (clipSeen)
            if (const char *out = std::getenv("SS_SHOT_DIR"))
                shot.save(QString(out) + "/x11-video.png");
        return clipSeen;
    }, 15000));
    // After the clip's end, the last image; after the corrupt clip, the image behind it.
    EXPECT_TRUE(WaitFor([&] { return Near(grabScreen().pixel(centre), Qt::blue, 48); }, 15000));
    EXPECT_TRUE(WaitFor([&] { return Near(grabScreen().pixel(centre), Qt::magenta, 48); }, 15000));

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(clipSeen);
}

// Frames go straight into the window's buffer; the caption over the clip must still be drawn.
TEST_F(ClipShowOnX11, CaptionStaysOverAFullScreenClip)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(MakeClip(scratch.file("red.avi"), "avi", "red", 3.0, screen.width() / 4,
                         screen.height() / 4));
    addArchiveItem(package.MediaList, mkVideo, ReadBytes(scratch.file("red.avi")), "red.avi", "").Caption = "CAPTION OVER THE CLIP";
    package.MovieDisplaySize = 6; // full screen
    package.MovieMute = true;
    package.CaptionLocation = 5; // bottom, centred
    package.CaptionFont = TCaptionFont{"DejaVu Sans", 0x00FFFFFF, 0, 40, fsBold};
    MediaPlayerAvailable = true;
    auto window = std::make_unique<TFormMain>(package);
    window->showFullScreen();
    ASSERT_TRUE(WaitFor([&] { return window->VideoView && window->VideoView->PlayState() == 2; },
                        15000));
    WaitFor([] { return false; }, 500); // a few frames
    const QImage shot = grabScreen();
    MediaPlayerAvailable = false;
    if (const char *out = std::getenv("SS_SHOT_DIR"))
        shot.save(QString(out) + "/x11-caption-over-video.png");
    EXPECT_TRUE(Near(shot.pixel(screen.center()), Qt::red, 48));
    const QRect band = window->LabelCaption->geometry();
    int white = 0, red = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = 0; x < screen.width(); x += 2) {
            white += Near(shot.pixel(x, y), Qt::white, 48) ? 1 : 0;
            red += Near(shot.pixel(x, y), Qt::red, 48) ? 1 : 0;
        }
    EXPECT_GT(white, 200);   // the caption's letters
    EXPECT_GT(red, white);   // over the clip
}

} // namespace
