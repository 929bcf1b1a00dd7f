/*
 * Forks, runs the check in the child, and polls the child about every 2 ms until it exits or the
 * timeout passes. Only an exit code of 0 counts as passing.
 */
#include "ChildProcessCheck.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

bool PassesInChildProcess(const std::function<bool()> &check, int timeoutMs)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only the answer leaves the child: no exit handlers, no flushing of the parent's buffers.
        ::_exit(check() ? 0 : 1);
    }
    const timespec pause{0, 2 * 1000 * 1000};
    // waited counts 2 ms pauses, so a timeoutMs of 100 allows about 50 polls; slow sleeps can
    // stretch the real wait.
    for (int waited = 0;; waited += 2) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR)
            return false;
        if (waited >= timeoutMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        ::nanosleep(&pause, nullptr);
    }
}
