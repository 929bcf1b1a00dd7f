// Reveal family: every pixel gets an order value (its rank, 0..65535) once per run; a frame at
// progress t shows the new picture where the rank is below t, with an optional soft edge
// blended over `soft_` rank units. Wipes, doors, blinds, checkerboards, dissolves, shapes,
// clock and fan wipes, spirals, strips and dot patterns differ only in how the ranks are laid
// out, so they share one renderer that copies whole runs of settled pixels.
#include "media/image/PixelOps.h"
#include "player/picshow/TransitionFamilies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kChunk = 64; // pixels per run whose extreme ranks are kept

// Small deterministic generator, so that a style looks the same every time it runs.
struct TRandom {
    uint64_t s;
    explicit TRandom(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 16);
    }
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); } // [0, 1)
};

// atan2 to about 1e-4 rad, without branches so that rank loops vectorise; the exact library call
// per pixel would dominate the set-up time.
inline float FastAtan2(float y, float x)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mx = std::max(ax, ay), mn = std::min(ax, ay);
    const float a = mn / (mx > 0.0f ? mx : 1.0f);
    const float s = a * a;
    float r = ((-0.0464964749f * s + 0.15931422f) * s - 0.327622764f) * s * a + a;
    r = ay > ax ? 1.57079637f - r : r;
    r = x < 0 ? 3.14159274f - r : r;
    return y < 0 ? -r : r;
}

// v - floor(v) without a library call (floor is one on baseline x86-64); |v| < 2^31.
inline float Frac(float v)
{
    const float f = v - float(int(v));
    return f < 0 ? f + 1 : f;
}

// One rank buffer kept between runs: a fresh 4 MB allocation per transition would be served by
// new pages from the system each time, and touching those costs more than computing the ranks.
// Runs take it on whichever thread builds them and give it back on whichever frees them.
class TRankPool {
public:
    static std::vector<uint16_t> Take(size_t n)
    {
        std::vector<uint16_t> v;
        {
            std::lock_guard lock(mutex_);
            v.swap(spare_);
        }
        v.resize(n);
        return v;
    }
    static void Give(std::vector<uint16_t> &&v)
    {
        std::lock_guard lock(mutex_);
        if (v.capacity() > spare_.capacity())
            spare_.swap(v);
    }

private:
    static inline std::mutex mutex_;
    static inline std::vector<uint16_t> spare_;
};

class TReveal final : public TTransition {
public:
    TReveal(const TTransitionInfo &info, int width, int height);
    ~TReveal() override { TRankPool::Give(std::move(rank_)); }
    void Render(const TFrameSet &f, double t) override;

private:
    template <class Fn> void Fill(Fn rankOf);
    void SetSoftPixels(double pixels, double pixelsPerRankUnit);
    void Build(const TTransitionInfo &info);
    void BuildSpiral(bool outwards, int cellsAlongLongerEdge);
    void BuildDissolve(int block, uint64_t seed);

    int w_, h_;
    int chunksPerRow_;
    uint32_t soft_ = 0; // width of the blended edge in rank units; 0 = hard edge
    std::vector<uint16_t> rank_;
    std::vector<uint16_t> chunkMin_, chunkMax_;
};

TReveal::TReveal(const TTransitionInfo &info, int width, int height)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), chunksPerRow_((w_ + kChunk - 1) / kChunk),
      rank_(TRankPool::Take(size_t(w_) * size_t(h_)))
{
    Build(info);
    chunkMin_.assign(size_t(chunksPerRow_) * h_, 0xFFFF);
    chunkMax_.assign(size_t(chunksPerRow_) * h_, 0);
    for (int y = 0; y < h_; ++y) {
        const uint16_t *row = rank_.data() + size_t(y) * w_;
        for (int c = 0; c < chunksPerRow_; ++c) {
            const int x0 = c * kChunk, x1 = std::min(w_, x0 + kChunk);
            uint16_t lo = 0xFFFF, hi = 0;
            for (int x = x0; x < x1; ++x) {
                lo = std::min(lo, row[x]);
                hi = std::max(hi, row[x]);
            }
            chunkMin_[size_t(y) * chunksPerRow_ + c] = lo;
            chunkMax_[size_t(y) * chunksPerRow_ + c] = hi;
        }
    }
}

