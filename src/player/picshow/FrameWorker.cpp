#include "player/picshow/FrameWorker.h"

#include "platform/ThreadPriority.h"

#include <utility>

namespace {
constexpr int kFrameNiceness = 5;
} // namespace

TFrameWorker::TFrameWorker() : thread_([this] { Run(); }) {}

TFrameWorker::~TFrameWorker()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TFrameWorker::Start(uint64_t run, int style, const QImage &from, const QImage &to)
{
    auto job = std::make_shared<Job>();
    job->run = run;
    job->style = style;
    job->from = from;
    job->to = to;
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    pending_ = false;
    hasReady_ = false;
}

void TFrameWorker::Request(uint64_t run, double t)
{
    {
        std::lock_guard lock(mutex_);
        if (!job_ || job_->run != run)
            return;
        requestT_ = t;
        pending_ = true;
    }
    wake_.notify_one();
}

void TFrameWorker::Cancel()
{
    std::shared_ptr<Job> dropped;
    QImage ready;
    {
        std::lock_guard lock(mutex_);
        dropped = std::move(job_);
        pending_ = false;
        hasReady_ = false;
        // Between transitions the frame buffers are not kept: at 3840 x 2160 each is 33 MB.
        ready = std::move(ready_);
    }
    // `dropped` may be the last owner; its transition and the buffers are freed here, outside
    // the lock.
}

bool TFrameWorker::TakeFrame(uint64_t run, QImage *display, double *t)
{
    {
        std::lock_guard lock(mutex_);
        if (!hasReady_ || readyRun_ != run)
            return false;
        std::swap(*display, ready_);
        hasReady_ = false;
        if (t)
            *t = readyT_;
    }
    // The buffer given back lets a worker waiting for one go on.
    wake_.notify_one();
    return true;
}

void TFrameWorker::Run()
{
    // Frames are made ahead of their time; the user-interface thread, which shows them and
    // takes input, goes first when both want the core.
    LowerThisThreadsPriority(kFrameNiceness);
    std::unique_lock lock(mutex_);
    for (;;) {
        // A frame is computed only into a free buffer: while a finished frame waits for the view,
        // the next one waits too, rather than taking a third buffer (33 MB at 3840 x 2160). The
        // waiting frame is shown at the view's next tick, which then asks for a newer one.
        wake_.wait(lock, [this] { return quit_ || (job_ && pending_ && !hasReady_); });
        if (quit_)
            return;
        std::shared_ptr<Job> job = job_;
        const double t = requestT_;
        pending_ = false;
        // The buffer to compute into: the one the view gave back (null before the run's first
        // two frames).
        QImage buffer = std::move(ready_);
        lock.unlock();

        // Worker-owned from here: job->transition and buffer.
        const QSize size = job->to.size();
        if (buffer.size() != size || buffer.format() != QImage::Format_RGB32)
            buffer = QImage(size, QImage::Format_RGB32);
        if (!job->transition)
            job->transition = CreateTransition(job->style, size.width(), size.height());
        if (!buffer.isNull()) {
            const TFrameSet frames{reinterpret_cast<const uint32_t *>(job->from.constBits()),
                                   reinterpret_cast<const uint32_t *>(job->to.constBits()),
                                   reinterpret_cast<uint32_t *>(buffer.bits()), size.width(),
                                   size.height()};
            job->transition->Render(frames, t);
        }

        lock.lock();
        if (job_ == job && !buffer.isNull()) {
            // Publish: the finished frame goes to the ready slot, which is empty; the view gives
            // its old frame back for reuse when it takes this one.
            std::swap(ready_, buffer);
            hasReady_ = true;
            readyRun_ = job->run;
            readyT_ = t;
        }
        // Otherwise the run ended meanwhile, and its buffer is not kept either.
        // A run the view dropped meanwhile may end with these references; free them unlocked.
        lock.unlock();
        job.reset();
        buffer = QImage();
        lock.lock();
    }
}
