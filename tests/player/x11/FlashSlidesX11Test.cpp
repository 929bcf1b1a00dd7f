// Flash slides inside the show window, one web engine for the whole run: every location and
// every kind of movie ends by AutoFlip or by the load time-out, the view is reused, and a movie
// reaches nothing outside its page.
#include "../ShowFixture.h"
#include "../TestHttpServer.h"
#include "common/SwfFixtures.h"
#include "media/ShockwaveFlash.h"
#include "media/flash/SwfFormat.h"
#include "player/DisplayRect.h"
#include "player/FlashRules.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <map>

namespace {

// As start-up does before the application object exists (the web engine's GL contexts, and its
// sandbox off when running as root).
const bool prepared = [] {
    PrepareApplication(true);
    return true;
}();

// ExternalInterface.call("fetch", url) and getURL(url): what a hostile movie would try.
std::vector<uint8_t> reachOutActions(const std::string &url)
{
    swf::Writer w;
    const auto push = [&](const std::string &s) {
        w.u8(swf::ActionPush);
        w.u16(uint16_t(s.size() + 2));
        w.u8(0);
        w.cstring(s);
    };
    push(url);
    push("fetch");
    w.u8(swf::ActionPush);
    w.u16(5);
    w.u8(7);
    w.u32(2);
    push("flash");
    w.u8(swf::ActionGetVariable);
    push("external");
    w.u8(swf::ActionGetMember);
    push("ExternalInterface");
    w.u8(swf::ActionGetMember);
    push("call");
    w.u8(swf::ActionCallMethod);
    w.u8(swf::ActionPop);
    // ActionGetURL: url, target
    w.u8(0x83);
    w.u16(uint16_t(url.size() + 1 + 7));
    w.cstring(url);
    w.cstring("_blank");
    return w.bytes;
}

// Counts the mouse moves that reach one widget (after the application-wide filters).
class MoveCounter : public QObject {
public:
    int moves = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        moves += event->type() == QEvent::MouseMove;
        return false;
    }
};

// Sends a mouse move to every widget inside the view; how many of them got it.
int movesReachingTheMovie(TShockwaveFlash *view)
{
    MoveCounter counter;
    const auto children = view->findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(&counter);
    for (QWidget *w : children) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    for (QWidget *w : children)
        w->removeEventFilter(&counter);
    return counter.moves;
}

class FlashSlidesOnX11 : public ::testing::Test, public ShowFixture {
protected:
    TItemRecord &addFlash(int32_t offset, const std::string &name, int32_t w = 320, int32_t h = 240)
    {
        TItemRecord &item = package.MediaList.Add();
        item.Kind = mkFlash;
        item.FileName = name;
        item.FileExt = ".swf";
        item.Offset = offset;
        item.Width = w;
        item.Height = h;
        return item;
    }
};

