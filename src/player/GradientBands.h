#pragma once
// The colour bands of a backdrop gradient: at most 256 passes whatever the extent.
#include <cstdint>
#include <vector>

struct GradientBand {
    int32_t From = 0; // distance from the starting edge where the band starts (inclusive)
    int32_t To = 0;   // where it ends (exclusive); a band with From == To covers From - 1
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const GradientBand &) const = default;
};

// Passes 0..N of a gradient over extent lines from begin to end (colours 0x00BBGGRR), N being
// the extent capped at 255. Pass 0 is the band (0, 0), which lies just outside the area. An
// extent of 0 or less gives no band.
std::vector<GradientBand> GradientPasses(uint32_t beginColor, uint32_t endColor, int32_t extent);
