#pragma once
// A named lock held for the life of the process; the kernel releases it when the process ends,
// however it ends, so a crashed holder never blocks later starts.
#include <string>

class SingleInstanceLock {
public:
    enum Outcome { Acquired, HeldElsewhere, Unavailable };

    explicit SingleInstanceLock(const std::string &name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    Outcome State() const { return state_; }

private:
    int fd_ = -1;
    Outcome state_ = Unavailable;
};
