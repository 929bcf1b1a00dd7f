// The real program previews a video file on disk inside another program's window, through the
// same media player control as the show.
#include "common/Colours.h"
#include "HostWindow.h"
#include "PreviewOfFile.h"
#include "common/Process.h"
#include "media/ClipFixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

TEST(PreviewClip, VideoFileOnDiskPlaysInsideTheWindow)
{
    TempDir dir;
    ASSERT_TRUE(MakeClip(dir.file("blue.avi"), "avi", "blue", 4.0, 160, 120));
    XClient x;
    HostWindow host(200, 150, 0x00FF00);
    ASSERT_TRUE(host.ok());
    PreviewOfFile preview(dir, dir.file("blue.avi"), host.id());
    // The clip's picture fills the panel: same aspect as the window.
    const bool playing = WaitUntil([&] {
        const QImage shot = x.grab(host.id());
        return !shot.isNull() && Near(shot.pixel(100, 75), 0x0000FF, 48) &&
               Near(shot.pixel(5, 5), 0x0000FF, 48);
    }, 15000);
    x.grab(host.id()).save(QString::fromStdString(::testing::TempDir() + "preview-clip.png"));
    EXPECT_TRUE(playing);
    EXPECT_EQ(x.children(host.id()).size(), 1u);
    x.unmap(host.id());
    int status = 0;
    EXPECT_TRUE(preview.EndsWithin(5000, status));
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
