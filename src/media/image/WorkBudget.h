#pragma once
// The work one picture may cost, counted in real units as the work is done: a record read, a
// pixel decoded, a pixel drawn. A reader or renderer that finds the budget spent stops, and the
// picture fails as a corrupt one does, so no input can hold the show for long. Free of Qt.
#include <algorithm>
#include <atomic>
#include <cstdint>

// About a second of drawing on an idle machine (a few on a busy one); a normal picture uses a
// small part of it.
inline constexpr int64_t kPictureWorkUnits = 400'000'000;

// The cancel flag of the picture job running on this thread, if any. A budget made while it is
// set counts as spent once the job is no longer wanted, so a picture abandoned by a closing show
// stops within one record instead of drawing on while the process ends.
inline thread_local const std::atomic<bool> *tPictureCancel = nullptr;

class TPictureCancelScope {
public:
    explicit TPictureCancelScope(const std::atomic<bool> &cancelled) : saved_(tPictureCancel)
    {
        tPictureCancel = &cancelled;
    }
    ~TPictureCancelScope() { tPictureCancel = saved_; }
    TPictureCancelScope(const TPictureCancelScope &) = delete;
    TPictureCancelScope &operator=(const TPictureCancelScope &) = delete;

private:
    const std::atomic<bool> *saved_;
};

class TWorkBudget {
public:
    explicit TWorkBudget(int64_t units = kPictureWorkUnits) : left_(units), cancel_(tPictureCancel) {}

    // Takes units (at least one) from the budget; false once it is spent or its job cancelled.
    bool Charge(int64_t units)
    {
        left_ -= std::max<int64_t>(units, 1);
        if (cancel_ && cancel_->load(std::memory_order_relaxed))
            left_ = -1;
        return left_ >= 0;
    }
    bool Spent() const { return left_ < 0; }
    int64_t Left() const { return left_; }

private:
    int64_t left_;
    const std::atomic<bool> *cancel_;
};
