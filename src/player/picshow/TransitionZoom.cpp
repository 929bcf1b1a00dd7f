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
        const int a = info_.a;
        switch (TZoomKind(info_.kind)) {
        case TZoomKind::ZoomIn:
            Around(a, w, h, t, f, f.from, f.to);
            break;
        case TZoomKind::ZoomOut:
            Around(a, w, h, 1 - t, f, f.to, f.from);
            break;
        case TZoomKind::Stretch: {
            const TRectF r = FromEdge(a, w, h, t);
            CopyOutside(f, f.from, Covered(f, r));
            Draw(f, f.to, r);
            break;
        }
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
    struct TSpan {
        int xb, xe, yb, ye; // the pixels Draw writes, half-open
    };

    // The pixels whose centres lie inside r, clipped to the frame.
    static TSpan Covered(const TFrameSet &f, TRectF r)
    {
        TSpan s{std::max(0, int(std::ceil(r.x0 - 0.5))), std::min(f.width, int(std::ceil(r.x1 - 0.5))),
                std::max(0, int(std::ceil(r.y0 - 0.5))), std::min(f.height, int(std::ceil(r.y1 - 0.5)))};
        if (s.xb >= s.xe || s.yb >= s.ye || r.x1 - r.x0 <= 0 || r.y1 - r.y0 <= 0)
            s = {0, 0, 0, 0};
        return s;
    }

    // Copies the background picture everywhere but the span the scaled picture covers, so that
    // no pixel is written twice.
    static void CopyOutside(const TFrameSet &f, const uint32_t *back, TSpan s)
    {
        const size_t w = size_t(f.width);
        if (s.xb >= s.xe || s.yb >= s.ye) {
            std::memcpy(f.out, back, w * size_t(f.height) * 4);
            return;
        }
        std::memcpy(f.out, back, w * size_t(s.yb) * 4);
        for (int y = s.yb; y < s.ye; ++y) {
            const size_t row = size_t(y) * w;
            std::memcpy(f.out + row, back + row, size_t(s.xb) * 4);
            std::memcpy(f.out + row + s.xe, back + row + s.xe, (w - size_t(s.xe)) * 4);
        }
        const size_t tail = size_t(s.ye) * w;
        std::memcpy(f.out + tail, back + tail, (size_t(f.height) - size_t(s.ye)) * w * 4);
    }

    void Around(int origin, double w, double h, double scale, const TFrameSet &f,
                const uint32_t *back, const uint32_t *front)
    {
        const TRectF r = Around(origin, w, h, scale);
        CopyOutside(f, back, Covered(f, r));
        Draw(f, front, r);
    }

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
        const TSpan span = Covered(f, r);
        const int xb = span.xb, xe = span.xe, yb = span.yb, ye = span.ye;
        if (xb >= xe || yb >= ye)
            return;
        if (xb == 0 && yb == 0 && xe == w && ye == h && std::fabs(r.x1 - r.x0 - w) < 1e-9 &&
            std::fabs(r.y1 - r.y0 - h) < 1e-9) {
            std::memcpy(f.out, src, size_t(w) * size_t(h) * 4);
            return;
        }
        const double sx = w / (r.x1 - r.x0), sy = h / (r.y1 - r.y0);
        const size_t n = size_t(xe - xb);
        xi0_.resize(n);
        xi1_.resize(n);
        xw_.resize(n);
        bool identity = true; // each column maps onto the same source column, unweighted
        for (int x = xb; x < xe; ++x) {
            double s = std::clamp((x + 0.5 - r.x0) * sx - 0.5, 0.0, double(w - 1));
            const int i = int(s);
            const size_t k = size_t(x - xb);
            xi0_[k] = i;
            xi1_[k] = std::min(i + 1, w - 1);
            xw_[k] = uint32_t((s - i) * 256.0);
            identity = identity && i == x && xw_[k] == 0;
        }
        const int c0 = xi0_.front(), c1 = xi1_.back() + 1;
        // Shrinking a lot: blending whole source rows first would touch far more pixels than
        // the frame gets; sample the four neighbours of each pixel instead.
        const bool fourTaps = size_t(c1 - c0) > 2 * n;
        blended_.resize(size_t(w));
        for (int y = yb; y < ye; ++y) {
            const double s = std::clamp((y + 0.5 - r.y0) * sy - 0.5, 0.0, double(h - 1));
            const int i = int(s);
            const uint32_t wy = i + 1 < h ? uint32_t((s - i) * 256.0) : 0;
            const uint32_t *r0 = src + size_t(i) * w;
            uint32_t *out = f.out + size_t(y) * w;
            if (identity) {
                if (wy == 0)
                    std::memcpy(out + xb, r0 + xb, n * 4);
                else
                    pixelops::LerpRow(out + xb, r0 + xb, r0 + w + xb, n, wy);
                continue;
            }
            if (wy != 0 && fourTaps) {
                const uint32_t *r1 = r0 + w;
                for (size_t k = 0; k < n; ++k)
                    out[xb + int(k)] = pixelops::Lerp(pixelops::Lerp(r0[xi0_[k]], r0[xi1_[k]], xw_[k]),
                                                      pixelops::Lerp(r1[xi0_[k]], r1[xi1_[k]], xw_[k]),
                                                      wy);
                continue;
            }
            const uint32_t *row = r0;
            if (wy != 0) {
                // Only the source columns this row samples need blending.
                pixelops::LerpRow(blended_.data() + c0, r0 + c0, r0 + w + c0, size_t(c1 - c0), wy);
                row = blended_.data();
            }
            GatherRow(out + xb, row, n);
        }
    }

    // out[k] = the source row sampled between columns xi0_[k] and xi1_[k] with weight xw_[k].
    void GatherRow(uint32_t *out, const uint32_t *row, size_t n) const
    {
        size_t k = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i full = _mm_set1_epi16(256);
        for (; k + 4 <= n; k += 4) {
            const __m128i a = _mm_set_epi32(int(row[xi0_[k + 3]]), int(row[xi0_[k + 2]]),
                                            int(row[xi0_[k + 1]]), int(row[xi0_[k]]));
            const __m128i b = _mm_set_epi32(int(row[xi1_[k + 3]]), int(row[xi1_[k + 2]]),
                                            int(row[xi1_[k + 1]]), int(row[xi1_[k]]));
            // Each pixel's weight in all four of its 16-bit lanes.
            const __m128i wl = _mm_set_epi16(short(xw_[k + 1]), short(xw_[k + 1]), short(xw_[k + 1]),
                                             short(xw_[k + 1]), short(xw_[k]), short(xw_[k]),
                                             short(xw_[k]), short(xw_[k]));
            const __m128i wh = _mm_set_epi16(short(xw_[k + 3]), short(xw_[k + 3]), short(xw_[k + 3]),
                                             short(xw_[k + 3]), short(xw_[k + 2]), short(xw_[k + 2]),
                                             short(xw_[k + 2]), short(xw_[k + 2]));
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(full, wl)),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wl));
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(full, wh)),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wh));
            lo = _mm_srli_epi16(lo, 8);
            hi = _mm_srli_epi16(hi, 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; k < n; ++k)
            out[k] = pixelops::Lerp(row[xi0_[k]], row[xi1_[k]], xw_[k]);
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
