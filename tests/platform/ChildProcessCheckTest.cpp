/*
 * Checks PassesInChildProcess: the check runs in a child process and its boolean answer comes back
 * to the caller. A crash, or a run past the time limit, counts as false, and nothing the check
 * changes reaches the calling process.
 */
#include "platform/ChildProcessCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Incremented only by the check, which runs in the child, so the parent's copy stays 0.
int touchedByTheCheck = 0;

TEST(ChildProcessCheck, GivesTheChildsAnswerAndLeavesThisProcessAsItWas)
{
    EXPECT_TRUE(PassesInChildProcess([] { return ++touchedByTheCheck == 1; }, 5000));
    EXPECT_FALSE(PassesInChildProcess([] { return false; }, 5000));
    EXPECT_EQ(touchedByTheCheck, 0); // the check ran in the child only
}

TEST(ChildProcessCheck, ACrashOrAHangCountsAsFailed)
{
    EXPECT_FALSE(PassesInChildProcess([]() -> bool { std::abort(); }, 5000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PassesInChildProcess(
        [] {
            std::this_thread::sleep_for(std::chrono::seconds(30));
            return true;
        },
        200));
    // The hanging check sleeps 30 s, yet the call returns in under 10 s, so the limit ends the
    // wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
