/*
 * Drives TPicShow, a widget that moves its screen from what it shows to a new picture in steps,
 * through its public calls only, with a real event loop. Each test sets step, delay, style and
 * picture, calls Execute, then waits for OnComplete with a QSignalSpy or spins events itself.
 * Probe timers sample Screen() while frames arrive, so in-between frames can be seen. The tests
 * also pin down Busy, Stop, Clear and re-entry from a completion handler.
 */
#include "player/picshow/PicShow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage Solid(QSize size, QRgb colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A view of a fixed size with fast frames, so that a whole transition takes about 100 ms.
std::unique_ptr<TPicShow> MakeView(QSize size = QSize(160, 120))
{
    auto view = std::make_unique<TPicShow>();
    view->resize(size);
    view->SetStep(10);
    view->SetDelay(10);
    return view;
}

// Runs the event loop until OnComplete or until a generous limit passes.
bool WaitForComplete(QSignalSpy &spy, int limitMs = 10000)
{
    // The count is checked first because the spy records emissions from its creation; if
    // OnComplete already fired, wait() would sit out the whole limit for a second one.
    return spy.count() > 0 || spy.wait(limitMs);
}

void SpinEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(PicShow, DefaultsAreFourPercentAndFortyMilliseconds)
{
    TPicShow view;
    EXPECT_EQ(view.Step(), 4);
    EXPECT_EQ(view.Delay(), 40);
    EXPECT_EQ(view.Style(), 0);
    EXPECT_FALSE(view.Busy());
    EXPECT_TRUE(view.Screen().isNull());
}

TEST(PicShow, ExecuteWithoutPictureDoesNothing)
{
    auto view = MakeView();
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    view->SetStyle(5);
    // Execute refuses when no picture is set: it returns false, stays idle and queues no
    // completion.
    EXPECT_FALSE(view->Execute());
    EXPECT_FALSE(view->Busy());
    SpinEvents(50);
    EXPECT_EQ(spy.count(), 0);
}

TEST(PicShow, StyleZeroShowsAtOnceAndCompletesLaterQueued)
{
    auto view = MakeView();
    const QImage red = Solid(QSize(160, 120), qRgb(255, 0, 0));
    view->SetPicture(red);
    view->SetStyle(0);
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    ASSERT_TRUE(view->Execute());
    EXPECT_EQ(spy.count(), 0) << "never from inside Execute";
    EXPECT_EQ(view->Screen(), red);
    ASSERT_TRUE(WaitForComplete(spy));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(view->Busy());
    EXPECT_EQ(view->Screen(), red);
}

TEST(PicShow, TransitionShowsFramesBetweenAndEndsOnTheNewPicture)
{
    auto view = MakeView();
    // Step 4 and delay 20 give 25 frames of 20 ms.
    view->SetStep(4);
    view->SetDelay(20); // half a second, so frames from the worker get shown
    const QImage red = Solid(QSize(160, 120), qRgb(255, 0, 0));
    const QImage blue = Solid(QSize(160, 120), qRgb(0, 0, 255));
    view->SetPicture(red);
    view->SetStyle(0);
    // Style 0 first puts red on screen so the cross-fade starts from red; the spy made after
    // Execute still catches it, since style 0 completes through the event loop.
    view->Execute();
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    ASSERT_TRUE(WaitForComplete(spy));

    view->SetPicture(blue);
    view->SetStyle(120); // cross-fade
    spy.clear();
    bool sawBetween = false;
    // Every 5 ms the probe reads Screen(); any image equal to neither red nor blue is a frame from
    // the middle of the transition.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QImage s = view->Screen();
        if (!s.isNull() && s != red && s != blue)
            sawBetween = true;
    });
    probe.start(5);
    ASSERT_TRUE(view->Execute());
    EXPECT_TRUE(view->Busy());
    // A second Execute while busy is rejected.
    EXPECT_FALSE(view->Execute()) << "busy";
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(WaitForComplete(spy));
    probe.stop();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(view->Busy());
    EXPECT_EQ(view->Screen(), blue);
    EXPECT_TRUE(sawBetween);
    // The view keeps its own copy of the picture.
    EXPECT_EQ(view->Picture(), blue);
}

TEST(PicShow, StopEndsOnTheNewPictureWithoutOnComplete)
{
    auto view = MakeView();
    view->SetDelay(40);
    view->SetStep(4);
    const QImage green = Solid(QSize(160, 120), qRgb(0, 255, 0));
    view->SetPicture(green);
    view->SetStyle(1);
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    ASSERT_TRUE(view->Execute());
    // 60 ms into a 25-step transition at 40 ms per step, so Stop lands mid-way and must jump
    // straight to the final picture.
    SpinEvents(60);
    view->Stop();
    EXPECT_FALSE(view->Busy());
    EXPECT_EQ(view->Screen(), green);
    // 1200 ms outlasts the 1000 ms the transition would have taken, so a late OnComplete would be
    // counted.
    SpinEvents(1200);
    EXPECT_EQ(spy.count(), 0);

    // Style 0's queued completion is cancelled by Stop as well.
    view->SetStyle(0);
    ASSERT_TRUE(view->Execute());
    // Stop comes before any event is processed, so it has to cancel the already queued style 0
    // completion.
    view->Stop();
    SpinEvents(50);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(view->Busy());
}

