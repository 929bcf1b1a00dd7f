#pragma once
// Where the caption label goes for each CaptionLocation value.
#include <cstdint>

enum class CaptionDock { Hidden, Top, Bottom, DesignPlace };
enum class CaptionAlign { Left, Centre, Right };

struct CaptionPlace {
    CaptionDock Dock;
    CaptionAlign Align;
    bool operator==(const CaptionPlace &) const = default;
};

// 0 hidden; 1..3 along the top, 4..6 along the bottom (left, middle, right); any other value
// leaves the label at its design place, 232 pixels from the left and 8 from the top.
CaptionPlace CaptionPlaceFor(uint8_t captionLocation);

constexpr int kCaptionDesignLeft = 232;
constexpr int kCaptionDesignTop = 8;