// Ranks from a function of the pixel centre giving values in [0, 1].
template <class Fn> void TReveal::Fill(Fn rankOf)
{
    for (int y = 0; y < h_; ++y) {
        uint16_t *row = rank_.data() + size_t(y) * w_;
        const float py = float(y) + 0.5f;
        for (int x = 0; x < w_; ++x) {
            // Clamped as a float: an integer clamp would keep the loop from vectorising.
            const float q = std::min(std::max(rankOf(float(x) + 0.5f, py) * 65536.0f, 0.0f), 65535.0f);
            row[x] = uint16_t(int(q));
        }
    }
}

// An edge `pixels` wide, where the rank grows by one unit over `pixelsPerRankUnit` pixels.
void TReveal::SetSoftPixels(double pixels, double pixelsPerRankUnit)
{
    if (pixelsPerRankUnit <= 0) {
        soft_ = 0;
        return;
    }
    soft_ = uint32_t(std::clamp(pixels / pixelsPerRankUnit * 65536.0, 0.0, 65535.0));
}

void TReveal::Build(const TTransitionInfo &info)
{
    const float W = float(w_), H = float(h_);
    const float cx = W / 2, cy = H / 2;
    const int a = info.a, b = info.b, c = info.c;
    switch (TRevealOrder(info.kind)) {
    case TRevealOrder::Linear:
    case TRevealOrder::SoftWipe: {
        const bool soft = TRevealOrder(info.kind) == TRevealOrder::SoftWipe;
        switch (a) {
        case 0: Fill([&](float x, float) { return x / W; }); break;
        case 1: Fill([&](float x, float) { return 1 - x / W; }); break;
        case 2: Fill([&](float, float y) { return y / H; }); break;
        case 3: Fill([&](float, float y) { return 1 - y / H; }); break;
        default: {
            const bool right = a == 5 || a == 7, bottom = a == 6 || a == 7;
            Fill([&](float x, float y) {
                const float u = right ? 1 - x / W : x / W, v = bottom ? 1 - y / H : y / H;
                return (u + v) / 2;
            });
        }
        }
        const double span = a < 2 ? W : a < 4 ? H : (W + H);
        if (soft)
            soft_ = 65536 * 3 / 10;
        else
            SetSoftPixels(6, span);
        break;
    }
    case TRevealOrder::Doors:
        if (a == 0 || a == 2)
            Fill([&](float x, float) {
                const float d = std::fabs(x - cx) / cx;
                return a == 0 ? d : 1 - d;
            });
        else
            Fill([&](float, float y) {
                const float d = std::fabs(y - cy) / cy;
                return a == 1 ? d : 1 - d;
            });
        SetSoftPixels(5, (a == 0 || a == 2) ? cx : cy);
        break;
    case TRevealOrder::Blinds: {
        const float band = (a == 0 ? H : W) / float(std::max<int>(b, 1));
        if (a == 0)
            Fill([&](float, float y) { return Frac(y / band); });
        else
            Fill([&](float x, float) { return Frac(x / band); });
        SetSoftPixels(2, band);
        break;
    }
    case TRevealOrder::DiagonalBlinds: {
        const float period = (W + H) / float(std::max<int>(b, 1));
        Fill([&](float x, float y) { return Frac((x + (a == 0 ? y : H - y)) / period); });
        SetSoftPixels(2, period);
        break;
    }
    case TRevealOrder::Checker: {
        const float cell = std::max(W, H) / float(std::max<int>(b, 1));
        if (a == 0)
            Fill([&](float x, float y) {
                const bool odd = int(y / cell) & 1;
                return Frac((x + (odd ? cell : 0)) / (2 * cell));
            });
        else
            Fill([&](float x, float y) {
                const bool odd = int(x / cell) & 1;
                return Frac((y + (odd ? cell : 0)) / (2 * cell));
            });
        SetSoftPixels(2, 2 * cell);
        break;
    }
    case TRevealOrder::Dissolve:
        BuildDissolve(std::max<int>(b, 1), uint64_t(b) * 7919);
        break;
    case TRevealOrder::Shape: {
        const bool shrink = c == 1;
        if (b == 0) {
            const float diag = std::sqrt(cx * cx + cy * cy);
            Fill([&](float x, float y) {
                const float dx = x - cx, dy = y - cy;
                const float u = std::fabs(dx) / cx, v = std::fabs(dy) / cy;
                float r;
                switch (a) {
                case 0: r = std::max(u, v); break;
                case 1: r = (u + v) / 2; break;
                case 2: r = std::sqrt(dx * dx + dy * dy) / diag; break;
                default: r = std::min(u, v); break;
                }
                return shrink ? 1 - r : r;
            });
            SetSoftPixels(4, a == 2 ? diag : std::max(cx, cy));
        } else {
            const bool right = b == 2 || b == 4, bottom = b == 3 || b == 4;
            const float diag = std::sqrt(W * W + H * H);
            Fill([&](float x, float y) {
                const float dx = right ? W - x : x, dy = bottom ? H - y : y;
                float r;
                switch (a) {
                case 0: r = std::max(dx / W, dy / H); break;
                case 1: r = (dx / W + dy / H) / 2; break;
                case 2: r = std::sqrt(dx * dx + dy * dy) / diag; break;
                default: r = std::min(dx / W, dy / H); break;
                }
                return shrink ? 1 - r : r;
            });
            SetSoftPixels(4, a == 2 ? diag : std::max(W, H));
        }
        break;
    }
    case TRevealOrder::Clock: {
        // Angle measured clockwise from the start hand; a = 0 twelve, 1 three, 2 six, 3 nine.
        const float start = float(a) * float(kPi) / 2;
        const bool ccw = b == 1;
        const float blades = float(std::max<int>(c, 1));
        // The direction as a factor rather than a branch, so that the loop vectorises.
        const float direction = ccw ? -1.0f : 1.0f;
        Fill([&](float x, float y) {
            const float th = (FastAtan2(x - cx, cy - y) - start) * direction; // 0 = up
            const float turn = Frac(th / float(2 * kPi));
            return Frac(turn * blades);
        });
        soft_ = uint32_t(65536 * 0.006 * blades);
        break;
    }
    case TRevealOrder::Fan: {
        // The pivot sits at the centre of an edge; the sweep covers half a turn from one side of
        // that edge to the other, or opens both ways from the middle.
        const bool open = b == 1;
        // The pivot's edge is chosen outside the loop, so that the loop vectorises.
        const auto fan = [&](auto angle) {
            Fill([&](float x, float y) {
                const float r = std::clamp(angle(x, y) / float(kPi), 0.0f, 1.0f);
                return open ? std::fabs(r - 0.5f) * 2 : r;
            });
        };
        switch (a) {
        case 0: fan([&](float x, float y) { return FastAtan2(y, cx - x); }); break;      // top
        case 1: fan([&](float x, float y) { return FastAtan2(H - y, cx - x); }); break;  // bottom
        case 2: fan([&](float x, float y) { return FastAtan2(x, cy - y); }); break;      // left
        default: fan([&](float x, float y) { return FastAtan2(W - x, cy - y); }); break; // right
        }
        soft_ = uint32_t(65536 * (open ? 0.012 : 0.006));
        break;
    }
    case TRevealOrder::Spiral:
        BuildSpiral(a == 1, std::max<int>(b, 1));
        break;
    case TRevealOrder::Strips: {
        // Strips start at random moments and run across the picture in 60% of the time.
        const int n = std::max<int>(b, 1);
        std::vector<float> delay(size_t(n) + 1);
        TRandom rnd(uint64_t(1000 + a * 31 + n));
        for (float &d : delay)
            d = float(rnd.Unit() * 0.4);
        const float along = a < 2 ? H : W, across = a < 2 ? W : H;
        Fill([&](float x, float y) {
            const float pos = a < 2 ? y : x, side = a < 2 ? x : y;
            const int strip = std::min(n - 1, int(side * float(n) / across));
            const float p = (a == 0 || a == 2) ? pos / along : 1 - pos / along;
            return delay[size_t(strip)] + 0.6f * p;
        });
        SetSoftPixels(4, along / 0.6);
        break;
    }
    case TRevealOrder::Dots: {
        const float cell = std::max(W, H) / float(std::max<int>(b, 1));
        const float half = cell / 2;
        const float ox = Frac(W / cell) * cell / 2, oy = Frac(H / cell) * cell / 2;
        Fill([&](float x, float y) {
            const float dx = Frac((x - ox) / cell) * cell - half;
            const float dy = Frac((y - oy) / cell) * cell - half;
            if (a == 0)
                return std::sqrt(dx * dx + dy * dy) / (half * 1.41421356f);
            return (std::fabs(dx) + std::fabs(dy)) / (2 * half);
        });
        SetSoftPixels(1.5, half);
        break;
    }
    }
}

