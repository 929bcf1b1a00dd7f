#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock(const std::string &name)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime ? runtime : "/tmp";
    // The user id in the name keeps users apart; O_NOFOLLOW keeps a planted link from
    // redirecting the open.
    const std::string path = folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
    fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    // In a shared folder such as /tmp another user could create the file first and hold its lock.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || info.st_uid != ::getuid())
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        state_ = Acquired;
    else
        state_ = errno == EWOULDBLOCK ? HeldElsewhere : Unavailable;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}
