/*
 * Maps a style to a prepared effect and renders single frames. CreateTransition normalises the
 * style, looks up its table entry and hands it, with the frame size, to its family's factory.
 * RenderTransitionFrame rejects null or mismatched inputs, converts both ends to Format_RGB32,
 * builds an effect for their size and renders one frame at t clamped to 0..1.
 */
#include "player/picshow/Transition.h"

#include "player/picshow/TransitionFamilies.h"

#include <cstring>

namespace {

// Style 0: the new picture, whatever the progress.
class TInstant final : public TTransition {
public:
    void Render(const TFrameSet &f, double) override
    {
        // Four bytes per Format_RGB32 pixel; rows carry no padding, as TFrameSet requires.
        std::memcpy(f.out, f.to, size_t(f.width) * size_t(f.height) * 4);
    }
};

} // namespace

std::unique_ptr<TTransition> CreateTransition(int style, int width, int height)
{
    const TTransitionInfo &info = TransitionInfo(NormalizeStyle(style));
    switch (info.family) {
    case TFamily::Instant:
        break;
    case TFamily::Reveal:
        return MakeRevealTransition(info, width, height);
    case TFamily::Move:
        return MakeMoveTransition(info, width, height);
    case TFamily::Zoom:
        return MakeZoomTransition(info, width, height);
    case TFamily::Blend:
        return MakeBlendTransition(info, width, height);
    case TFamily::Mosaic:
        return MakeMosaicTransition(info, width, height);
    }
    // Reached by the Instant family, which breaks out of the switch, and by any family value the
    // switch does not list.
    return std::make_unique<TInstant>();
}

QImage RenderTransitionFrame(int style, const QImage &fromIn, const QImage &toIn, double t)
{
    if (fromIn.isNull() || fromIn.size() != toIn.size())
        return {};
    const QImage from = fromIn.convertToFormat(QImage::Format_RGB32);
    const QImage to = toIn.convertToFormat(QImage::Format_RGB32);
    QImage out(from.size(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    auto effect = CreateTransition(style, out.width(), out.height());
    // RGB32 rows are whole 32-bit words, so each row is exactly width pixels and the raw pointers
    // match TFrameSet.
    const TFrameSet frames{reinterpret_cast<const uint32_t *>(from.constBits()),
                           reinterpret_cast<const uint32_t *>(to.constBits()),
                           reinterpret_cast<uint32_t *>(out.bits()), out.width(), out.height()};
    effect->Render(frames, t < 0 ? 0 : t > 1 ? 1 : t);
    return out;
}