void TReveal::BuildDissolve(int block, uint64_t seed)
{
    TRandom rnd(seed);
    const int bw = (w_ + block - 1) / block;
    std::vector<uint16_t> blockRank(static_cast<size_t>(bw));
    for (int y = 0; y < h_; ++y) {
        if (y % block == 0)
            for (uint16_t &r : blockRank)
                r = uint16_t(rnd.Next());
        uint16_t *row = rank_.data() + size_t(y) * w_;
        for (int x = 0; x < w_; ++x)
            row[x] = blockRank[size_t(x / block)];
    }
    soft_ = 0;
}

// Cells along a rectangular spiral from the top left corner, clockwise, inwards. Each cell fills
// along the spiral's direction there, so the spiral draws like a line.
void TReveal::BuildSpiral(bool outwards, int cellsAlongLongerEdge)
{
    const double cell = double(std::max(w_, h_)) / cellsAlongLongerEdge;
    const int cols = std::max(1, int(std::ceil(w_ / cell - 1e-9)));
    const int rows = std::max(1, int(std::ceil(h_ / cell - 1e-9)));
    const int n = cols * rows;
    std::vector<int> order(size_t(n), 0), dir(size_t(n), 0);
    int left = 0, top = 0, right = cols - 1, bottom = rows - 1, k = 0;
    while (left <= right && top <= bottom) {
        for (int x = left; x <= right; ++x, ++k)
            order[size_t(top * cols + x)] = k, dir[size_t(top * cols + x)] = 0;
        for (int y = top + 1; y <= bottom; ++y, ++k)
            order[size_t(y * cols + right)] = k, dir[size_t(y * cols + right)] = 1;
        if (top < bottom)
            for (int x = right - 1; x >= left; --x, ++k)
                order[size_t(bottom * cols + x)] = k, dir[size_t(bottom * cols + x)] = 2;
        if (left < right)
            for (int y = bottom - 1; y > top; --y, ++k)
                order[size_t(y * cols + left)] = k, dir[size_t(y * cols + left)] = 3;
        ++left, ++top, --right, --bottom;
    }
    const double cw = double(w_) / cols, ch = double(h_) / rows;
    for (int y = 0; y < h_; ++y) {
        const int cy = std::min(rows - 1, int(y / ch));
        const double fy = (y + 0.5) / ch - cy;
        uint16_t *row = rank_.data() + size_t(y) * w_;
        for (int x = 0; x < w_; ++x) {
            const int cx = std::min(cols - 1, int(x / cw));
            const double fx = (x + 0.5) / cw - cx;
            const size_t i = size_t(cy * cols + cx);
            double f; // progress inside the cell along the spiral's direction
            switch (dir[i]) {
            case 0: f = fx; break;
            case 1: f = fy; break;
            case 2: f = 1 - fx; break;
            default: f = 1 - fy; break;
            }
            double r = (order[i] + std::clamp(f, 0.0, 1.0)) / n;
            if (outwards)
                r = 1 - r;
            row[x] = uint16_t(std::clamp(int(r * 65536.0), 0, 65535));
        }
    }
    soft_ = uint32_t(std::min(65535.0, 65536.0 / n * 0.3));
}

