// The show on real X servers with what desktops have beyond one plain screen: a scale factor
// (high-DPI desktops) and a second monitor.
#include "../../common/Process.h"
#include "PrivateXServer.h"
#include "RunningProgram.h"
#include "SaverOnDisk.h"
#include "X11Desktop.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The bounding box of the pixels near colour.
QRect areaOf(const QImage &image, const QColor &color)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixel(x, y), color, 24))
                box |= QRect(x, y, 1, 1);
    return box;
}

class Screens : public ::testing::Test, public SaverOnDisk {
protected:
    struct Look {
        QRect picture;     // where the yellow picture stands
        int captionHeight; // of the white caption text at the bottom left
    };

    // A 320x240 picture, not fitted, with a caption at the bottom left.
    std::string writeSaver()
    {
        addPicture(Qt::yellow, 320, 240, "Caption");
        package.ImageEnlargeFit = false;
        package.CaptionLocation = 4;
        package.CaptionFont = TCaptionFont{"DejaVu Sans", 0x00FFFFFF, 0, 20, 0};
        return write();
    }

    // Runs the show with env on the display of desktop until the picture stands centred in
    // device pixels, and ends it.
    Look look(X11Desktop &desktop, const std::string &program,
              const std::vector<std::pair<std::string, std::string>> &env, const char *shot)
    {
        RunningProgram show(program, {"/s"}, env, {"QT_SCALE_FACTOR"});
        QImage screen;
        WaitFor([&] {
            screen = desktop.grab(QRect(0, 0, 1280, 1024));
            return areaOf(screen, Qt::yellow) == QRect(480, 392, 320, 240);
        }, 10000);
        if (const char *out = std::getenv("SS_SHOT_DIR"))
            screen.save(QString("%1/%2.png").arg(out, shot));
        const QRect caption = areaOf(screen.copy(0, 800, 640, 224), Qt::white);
        show.signal(SIGTERM);
        EXPECT_TRUE(show.waitForExit(5000));
        EXPECT_LE(caption.x(), 4);
        return {areaOf(screen, Qt::yellow), caption.height()};
    }
};

// The show lays out in device pixels whatever the scale factor; only the caption's font grows
// with the desktop's scale.
TEST_F(Screens, ScaleFactorTwoShowsPicturesPixelForPixel)
{
    X11Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    const std::string program = writeSaver();
    const Look normal = look(desktop, program, {}, "show-scale-1");
    const Look doubled = look(desktop, program, {{"QT_SCALE_FACTOR", "2"}}, "show-scale-2");
    EXPECT_EQ(normal.picture, QRect(480, 392, 320, 240));
    EXPECT_EQ(doubled.picture, QRect(480, 392, 320, 240));
    EXPECT_GT(normal.captionHeight, 8);
    EXPECT_NEAR(doubled.captionHeight, 2 * normal.captionHeight, 3);
}

// A 200 % desktop set through the X resources, as desktop settings set it.
TEST_F(Screens, XftDpi192ShowsPicturesPixelForPixel)
{
    PrivateXServer server;
    ASSERT_TRUE(server.ok());
    X11Desktop desktop(server.display().c_str());
    ASSERT_TRUE(desktop.ok());
    const std::string program = writeSaver();
    const Look normal = look(desktop, program, {{"DISPLAY", server.display()}}, "show-dpi-96");
    WriteBytes(dir.file("resources"), {'X', 'f', 't', '.', 'd', 'p', 'i', ':', ' ', '1', '9', '2', '\n'});
    const ProcessResult merged = RunProcess(
        "/usr/bin/xrdb", {"-display", server.display(), "-nocpp", "-merge", dir.file("resources")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    const Look doubled = look(desktop, program, {{"DISPLAY", server.display()}}, "show-dpi-192");
    EXPECT_EQ(normal.picture, QRect(480, 392, 320, 240));
    EXPECT_EQ(doubled.picture, QRect(480, 392, 320, 240));
    EXPECT_GT(normal.captionHeight, 8);
    EXPECT_NEAR(doubled.captionHeight, 2 * normal.captionHeight, 3);
}

// Every other monitor is black during the show, and the pointer moving there ends it.
TEST_F(Screens, OtherMonitorIsCoveredAndInputThereEndsTheShow)
{
    PrivateXServer server;
    ASSERT_TRUE(server.ok());
    const QRect primary(0, 0, 800, 1024), other(800, 0, 480, 1024);
    for (const auto &monitor : {std::vector<std::string>{"LEFT", "800/200x1024/260+0+0", "screen"},
                                std::vector<std::string>{"RIGHT", "480/120x1024/260+800+0", "none"}}) {
        const ProcessResult set = RunProcess("/usr/bin/xrandr", {"--display", server.display(),
                                             "--setmonitor", monitor[0], monitor[1], monitor[2]});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    X11Desktop desktop(server.display().c_str());
    ASSERT_TRUE(desktop.ok());
    // Something of the desktop on the other monitor that the show must hide.
    desktop.createWindow(other, true);
    ASSERT_TRUE(AllNear(desktop.grab(other), Qt::white));

    addPicture(Qt::green, 200, 150);
    package.BackdropColor = 0xFF0000; // blue
    const std::string program = write();
    RunningProgram show(program, {"/s"}, {{"DISPLAY", server.display()}});
    ASSERT_TRUE(WaitFor([&] { return Near(desktop.grab(primary).pixel(400, 512), Qt::green, 24); }, 10000));
    EXPECT_TRUE(Near(desktop.grab(primary).pixel(10, 10), Qt::blue, 24));
    EXPECT_TRUE(AllNear(desktop.grab(other), Qt::black));

    // Two moves apart in time: the first may only record where moves are measured from.
    desktop.warpPointer(other.center());
    WaitFor([] { return false; }, 300);
    desktop.warpPointer(other.center() + QPoint(30, 30));
    ASSERT_TRUE(show.waitForExit(5000));
    EXPECT_EQ(show.exitCode(), 0);
    EXPECT_TRUE(AllNear(desktop.grab(other), Qt::white));
}

} // namespace
