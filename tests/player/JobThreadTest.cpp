// The slide worker's thread: jobs run in order, and its owner never waits for a running job.
#include "player/JobThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A gate that a job waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, open = false;

    // Called from a job: marks the gate entered, wakes the test, then blocks until Open.
    void Pass()
    {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    bool WaitEntered()
    {
        std::unique_lock lock(mutex);
        // Gives up after 30 s and returns false if no job ever reached the gate.
        return changed.wait_for(lock, 30s, [&] { return entered; });
    }
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Polls until the weak reference has expired: whatever the job held is freed.
bool Expires(const std::weak_ptr<int> &ref)
{
    // Up to 3000 polls of 10 ms each, 30 s in all.
    for (int i = 0; i < 3000 && !ref.expired(); ++i)
        std::this_thread::sleep_for(10ms);
    return ref.expired();
}

TEST(JobThread, RunsJobsInTheOrderPosted)
{
    std::vector<int> order;
    std::promise<void> done;
    {
        // The worker is destroyed at the end of this block, before order is read.
        TJobThread worker;
        for (int i = 0; i < 5; ++i)
            worker.Post([&order, i](const TCancelFlag &) { order.push_back(i); });
        // The last job signals completion, and order is checked only after this promise is ready.
        worker.Post([&done](const TCancelFlag &) { done.set_value(); });
        ASSERT_EQ(done.get_future().wait_for(30s), std::future_status::ready);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(JobThread, DestroyingItDuringAJobDoesNotWaitAndFreesEverythingLater)
{
    // The gate and the flag are shared with the job, so they outlive the test if the abandoned job
    // finishes after the test returns.
    auto gate = std::make_shared<Gate>();
    auto held = std::make_shared<int>(42); // stands for the pictures a job holds
    std::weak_ptr<int> heldRef = held;
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    auto queued = std::make_shared<int>(7);
    std::weak_ptr<int> queuedRef = queued;
    bool queuedRan = false;

    auto worker = std::make_unique<TJobThread>();
    // held is moved in, so the job holds the only reference, and it expires only when the job is
    // freed.
    worker->Post([gate, held = std::move(held), sawCancel](const TCancelFlag &cancelled) {
        gate->Pass();
        sawCancel->store(cancelled.load());
    });
    // Queued behind the blocked job; it must never run.
    worker->Post([queued = std::move(queued), &queuedRan](const TCancelFlag &) { queuedRan = true; });
    ASSERT_TRUE(gate->WaitEntered());

    // The owner goes away while the job is stuck; if it waited, this would never return.
    auto destroyed = std::async(std::launch::async, [&] { worker.reset(); });
    ASSERT_EQ(destroyed.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(queuedRef.expired()) << "a queued job is dropped with its owner";
    EXPECT_FALSE(heldRef.expired()) << "the running job still holds its data";

    // Releasing the gate lets the abandoned job finish on its own.
    gate->Open();
    EXPECT_TRUE(Expires(heldRef)) << "the abandoned job frees what it held";
    EXPECT_TRUE(sawCancel->load()) << "the abandoned job learns it was cancelled";
    EXPECT_FALSE(queuedRan);
}

TEST(JobThread, CancelAllDropsQueuedJobsAndFlagsTheRunningOne)
{
    auto gate = std::make_shared<Gate>();
    std::promise<bool> first;
    bool secondRan = false;
    std::promise<void> third;
    TJobThread worker;
    // Blocks at the gate, then reports whether it saw cancellation.
    worker.Post([gate, &first](const TCancelFlag &cancelled) {
        gate->Pass();
        first.set_value(cancelled.load());
    });
    worker.Post([&secondRan](const TCancelFlag &) { secondRan = true; });
    ASSERT_TRUE(gate->WaitEntered());
    // Called while the first job is blocked and the second is still queued.
    worker.CancelAll();
    // A job posted after CancelAll runs normally; Post returns that job's cancel flag.
    auto flag = worker.Post([&third](const TCancelFlag &) { third.set_value(); });
    gate->Open();
    auto firstResult = first.get_future();
    ASSERT_EQ(firstResult.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(firstResult.get());
    ASSERT_EQ(third.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(secondRan);
    // The flag of the job posted after CancelAll stays clear.
    EXPECT_FALSE(flag->load());
}

} // namespace
