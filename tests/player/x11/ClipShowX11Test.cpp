// The real program on a real X server plays a video between two images: the clip appears at its
// display rectangle, the show moves on after the clip's end, and a corrupt clip is skipped.
#include "../ShowFixture.h"
#include "media/ClipFixtures.h"
#include "player/DisplayRect.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

bool near(QRgb a, QColor b, int tolerance = 48)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

class ClipShowOnX11 : public ::testing::Test, public ShowFixture {
protected:
    void addArchiveClip(const std::vector<uint8_t> &bytes, const std::string &name)
    {
        TItemRecord &item = package.MediaList.Add();
        item.Kind = mkVideo;
        item.FileName = name;
        item.Offset = int32_t(archive.size());
        item.Size = int32_t(bytes.size());
        archive.insert(archive.end(), bytes.begin(), bytes.end());
        WriteBytes(ArchivePath, archive);
    }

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
    addArchiveClip(ReadBytes(scratch.file("red.avi")), "red.avi");
    addArchiveImage(JpegOf(Qt::blue, 160, 120), "");
    addArchiveClip(std::vector<uint8_t>(4000, 'z'), "corrupt.avi");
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
    EXPECT_TRUE(WaitFor([&] { return near(grabScreen().pixel(centre), Qt::green); }, 15000));
    // The clip: red inside its rectangle, the black show window around it.
    bool clipSeen = false;
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = grabScreen();
        clipSeen = near(shot.pixel(centre), Qt::red) &&
                   near(shot.pixel(r.Left + 3, r.Top + 3), Qt::red) &&
                   near(shot.pixel(r.Right - 4, r.Bottom - 4), Qt::red) &&
                   !near(shot.pixel(besideClip), Qt::red) &&
                   !near(shot.pixel(r.Right + 10, r.Bottom - 10), Qt::red);
        if (clipSeen)
            if (const char *out = std::getenv("SS_SHOT_DIR"))
                shot.save(QString(out) + "/x11-video.png");
        return clipSeen;
    }, 15000));
    // After the clip's end, the last image; after the corrupt clip, the image behind it.
    EXPECT_TRUE(WaitFor([&] { return near(grabScreen().pixel(centre), Qt::blue); }, 15000));
    EXPECT_TRUE(WaitFor([&] { return near(grabScreen().pixel(centre), Qt::magenta); }, 15000));

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(clipSeen);
}

} // namespace
