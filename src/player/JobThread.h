#pragma once
// One worker thread that runs jobs in the order they were posted, off the user-interface thread.
// Its owner never waits for a job: destroying it cancels every job and leaves one that is still
// running to end on its own (the thread then frees what it holds and exits). So a slow decode can
// never hold up the close of the show.
#include <atomic>
#include <functional>
#include <memory>

// Set by the owner when a job's result is no longer wanted; a job checks it between its stages.
using TCancelFlag = std::atomic<bool>;

// True while a job whose owner went away is still running somewhere. The program then ends
// without tearing down the application object, which such a job may still be using (Qt's
// painter spreads large fills over the application's thread pool).
bool AbandonedJobsRunning();

class TJobThread {
public:
    // Runs on the worker thread. It owns what it captured; that is freed on the worker when the
    // job has run, or on the owner's thread when the job is dropped before it started.
    using Job = std::function<void(const TCancelFlag &cancelled)>;

    // niceness: how many levels below the creating thread's priority the jobs run (0 = same).
    explicit TJobThread(int niceness = 0);
    // Cancels everything; joins the thread only when it is idle, else detaches it.
    ~TJobThread();
    TJobThread(const TJobThread &) = delete;
    TJobThread &operator=(const TJobThread &) = delete;

    // Queues a job behind the ones already posted. The flag returned cancels this job alone.
    std::shared_ptr<TCancelFlag> Post(Job job);
    // Cancels the running job and drops the queued ones.
    void CancelAll();

private:
    struct State;
    std::shared_ptr<State> state_;
};
