#pragma once
// The work one picture may cost, counted in real units as the work is done: a record read, a
// pixel decoded, a pixel drawn. A reader or renderer that finds the budget spent stops, and the
// picture fails as a corrupt one does, so no input can hold the show for long. Free of Qt.
#include <algorithm>
#include <cstdint>

// About a second of drawing on an idle machine (a few on a busy one); a normal picture uses a
// small part of it.
inline constexpr int64_t kPictureWorkUnits = 400'000'000;

class TWorkBudget {
public:
    explicit TWorkBudget(int64_t units = kPictureWorkUnits) : left_(units) {}

    // Takes units (at least one) from the budget; false once it is spent.
    bool Charge(int64_t units)
    {
        left_ -= std::max<int64_t>(units, 1);
        return left_ >= 0;
    }
    bool Spent() const { return left_ < 0; }
    int64_t Left() const { return left_; }

private:
    int64_t left_;
};
