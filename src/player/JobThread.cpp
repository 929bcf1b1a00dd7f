#include "JobThread.h"

#include "platform/ThreadPriority.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {
// Threads whose owner went away while they were still running a job.
std::atomic<int> abandonedThreads{0};
} // namespace

bool AbandonedJobsRunning()
{
    return abandonedThreads.load() > 0;
}

struct TJobThread::State {
    struct Entry {
        Job job;
        std::shared_ptr<TCancelFlag> cancelled;
    };
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex:
    std::deque<Entry> queue;
    std::shared_ptr<TCancelFlag> running; // the flag of the job being run, if any
    bool quit = false;
    bool abandoned = false; // the owner left while a job ran
    std::thread thread;

    // The thread holds its own reference, so the state outlives an owner that went away.
    static void Run(std::shared_ptr<State> self, int niceness)
    {
        if (niceness > 0)
            LowerThisThreadsPriority(niceness);
        std::unique_lock lock(self->mutex);
        for (;;) {
            self->wake.wait(lock, [&] { return self->quit || !self->queue.empty(); });
            if (self->quit)
                break;
            Entry entry = std::move(self->queue.front());
            self->queue.pop_front();
            self->running = entry.cancelled;
            lock.unlock();
            if (!entry.cancelled->load())
                entry.job(*entry.cancelled);
            entry = Entry{}; // what the job captured is freed here, on the worker, unlocked
            lock.lock();
            self->running.reset();
        }
        // Detached: nothing else joins this thread.
        if (self->thread.joinable() && self->thread.get_id() == std::this_thread::get_id())
            self->thread.detach();
        if (self->abandoned)
            --abandonedThreads;
    }
};

TJobThread::TJobThread(int niceness) : state_(std::make_shared<State>())
{
    std::lock_guard lock(state_->mutex);
    state_->thread = std::thread(&State::Run, state_, niceness);
}

TJobThread::~TJobThread()
{
    std::deque<State::Entry> dropped;
    std::thread idle;
    {
        std::lock_guard lock(state_->mutex);
        state_->quit = true;
        for (auto &entry : state_->queue)
            entry.cancelled->store(true);
        dropped.swap(state_->queue);
        if (state_->running) {
            // Busy: the thread detaches itself when the job returns.
            state_->running->store(true);
            state_->abandoned = true;
            ++abandonedThreads;
        } else {
            idle = std::move(state_->thread);
        }
    }
    state_->wake.notify_all();
    if (idle.joinable())
        idle.join(); // it is only waiting for work: at once
}

std::shared_ptr<TCancelFlag> TJobThread::Post(Job job)
{
    auto flag = std::make_shared<TCancelFlag>(false);
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back({std::move(job), flag});
    }
    state_->wake.notify_one();
    return flag;
}

void TJobThread::CancelAll()
{
    std::deque<State::Entry> dropped;
    {
        std::lock_guard lock(state_->mutex);
        for (auto &entry : state_->queue)
            entry.cancelled->store(true);
        dropped.swap(state_->queue);
        if (state_->running)
            state_->running->store(true);
    }
    // `dropped` is freed here, outside the lock.
}
