// Image slides made ahead on the worker: the step uses the prepared picture at once, and closing
// the show while a picture is being made neither waits for it nor leaves it behind.
#include "ShowFixture.h"
#include "player/SlidePreparer.h"
#include "player/picshow/PicShow.h"

#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

QColor centreOf(const QImage &picture)
{
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

bool nearColour(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// Holds the worker inside a picture until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, open = false;
};

class PreparedSlides : public ::testing::Test, public ShowFixture {
protected:
    void SetUp() override
    {
        package.ImageInterval = 60;
        addArchiveImage(JpegOf(Qt::red, 160, 120), "first");
        addArchiveImage(JpegOf(Qt::green, 160, 120), "second");
    }
};

TEST_F(PreparedSlides, TheNextPictureIsMadeDuringTheSlideAndUsedAtItsStep)
{
    TFormMain window(package);
    window.show();
    auto fits = std::make_shared<std::atomic<int>>(0);
    window.Preparer->SetFitFunction([fits](const TSlideJob &job, const TCancelFlag &) {
        ++*fits;
        return LoadFittedPicture(job);
    });
    ASSERT_TRUE(WaitFor([&] { return window.CurrentIndex == 0 && window.TimerPlayer.isActive(); }));
    // While the first picture stands, the second is made on the worker.
    ASSERT_TRUE(WaitFor([&] { return window.Preparer->State() == TPreparedState::Ready; }));
    EXPECT_EQ(window.Preparer->Key().Index, 1);
    EXPECT_EQ(fits->load(), 2);

    window.TimerPlayerTimer();
    // Handed over within the step itself: the transition runs before any event was processed.
    EXPECT_EQ(window.CurrentIndex, 1);
    EXPECT_TRUE(window.PicShow->Busy());
    EXPECT_TRUE(nearColour(centreOf(window.PicShow->Picture()), Qt::green));
    EXPECT_GT(window.TimerPlayer.interval(), 50000); // the full interval less what the step took

    // The step after it (item 0 again) is prepared next; nothing was composed twice.
    ASSERT_TRUE(WaitFor([&] {
        return window.Preparer->State() == TPreparedState::Ready && window.Preparer->Key().Index == 0;
    }));
    EXPECT_EQ(fits->load(), 3);
}

TEST_F(PreparedSlides, PictureMadeForAnotherScreenSizeIsMadeAgainAtTheStep)
{
    TFormMain window(package);
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.Preparer->State() == TPreparedState::Ready; }));
    const QSize before = window.size();
    window.resize(before.width() / 2, before.height() / 2);
    ASSERT_NE(window.size(), before);
    window.TimerPlayerTimer();
    EXPECT_FALSE(window.PicShow->Busy()) << "the prepared picture has the wrong size";
    EXPECT_FALSE(window.TimerPlayer.isActive());
    // Made on the worker for the new size; the transition, then the interval follow.
    ASSERT_TRUE(WaitFor([&] { return window.TimerPlayer.isActive(); }));
    // Centred on the new screen (the backdrop under it keeps its own size until repainted).
    const QPoint centre = window.rect().center();
    EXPECT_TRUE(nearColour(window.PicShow->Picture().pixelColor(centre), Qt::green));
}

TEST_F(PreparedSlides, ClosingWhileAPictureIsMadeEndsAtOnceAndFreesItLater)
{
    auto gate = std::make_shared<Gate>();
    auto held = std::make_shared<int>(0); // stands for what the stuck decode holds
    std::weak_ptr<int> heldRef = held;
    auto window = std::make_unique<TFormMain>(package);
    window->show();
    window->Preparer->SetFitFunction(
        [gate, held = std::move(held)](const TSlideJob &job, const TCancelFlag &) {
            if (job.Item.Caption == "second") { // the picture made ahead sticks
                std::unique_lock lock(gate->mutex);
                gate->entered = true;
                gate->changed.notify_all();
                gate->changed.wait(lock, [&] { return gate->open; });
            }
            return LoadFittedPicture(job);
        });
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(gate->mutex);
        return gate->entered;
    }));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(window->windowHandle(), &key);
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->Preparer, nullptr);
    window.reset(); // nothing waits for the worker here either
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_FALSE(gate->open) << "the show closed while the decode was still stuck";
    }
    EXPECT_FALSE(heldRef.expired());

    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    // The abandoned job finishes on its own thread and frees what it held; its picture is
    // dropped, since nobody is there to take it.
    EXPECT_TRUE(WaitFor([&] { return heldRef.expired(); }, 30000));
}

} // namespace
