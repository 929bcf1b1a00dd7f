/*
 * Decides from the settings and the stored pointer reference whether an input ends the show; keys,
 * buttons and moves each follow their own rule.
 */
#include "ExitRules.h"

#include <cstdlib>

TMouseReference MouseReference;

namespace {

constexpr int32_t kMoveThreshold = 5;

// Records a coordinate seen for the first time; otherwise tells whether it moved too far.
bool coordinateMoved(int32_t &stored, int32_t current)
{
    // A coordinate that really is 0 is stored as 0, so it is recorded again on the next move.
    if (stored == 0) {
        stored = current;
        return false;
    }
    // A move of 5 pixels does not end the show; a move of 6 does.
    return std::llabs(int64_t(stored) - int64_t(current)) > kMoveThreshold;
}

} // namespace

void RecordMouseReference(TMouseReference &reference, int32_t x, int32_t y)
{
    if (reference.X == 0)
        reference.X = x;
    if (reference.Y == 0)
        reference.Y = y;
}

bool InputEndsShow(InputKind kind, bool isEscape, const ExitSettings &settings,
                   TMouseReference &reference, int32_t pointerX, int32_t pointerY)
{
    const bool mouseCounts = !settings.DisableMouse && !settings.FlashOwnsMouse;
    switch (kind) {
    case InputKind::KeyDown:
        return isEscape || !settings.DisableKeyPress;
    case InputKind::PointerMove: {
        if (!mouseCounts)
            return false;
        // Both coordinates are checked before they are combined, so a first move records X and Y
        // together.
        const bool movedX = coordinateMoved(reference.X, pointerX);
        const bool movedY = coordinateMoved(reference.Y, pointerY);
        return movedX || movedY;
    }
    case InputKind::ButtonDown:
        return mouseCounts;
    case InputKind::SystemKeyDown:
    case InputKind::KeyUp:
    case InputKind::Other:
        break;
    }
    return false;
}
