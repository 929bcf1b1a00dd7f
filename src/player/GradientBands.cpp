#include "GradientBands.h"
#include <cstddef>

namespace {

// Trunc(((c2 - c1) / n) * i) with the division first, in extended precision as the colour steps
// of the original painter were computed, so that band edges and levels come out the same.
int32_t scaledStep(int32_t difference, int32_t n, int32_t i)
{
    const long double step = static_cast<long double>(difference) / static_cast<long double>(n);
    return static_cast<int32_t>(step * static_cast<long double>(i));
}

} // namespace

std::vector<GradientBand> GradientPasses(uint32_t beginColor, uint32_t endColor, int32_t extent)
{
    std::vector<GradientBand> passes;
    if (extent <= 0)
        return passes;
    const int32_t n = extent < 255 ? extent : 255;
    const int32_t r1 = beginColor & 0xFF, g1 = (beginColor >> 8) & 0xFF, b1 = (beginColor >> 16) & 0xFF;
    const int32_t r2 = endColor & 0xFF, g2 = (endColor >> 8) & 0xFF, b2 = (endColor >> 16) & 0xFF;
    passes.reserve(size_t(n) + 1);
    int32_t p = 0;
    for (int32_t i = 0; i <= n; ++i) {
        GradientBand band;
        band.R = uint8_t(r1 + scaledStep(r2 - r1, n, i));
        band.G = uint8_t(g1 + scaledStep(g2 - g1, n, i));
        band.B = uint8_t(b1 + scaledStep(b2 - b1, n, i));
        const int32_t q = scaledStep(extent, n, i);
        band.From = p;
        band.To = q;
        passes.push_back(band);
        p = q;
    }
    return passes;
}
