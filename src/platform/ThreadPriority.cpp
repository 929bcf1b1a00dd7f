#include "ThreadPriority.h"

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void LowerThisThreadsPriority(int steps)
{
    // On Linux a nice value belongs to a thread, named by its own id.
    const auto thread = id_t(::syscall(SYS_gettid));
    const int now = ::getpriority(PRIO_PROCESS, thread);
    ::setpriority(PRIO_PROCESS, thread, std::min(now + std::clamp(steps, 1, 19), 19));
}
