// Blend family: cross-fade and fades through black or white.
#include "media/image/PixelOps.h"
#include "player/picshow/TransitionFamilies.h"

#include <cmath>

namespace {

uint32_t Weight(double t) // 0..256
{
    return uint32_t(std::lround(t * 256.0));
}

class TBlend final : public TTransition {
public:
    explicit TBlend(TBlendKind kind) : kind_(kind) {}

    void Render(const TFrameSet &f, double t) override
    {
        const size_t n = size_t(f.width) * size_t(f.height);
        if (kind_ == TBlendKind::CrossFade) {
            pixelops::LerpRow(f.out, f.from, f.to, n, Weight(t));
            return;
        }
        // First half: the old picture goes to the colour; second half: the new one comes from it.
        const bool second = t >= 0.5;
        const uint32_t *src = second ? f.to : f.from;
        const uint32_t level = Weight(second ? 2 * t - 1 : 1 - 2 * t);
        if (kind_ == TBlendKind::ThroughBlack)
            pixelops::ScaleRowOpaque(f.out, src, n, level);
        else
            pixelops::LerpRowToColour(f.out, src, n, 0xFFFFFFFFu, 256 - level);
    }

private:
    TBlendKind kind_;
};

} // namespace

std::unique_ptr<TTransition> MakeBlendTransition(const TTransitionInfo &info, int, int)
{
    return std::make_unique<TBlend>(TBlendKind(info.kind));
}
