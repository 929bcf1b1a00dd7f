#pragma once
// Which input ends the show. The window's input hook classifies each physical input once and asks
// these rules; they keep no window state of their own.
#include <cstdint>

enum class InputKind {
    KeyDown,
    SystemKeyDown, // Alt, F10 and any key held with Alt
    KeyUp,
    PointerMove,
    ButtonDown,    // left, right or middle
    Other,         // button up, double-click, wheel, extra buttons, characters
};

struct ExitSettings {
    bool DisableMouse = false;
    bool DisableKeyPress = false;
    bool FlashOwnsMouse = false; // a Flash item that takes the mouse is on screen
};

// The pointer position that moves are measured from. A coordinate stored as 0 counts as not yet
// recorded; the first move records it. Never reset during a run.
struct TMouseReference {
    int32_t X = 0;
    int32_t Y = 0;
};

extern TMouseReference MouseReference;

// Records a reference not yet recorded, coordinate by coordinate; a recorded one stays.
void RecordMouseReference(TMouseReference &reference, int32_t x, int32_t y);

// True when the input ends the show. For pointer moves, pointerX/pointerY are the pointer's
// current screen position (asked from the system, not taken from the event); reference may be
// updated.
bool InputEndsShow(InputKind kind, bool isEscape, const ExitSettings &settings,
                   TMouseReference &reference, int32_t pointerX, int32_t pointerY);
