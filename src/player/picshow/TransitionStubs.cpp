// Families not written yet fall back to the cross-fade.
#include "player/picshow/TransitionFamilies.h"

namespace {
// Builds the same fields as the table's Cross-fade entry (family Blend, kind CrossFade, no
// parameters), so every stub below yields an ordinary cross-fade.
TTransitionInfo CrossFadeInfo()
{
    return {TFamily::Blend, uint8_t(TBlendKind::CrossFade), 0, 0, 0, "Cross-fade"};
}
} // namespace

// The info argument is ignored, so every Reveal style gets one cross-fade whatever its order or
// parameters; w and h are passed through unchanged.
std::unique_ptr<TTransition> MakeRevealTransition(const TTransitionInfo &, int w, int h)
{
    return MakeBlendTransition(CrossFadeInfo(), w, h);
}
std::unique_ptr<TTransition> MakeMoveTransition(const TTransitionInfo &, int w, int h)
{
    return MakeBlendTransition(CrossFadeInfo(), w, h);
}
std::unique_ptr<TTransition> MakeZoomTransition(const TTransitionInfo &, int w, int h)
{
    return MakeBlendTransition(CrossFadeInfo(), w, h);
}
std::unique_ptr<TTransition> MakeMosaicTransition(const TTransitionInfo &, int w, int h)
{
    return MakeBlendTransition(CrossFadeInfo(), w, h);
}
