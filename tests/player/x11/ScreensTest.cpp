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
            if (Near(image.pixel(x, y), color))
                box |= QRect(x, y, 1, 1);
    return box;
}

class Screens : public ::testing::Test, public SaverOnDisk {};

// The show lays out in device pixels whatever the scale factor; only the caption's font grows
// with the desktop's scale.
TEST_F(Screens, ScaleFactorTwoShowsPicturesPixelForPixel)
{
    X11Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    addPicture(Qt::yellow, 320, 240, "Caption");
    package.ImageEnlargeFit = false;
    package.CaptionLocation = 4; // bottom left
    package.CaptionFont = TCaptionFont{"DejaVu Sans", 0x00FFFFFF, 0, 20, 0};
    const std::string program = write();
    const QRect screen(0, 0, 1280, 1024);

    int captionHeight[2] = {};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        RunningProgram show(program, {"/s"}, {{"QT_SCALE_FACTOR", std::to_string(scale)}});
        QImage shot;
        ASSERT_TRUE(WaitFor([&] {
            shot = desktop.capture(screen);
            return areaOf(shot, Qt::yellow) == QRect(480, 392, 320, 240);
        }, 10000)) << "yellow at " << areaOf(shot, Qt::yellow).x() << "," << areaOf(shot, Qt::yellow).y()
                   << " " << areaOf(shot, Qt::yellow).width() << "x" << areaOf(shot, Qt::yellow).height();
        if (const char *out = std::getenv("SS_SHOT_DIR"))
            shot.save(QString("%1/show-scale-%2.png").arg(out).arg(scale));
        // The caption's white text stands at the bottom left.
        const QRect caption = areaOf(shot.copy(0, 800, 640, 224), Qt::white);
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_LE(caption.x(), 4);
        captionHeight[scale - 1] = caption.height();
        show.signal(SIGTERM);
        ASSERT_TRUE(show.waitForExit(5000));
    }
    EXPECT_NEAR(captionHeight[1], 2 * captionHeight[0], 3);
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
    ASSERT_TRUE(AllNear(desktop.capture(other), Qt::white));

    addPicture(Qt::green, 200, 150);
    package.BackdropColor = 0xFF0000; // blue
    const std::string program = write();
    RunningProgram show(program, {"/s"}, {{"DISPLAY", server.display()}});
    ASSERT_TRUE(WaitFor([&] { return Near(desktop.capture(primary).pixel(400, 512), Qt::green); }, 10000));
    EXPECT_TRUE(Near(desktop.capture(primary).pixel(10, 10), Qt::blue));
    EXPECT_TRUE(AllNear(desktop.capture(other), Qt::black));

    // Two moves apart in time: the first may only record where moves are measured from.
    desktop.warpPointer(other.center());
    WaitFor([] { return false; }, 300);
    desktop.warpPointer(other.center() + QPoint(30, 30));
    ASSERT_TRUE(show.waitForExit(5000));
    EXPECT_EQ(show.exitCode(), 0);
    EXPECT_TRUE(AllNear(desktop.capture(other), Qt::white));
}

} // namespace