// out = rank < T ? to : from over n pixels (the hard edge, and the dissolves' salt and pepper).
void SelectRun(uint32_t *out, const uint32_t *from, const uint32_t *to, const uint16_t *rank,
               int n, int64_t T)
{
    int x = 0;
#if defined(__SSE2__)
    if (T <= 65535) {
        // Unsigned 16-bit compare through the signed one: flip the top bits of both sides.
        const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
        const __m128i thr = _mm_xor_si128(_mm_set1_epi16(int16_t(uint16_t(T))), bias);
        for (; x + 8 <= n; x += 8) {
            const __m128i r = _mm_xor_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(rank + x)), bias);
            const __m128i take = _mm_cmplt_epi16(r, thr); // 0xFFFF where rank < T
            const __m128i lo = _mm_unpacklo_epi16(take, take), hi = _mm_unpackhi_epi16(take, take);
            const __m128i f0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
            const __m128i f1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x + 4));
            const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x));
            const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                             _mm_or_si128(_mm_and_si128(lo, t0), _mm_andnot_si128(lo, f0)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x + 4),
                             _mm_or_si128(_mm_and_si128(hi, t1), _mm_andnot_si128(hi, f1)));
        }
    }
#endif
    for (; x < n; ++x)
        out[x] = rank[x] < T ? to[x] : from[x];
}

