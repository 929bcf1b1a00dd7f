// Zoom family: one picture drawn scaled (bilinear) into a moving rectangle over the other:
// zoom in from the centre or a corner, zoom out into one, stretch from an edge, and squeeze,
// where the new picture stretches in while the old one is pressed towards the far edge.
#include "media/image/PixelOps.h"
#include "player/picshow/TransitionFamilies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct TRectF {
    double x0, y0, x1, y1;
};

class TZoom final : public TTransition {
public:
    explicit TZoom(const TTransitionInfo &info) : info_(info) {}

    void Render(const TFrameSet &f, double t) override
    {
        const double w = f.width, h = f.height;
        const size_t bytes = size_t(f.width) * size_t(f.height) * 4;
        const int a = info_.a;
        switch (TZoomKind(info_.kind)) {
        case TZoomKind::ZoomIn:
            std::memcpy(f.out, f.from, bytes);
            Draw(f, f.to, Around(a, w, h, t));
            break;
        case TZoomKind::ZoomOut:
            std::memcpy(f.out, f.to, bytes);
            Draw(f, f.from, Around(a, w, h, 1 - t));
            break;
        case TZoomKind::Stretch:
            std::memcpy(f.out, f.from, bytes);
            Draw(f, f.to, FromEdge(a, w, h, t));
            break;
        case TZoomKind::Squeeze: {
            const TRectF in = FromEdge(a, w, h, t);
            const TRectF rest = a < 2 ? TRectF{in.x1, 0, w, h} : TRectF{0, in.y1, w, h};
            Draw(f, f.from, rest);
            Draw(f, f.to, in);
            break;
        }
        }
    }

private:
    // The frame scaled by s towards the centre (origin 0) or a corner (1 TL, 2 TR, 3 BL, 4 BR).
    static TRectF Around(int origin, double w, double h, double s)
    {
        const double sw = w * s, sh = h * s;
        switch (origin) {
        case 1: return {0, 0, sw, sh};
        case 2: return {w - sw, 0, w, sh};
        case 3: return {0, h - sh, sw, h};
        case 4: return {w - sw, h - sh, w, h};
        default: return {(w - sw) / 2, (h - sh) / 2, (w + sw) / 2, (h + sh) / 2};
        }
    }

    // The part t of the frame next to edge a (0 left, 1 right, 2 top, 3 bottom).
    static TRectF FromEdge(int edge, double w, double h, double t)
    {
        switch (edge) {
        case 1: return {w - w * t, 0, w, h};
        case 2: return {0, 0, w, h * t};
        case 3: return {0, h - h * t, w, h};
        default: return {0, 0, w * t, h};
        }
    }

    // Draws the whole of src stretched over r: pixels whose centres lie inside r, each sampled
    // bilinearly at the matching source point. The full frame is a plain copy.
    void Draw(const TFrameSet &f, const uint32_t *src, TRectF r)
    {
        const int w = f.width, h = f.height;
        const int xb = std::max(0, int(std::ceil(r.x0 - 0.5)));
        const int xe = std::min(w, int(std::ceil(r.x1 - 0.5)));
        const int yb = std::max(0, int(std::ceil(r.y0 - 0.5)));
        const int ye = std::min(h, int(std::ceil(r.y1 - 0.5)));
        if (xb >= xe || yb >= ye || r.x1 - r.x0 <= 0 || r.y1 - r.y0 <= 0)
            return;
        if (xb == 0 && yb == 0 && xe == w && ye == h && std::fabs(r.x1 - r.x0 - w) < 1e-9 &&
            std::fabs(r.y1 - r.y0 - h) < 1e-9) {
            std::memcpy(f.out, src, size_t(w) * size_t(h) * 4);
            return;
        }
        const double sx = w / (r.x1 - r.x0), sy = h / (r.y1 - r.y0);
        xi0_.resize(size_t(xe - xb));
        xi1_.resize(size_t(xe - xb));
        xw_.resize(size_t(xe - xb));
        for (int x = xb; x < xe; ++x) {
            double s = std::clamp((x + 0.5 - r.x0) * sx - 0.5, 0.0, double(w - 1));
            const int i = int(s);
            const size_t k = size_t(x - xb);
            xi0_[k] = i;
            xi1_[k] = std::min(i + 1, w - 1);
            xw_[k] = uint32_t((s - i) * 256.0);
        }
        blended_.resize(size_t(w));
        for (int y = yb; y < ye; ++y) {
            const double s = std::clamp((y + 0.5 - r.y0) * sy - 0.5, 0.0, double(h - 1));
            const int i = int(s);
            const uint32_t wy = uint32_t((s - i) * 256.0);
            const uint32_t *r0 = src + size_t(i) * w;
            const uint32_t *row = r0;
            if (wy != 0 && i + 1 < h) {
                // Only the source columns this row samples need blending.
                const int c0 = xi0_.front(), c1 = xi1_.back() + 1;
                pixelops::LerpRow(blended_.data() + c0, r0 + c0, r0 + w + c0, size_t(c1 - c0), wy);
                row = blended_.data();
            }
            uint32_t *out = f.out + size_t(y) * w;
            for (int x = xb; x < xe; ++x) {
                const size_t k = size_t(x - xb);
                out[x] = pixelops::Lerp(row[xi0_[k]], row[xi1_[k]], xw_[k]);
            }
        }
    }

    TTransitionInfo info_;
    std::vector<int> xi0_, xi1_;
    std::vector<uint32_t> xw_;
    std::vector<uint32_t> blended_;
};

} // namespace

std::unique_ptr<TTransition> MakeZoomTransition(const TTransitionInfo &info, int, int)
{
    return std::make_unique<TZoom>(info);
}