TEST(PicShow, ClearBlanksButKeepsThePicture)
{
    auto view = MakeView();
    const QImage white = Solid(QSize(160, 120), qRgb(255, 255, 255));
    view->SetPicture(white);
    view->SetStyle(0);
    view->Execute();
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    ASSERT_TRUE(WaitForComplete(spy));
    view->Clear();
    EXPECT_TRUE(view->Screen().isNull());
    EXPECT_EQ(view->Picture(), white);
    // The mask drops the alpha byte so only the colour is compared with black.
    EXPECT_EQ(view->grab().toImage().pixel(80, 60) & 0xFFFFFF, 0u) << "painted black";

    // The next transition starts from black: its first frames are dark.
    view->SetStyle(120);
    view->SetStep(4);
    view->SetDelay(30);
    spy.clear();
    QRgb first = 0;
    bool haveFirst = false;
    QTimer probe;
    // Records the centre pixel of the first non-null screen only, which is the earliest frame of
    // the fade.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const QImage s = view->Screen();
        if (!haveFirst && !s.isNull()) {
            first = s.pixel(80, 60);
            haveFirst = true;
        }
    });
    probe.start(2);
    ASSERT_TRUE(view->Execute());
    ASSERT_TRUE(WaitForComplete(spy));
    ASSERT_TRUE(haveFirst);
    // A fade from black to white starting at about 4% has low red; 160 leaves room for a frame or
    // two to pass before the 2 ms probe fires.
    EXPECT_LT(qRed(first), 160);
    EXPECT_EQ(view->Screen(), white);
}

TEST(PicShow, PictureSmallerThanTheViewIsDrawnAtTheOriginOnBlack)
{
    auto view = MakeView(QSize(100, 80));
    view->SetPicture(Solid(QSize(50, 40), qRgb(255, 0, 0)));
    view->SetStyle(0);
    view->Execute();
    const QImage s = view->Screen();
    ASSERT_EQ(s.size(), QSize(100, 80));
    // The 50x40 picture covers only (0..49, 0..39): (10,10) is inside it, while (60,10) lies to
    // its right and (10,50) lies below it.
    EXPECT_EQ(s.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(s.pixel(60, 10), qRgb(0, 0, 0));
    EXPECT_EQ(s.pixel(10, 50), qRgb(0, 0, 0));
}

TEST(PicShow, CompletionHandlerMayStartTheNextTransition)
{
    auto view = MakeView();
    const QImage a = Solid(QSize(160, 120), qRgb(10, 20, 30));
    const QImage b = Solid(QSize(160, 120), qRgb(200, 100, 50));
    view->SetPicture(a);
    view->SetStyle(57);
    int completions = 0;
    QObject::connect(view.get(), &TPicShow::OnComplete, [&] {
        ++completions;
        // EXPECT_TRUE on this Execute requires the view to be idle already when OnComplete is
        // emitted; only the first completion starts another run, so two are expected.
        if (completions == 1) {
            view->SetPicture(b);
            EXPECT_TRUE(view->Execute());
        }
    });
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    ASSERT_TRUE(view->Execute());
    // At most 200 waits of 50 ms, ten seconds in all.
    for (int i = 0; i < 200 && spy.count() < 2; ++i)
        spy.wait(50);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(view->Screen(), b);
}

TEST(PicShow, HighStyleNumbersRunAsDefinedEffects)
{
    auto view = MakeView();
    const QImage a = Solid(QSize(160, 120), qRgb(0, 0, 255));
    view->SetPicture(a);
    QSignalSpy spy(view.get(), &TPicShow::OnComplete);
    // Numbers beyond the style table and a negative one: Style() returns them unchanged, yet each
    // must still run and end on the picture.
    for (int style : {128, 200, 255, 256 + 7, -1}) {
        view->SetStyle(style);
        EXPECT_EQ(view->Style(), style);
        spy.clear();
        ASSERT_TRUE(view->Execute()) << style;
        ASSERT_TRUE(WaitForComplete(spy)) << style;
        EXPECT_EQ(view->Screen(), a);
    }
}

TEST(PicShow, DestroyedWhileATransitionRuns)
{
    for (int style : {1, 59, 104, 120, 123}) {
        auto view = MakeView(QSize(640, 480));
        view->SetDelay(1);
        view->SetStep(1);
        view->SetPicture(Solid(QSize(640, 480), qRgb(1, 2, 3)));
        view->SetStyle(style);
        ASSERT_TRUE(view->Execute());
        // style % 3 * 5 gives 5 ms for style 1, 10 ms for 59 and 104, and 0 ms for 120 and 123, so
        // destruction hits a 100-frame run at different points.
        SpinEvents(style % 3 * 5);
        view.reset();
    }
    // The test passes as long as destruction mid-transition neither crashes nor hangs.
    SUCCEED();
}

} // namespace
