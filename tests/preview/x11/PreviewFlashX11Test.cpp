// The real program previews a Flash movie on disk inside another program's window, through the
// same Flash control as the show. Starts the web engine (seconds): one test.
#include "common/Colours.h"
#include "HostWindow.h"
#include "PreviewOfFile.h"
#include "common/SwfFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/wait.h>

namespace {

TEST(PreviewFlash, MovieOnDiskPlaysInsideTheWindow)
{
    TempDir dir;
    WriteBytes(dir.file("movie.swf"), MovingSquareSwf({8, 36, true}));
    XClient x;
    HostWindow host(320, 240, 0x00FF00);
    ASSERT_TRUE(host.ok());
    PreviewOfFile preview(dir, dir.file("movie.swf"), host.id());
    // first is the square's left edge in the first frame that shows it, and stays negative while
    // RedSquareLeft finds no square.
    int first = -1;
    EXPECT_TRUE(WaitUntil([&] { return (first = RedSquareLeft(x.grab(host.id()))) >= 0; }, 30000))
        << "the movie never showed inside the window";
    int later = -1;
    // Proves that the movie is moving and not a still frame. Within 4 s the square must stand more
    // than 20 pixels right of where it was first seen, so a first of 40 needs a later of 61 or
    // more.
    EXPECT_TRUE(WaitUntil([&] { return (later = RedSquareLeft(x.grab(host.id()))) > first + 20; }, 4000))
        << "the square stood at " << first << " and then at " << later;
    x.grab(host.id()).save(QString::fromStdString(::testing::TempDir() + "preview-flash.png"));
    EXPECT_EQ(x.children(host.id()).size(), 1u);

    // Unmapping the host tells the preview to end, and the time printed below covers the whole
    // shutdown.
    x.unmap(host.id());
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    EXPECT_TRUE(preview.EndsWithin(10000, status));
    std::printf("ended %d ms after the parent was unmapped, web engine included\n",
                int(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - begin)
                        .count()));
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