void TReveal::Render(const TFrameSet &f, double t)
{
    if (f.width != w_ || f.height != h_) {
        std::memcpy(f.out, t >= 1 ? f.to : f.from, size_t(f.width) * size_t(f.height) * 4);
        return;
    }
    const int64_t soft = soft_;
    const int64_t T = std::llround(t * double(65536 + soft));
    const uint32_t inv = soft ? uint32_t((256u << 16) / soft) : 0;
    for (int y = 0; y < h_; ++y) {
        const size_t base = size_t(y) * w_;
        const uint16_t *rank = rank_.data() + base;
        const uint32_t *from = f.from + base, *to = f.to + base;
        uint32_t *out = f.out + base;
        const uint16_t *lo = chunkMin_.data() + size_t(y) * chunksPerRow_;
        const uint16_t *hi = chunkMax_.data() + size_t(y) * chunksPerRow_;
        for (int c = 0; c < chunksPerRow_; ++c) {
            const int x0 = c * kChunk, x1 = std::min(w_, x0 + kChunk);
            if (T <= lo[c]) {
                std::memcpy(out + x0, from + x0, size_t(x1 - x0) * 4);
            } else if (T - hi[c] > soft) {
                std::memcpy(out + x0, to + x0, size_t(x1 - x0) * 4);
            } else if (soft == 0) {
                SelectRun(out + x0, from + x0, to + x0, rank + x0, x1 - x0, T);
            } else {
                for (int x = x0; x < x1; ++x) {
                    const int64_t d = T - rank[x];
                    if (d <= 0)
                        out[x] = from[x];
                    else if (d >= soft)
                        out[x] = to[x];
                    else
                        out[x] = pixelops::Lerp(from[x], to[x], uint32_t((d * inv) >> 16));
                }
            }
        }
    }
}

} // namespace

std::unique_ptr<TTransition> MakeRevealTransition(const TTransitionInfo &info, int width,
                                                  int height)
{
    return std::make_unique<TReveal>(info, width, height);
}
