#include "SlidePreparer.h"

#include "media/image/WorkBudget.h"

#include <QFile>

#include <mutex>

// The worker's way back: it posts to the preparer only while the preparer exists, so a job that
// outlives the show drops its result.
struct TSlidePreparer::Mailbox {
    std::mutex mutex;
    TSlidePreparer *receiver = nullptr;

    template <typename F> void Post(F &&call)
    {
        std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::forward<F>(call), Qt::QueuedConnection);
    }
};

namespace {

// Deletes a fetched web file when the job that reads it is freed, whether it ran or not.
struct RemoveFile {
    QString path;
    RemoveFile(QString p) : path(std::move(p)) {}
    RemoveFile(const RemoveFile &) = delete;
    ~RemoveFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

constexpr int kPreparingNiceness = 10;

} // namespace

TSlidePreparer::TSlidePreparer(QObject *parent)
    : QObject(parent), mailbox_(std::make_shared<Mailbox>()),
      // Decoding the next picture can wait; input and the transition on screen cannot.
      worker_(std::make_unique<TJobThread>(kPreparingNiceness)),
      fit_([](const TSlideJob &job, const TCancelFlag &) { return LoadFittedPicture(job); })
{
    mailbox_->receiver = this;
}

TSlidePreparer::~TSlidePreparer()
{
    {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->receiver = nullptr;
    }
    worker_.reset(); // cancels; a running job is left to end on its own
}

void TSlidePreparer::SetCanvas(const QImage &backdrop, bool tile, bool randomPosition)
{
    backdrop_ = backdrop;
    tile_ = tile;
    randomPosition_ = randomPosition;
}

void TSlidePreparer::CancelAll()
{
    ++run_;
    worker_->CancelAll();
    cancel_.reset();
    state_ = TPreparedState::None;
    picture_ = QImage();
    key_ = TSlideKey{};
    waiting_ = nullptr;
}

void TSlidePreparer::Prepare(const TSlideKey &key, const TSlideJob &job)
{
    if (waiting_)
        return;
    if (state_ != TPreparedState::None && state_ != TPreparedState::Failed && key_ == key)
        return; // already made or in the making
    start(key, job);
}

void TSlidePreparer::Request(const TSlideKey &key, const TSlideJob &job, Done done)
{
    switch (UsePrepared(state_, key_, key)) {
    case TPreparedUse::Use:
        waiting_ = std::move(done);
        deliver();
        return;
    case TPreparedUse::Wait:
        waiting_ = std::move(done);
        return;
    case TPreparedUse::ComposeAnew:
        start(key, job);
        waiting_ = std::move(done);
        return;
    }
}

void TSlidePreparer::start(const TSlideKey &key, const TSlideJob &job)
{
    // At most one picture: whatever was kept or in the making is dropped first.
    if (cancel_)
        cancel_->store(true);
    picture_ = QImage();
    waiting_ = nullptr;
    const uint64_t run = ++run_;
    key_ = key;
    screen_ = job.Screen;
    state_ = TPreparedState::Working;
    auto remove = std::make_shared<RemoveFile>(std::exchange(removeAfterLoad_, QString()));
    cancel_ = worker_->Post([mailbox = mailbox_, fit = fit_, job, run, remove](
                                const TCancelFlag &cancelled) mutable {
        QImage scaled;
        {
            const TPictureCancelScope scope(cancelled);
            scaled = fit(job, cancelled);
        }
        remove.reset();
        if (cancelled.load())
            return;
        mailbox->Post([mailbox, run, scaled = std::move(scaled)] {
            // Runs on the user-interface thread while the preparer exists.
            mailbox->receiver->fitted(run, scaled);
        });
    });
}

void TSlidePreparer::fitted(uint64_t run, const QImage &scaled)
{
    if (run != run_)
        return;
    if (scaled.isNull()) {
        state_ = TPreparedState::Failed;
        deliver();
        return;
    }
    // The placement is drawn here, on the user-interface thread, as every draw of the show is.
    const SlidePoint at = tile_ ? SlidePoint{} : SlidePlacement(scaled.size(), screen_, randomPosition_);
    const QSize screen = screen_;
    cancel_ = worker_->Post([mailbox = mailbox_, backdrop = backdrop_, screen, scaled = QImage(scaled),
                             tile = tile_, at, run](const TCancelFlag &cancelled) mutable {
        QImage picture = ComposeScreenPicture(backdrop, screen, scaled, tile, at);
        scaled = QImage();
        backdrop = QImage();
        if (cancelled.load())
            return;
        mailbox->Post([mailbox, run, picture = std::move(picture)] {
            mailbox->receiver->composed(run, picture);
        });
    });
}

void TSlidePreparer::composed(uint64_t run, const QImage &picture)
{
    if (run != run_)
        return;
    cancel_.reset();
    picture_ = picture;
    state_ = picture.isNull() ? TPreparedState::Failed : TPreparedState::Ready;
    deliver();
}

void TSlidePreparer::deliver()
{
    if (!waiting_ || state_ == TPreparedState::Working)
        return;
    // The picture goes to the step and is no longer kept here.
    Done done = std::move(waiting_);
    waiting_ = nullptr;
    QImage picture = state_ == TPreparedState::Ready ? std::move(picture_) : QImage();
    picture_ = QImage();
    state_ = TPreparedState::None;
    key_ = TSlideKey{};
    ++run_;
    done(picture);
}