TEST_F(FlashSlidesOnX11, EveryMovieEndsAndTheShowGoesOn)
{
    FlashAvailable = true;
    TestHttpServer movieServer, leakServer;
    movieServer.contentType = "application/x-shockwave-flash";

    // 0: not a movie at all, on disk.
    WriteBytes(dir.file("junk.swf"), std::vector<uint8_t>(300, 'x'));
    addFlash(locExternal, dir.file("junk.swf"));
    // 1: one frame, version 6, from the archive.
    {
        const auto swf = MovingSquareSwf({6, 1});
        TItemRecord &item = addFlash(int32_t(archive.size()), "one.swf");
        item.Size = int32_t(swf.size());
        archive.insert(archive.end(), swf.begin(), swf.end());
        WriteBytes(ArchivePath, archive);
    }
    // 2: looping, version 8, from the web, trying to reach another server.
    {
        SwfMovieDesign movie = SwfDesignOf({8, 24, false, false, false, 12});
        movie.FirstFrameActions = reachOutActions(leakServer.url("/leak").toStdString());
        const auto swf = WriteSwf(movie);
        movieServer.body = QByteArray(reinterpret_cast<const char *>(swf.data()), qsizetype(swf.size()));
        addFlash(locWeb, movieServer.url("/movie.swf").toStdString());
    }
    // 3: ActionScript 3, beside the program.
    WriteBytes(dir.file("as3.swf"), MovingSquareSwf({9, 18, false, false, true, 12}));
    addFlash(locBesideProgram, "as3.swf");
    // 4: compressed, version 10, ending in stop(), on disk.
    WriteBytes(dir.file("packed.swf"), MovingSquareSwf({10, 18, true, true, false, 12}));
    addFlash(locExternal, dir.file("packed.swf"));
    // 5: a web movie that is not there.
    TestHttpServer missingServer;
    missingServer.status = 404;
    addFlash(locWeb, missingServer.url("/gone.swf").toStdString());
    // 6: the last image.
    addArchiveImage(JpegOf(Qt::blue, 120, 90), "last");
    package.AutoFlip = true;
    package.FlashDisplaySize = 4; // 1/2 Screen

    auto window = std::make_unique<TFormMain>(package);
    ASSERT_NE(window->FlashView, nullptr) << "the list has Flash: the view is made at once";
    EXPECT_TRUE(window->FlashView->isHidden());
    TShockwaveFlash *view = window->FlashView;
    window->showFullScreen();

    std::map<int, qint64> entered;
    std::map<int, int32_t> highestFrame;
    QElapsedTimer clock;
    clock.start();
    bool hiddenBeforeImage = false;
    int movesSeen = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            entered.try_emplace(window->CurrentIndex, clock.elapsed());
            highestFrame[window->CurrentIndex] =
                std::max(highestFrame[window->CurrentIndex], view->CurrentFrame());
            if (window->CurrentIndex == 6)
                hiddenBeforeImage = view->isHidden();
            if (window->CurrentIndex == 2 && !view->isHidden() && movesSeen < 0)
                movesSeen = movesReachingTheMovie(view);
            return window->CurrentIndex == 6;
        },
        60000))
        << "the show stopped at item " << window->CurrentIndex;
    for (int i = 0; i <= 6; ++i)
        EXPECT_TRUE(entered.count(i)) << "item " << i << " was never shown";
    // Times are read between event-loop turns, so the bounds keep a margin: what they tell apart
    // is an end by the time-out or by the movie's length from an end at the first poll.
    EXPECT_GE(entered[1] - entered[0], kFlashLoadTimeoutMs - 2000) << "not a movie: ends by the time-out";
    // Each kind of movie reports its frames: ExternalInterface (looping, version 8), play time
    // (ActionScript 3), ExternalInterface after inflating (compressed, version 10); each runs
    // its length before it ends.
    EXPECT_EQ(highestFrame[1], 0);
    EXPECT_GE(highestFrame[2], 18);
    EXPECT_GE(highestFrame[3], 12);
    EXPECT_EQ(highestFrame[4], 17);
    EXPECT_GE(entered[3] - entered[2], 1500) << "the looping movie plays one loop";
    EXPECT_GE(entered[4] - entered[3], 1100);
    EXPECT_GE(entered[5] - entered[4], 1100);
    EXPECT_LT(entered[6] - entered[5], kFlashLoadTimeoutMs / 2) << "a failed fetch moves on at once";
    EXPECT_EQ(missingServer.requests, 1);
    EXPECT_EQ(window->FlashView, view) << "one view for every Flash item";
    EXPECT_TRUE(hiddenBeforeImage);
    EXPECT_EQ(movesSeen, 0) << "without FlashAllowMouse the movie gets no mouse input";
    // 1/2 Screen of a 320 x 240 movie, centred: 640 x 480 on the tests' 1280 x 1024 screen.
    const TRect r = DisplayRect(320, 240, 4, window->width(), window->height());
    EXPECT_EQ(view->geometry(), QRect(r.Left, r.Top, r.Width(), r.Height()));
    EXPECT_EQ(LastFlashFrame, 0);
    EXPECT_EQ(movieServer.requests, 1);
    EXPECT_EQ(leakServer.requests, 0) << "the movie reached a server";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Temp" / "flash-web.swf"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Temp" / "one.swf"));
    window->RequestClose();
    WaitFor([&] { return !window->isVisible(); });
    FlashAvailable = false;
}

TEST_F(FlashSlidesOnX11, AMovieThatTakesTheMouseHasThePointerUntilItEnds)
{
    FlashAvailable = true;
    WriteBytes(dir.file("stop.swf"), MovingSquareSwf({8, 18, true}));
    addFlash(locExternal, dir.file("stop.swf"));
    addArchiveImage(JpegOf(Qt::blue, 120, 90), "after");
    package.AutoFlip = true;
    package.FlashAllowMouse = true;
    package.FlashRandomPosition = true;
    package.ImageInterval = 60;

    auto window = std::make_unique<TFormMain>(package);
    window->showFullScreen();
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 0 && window->FlashView->CurrentFrame() > 3; },
                        30000));
    EXPECT_TRUE(window->FlashOwnsMouse());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "pointer events must reach the movie";
    EXPECT_EQ(window->FlashView->cursor().shape(), Qt::ArrowCursor);
    EXPECT_GT(movesReachingTheMovie(window->FlashView), 0);
    // Original size at a random place that lies wholly on the screen.
    const QRect placed = window->FlashView->geometry();
    EXPECT_EQ(placed.size(), QSize(320, 240));
    EXPECT_TRUE(window->rect().contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_EQ(QWidget::keyboardGrabber(), window.get()) << "keys still go to the show";
    ASSERT_TRUE(WaitFor([&] { return window->CurrentIndex == 1; }, 15000));
    EXPECT_FALSE(window->FlashOwnsMouse());
    EXPECT_EQ(QWidget::mouseGrabber(), window.get()) << "the show takes the pointer back";
    window->RequestClose();
    WaitFor([&] { return !window->isVisible(); });
    FlashAvailable = false;
}

} // namespace
