// Mosaic family: the old picture breaks into ever larger blocks, the blocks change colour to the
// new picture's, and the new picture's blocks shrink back to pixels.
#include "media/image/PixelOps.h"
#include "player/picshow/TransitionFamilies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

class TMosaic final : public TTransition {
public:
    // Blocks stay within 256 pixels, which the two-channel sums in Accumulate rely on.
    explicit TMosaic(const TTransitionInfo &info) : maxBlock_(std::clamp<int>(info.a, 2, 256)) {}

    void Render(const TFrameSet &f, double t) override
    {
        // Block size: 1 at both ends, maxBlock_ in the middle; the colours cross over while the
        // blocks are largest.
        const double k = t < 0.5 ? t * 2 : (1 - t) * 2;
        const int block = 1 + int(std::lround((maxBlock_ - 1) * k * k));
        const double fadeFrom = 0.35, fadeTo = 0.65;
        const uint32_t mix =
            t <= fadeFrom ? 0
            : t >= fadeTo ? 256
                          : uint32_t(std::lround((t - fadeFrom) / (fadeTo - fadeFrom) * 256));
        if (block == 1) {
            std::memcpy(f.out, mix >= 128 ? f.to : f.from, size_t(f.width) * f.height * 4);
            return;
        }
        Pixelate(f, block, mix);
    }

private:
    // Each block gets the average of its pixels, mixed between the two pictures by mix (0..256).
    // The grid is centred so that the cut blocks at the edges are alike on both sides.
    void Pixelate(const TFrameSet &f, int block, uint32_t mix)
    {
        const int w = f.width, h = f.height;
        const int ox = (w % block) / 2, oy = (h % block) / 2;
        // Column boundaries of the blocks.
        edges_.clear();
        edges_.push_back(0);
        for (int x = ox == 0 ? block : ox; x < w; x += block)
            edges_.push_back(x);
        edges_.push_back(w);
        const size_t nb = edges_.size() - 1;
        sumFrom_.resize(nb * 4);
        sumTo_.resize(nb * 4);
        colour_.resize(nb);
        for (int y0 = 0; y0 < h;) {
            const int y1 = std::min(h, y0 == 0 && oy != 0 ? oy : y0 + block);
            std::fill(sumFrom_.begin(), sumFrom_.end(), 0);
            std::fill(sumTo_.begin(), sumTo_.end(), 0);
            if (mix < 256)
                SumBlockRow(f.from, w, y0, y1, sumFrom_);
            if (mix > 0)
                SumBlockRow(f.to, w, y0, y1, sumTo_);
            for (size_t b = 0; b < nb; ++b) {
                const uint64_t n = uint64_t(edges_[b + 1] - edges_[b]) * uint64_t(y1 - y0);
                const uint32_t a = Average(&sumFrom_[b * 4], n);
                const uint32_t c = Average(&sumTo_[b * 4], n);
                colour_[b] = pixelops::Lerp(a, c, mix);
            }
            uint32_t *first = f.out + size_t(y0) * w;
            for (size_t b = 0; b < nb; ++b)
                std::fill(first + edges_[b], first + edges_[b + 1], colour_[b]);
            for (int y = y0 + 1; y < y1; ++y)
                std::memcpy(f.out + size_t(y) * w, first, size_t(w) * 4);
            y0 = y1;
        }
    }

    // The channel sums of every block in rows y0..y1: the rows are first added up per column,
    // two channels per 32-bit word (bytes 0 and 2, then 1 and 3; a block is at most 256 rows
    // high, so the 16-bit halves cannot overflow), in loops the compiler vectorises; then each
    // block adds up its columns once.
    void SumBlockRow(const uint32_t *picture, int w, int y0, int y1, std::vector<uint64_t> &sum)
    {
        columnRB_.assign(size_t(w), 0);
        columnAG_.assign(size_t(w), 0);
        uint32_t *rb = columnRB_.data(), *ag = columnAG_.data();
        for (int y = y0; y < y1; ++y) {
            const uint32_t *row = picture + size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = row[x];
                rb[x] += p & 0x00FF00FFu;
                ag[x] += (p >> 8) & 0x00FF00FFu;
            }
        }
        const int rows = y1 - y0;
        for (size_t b = 0; b + 1 < edges_.size(); ++b) {
            const int x0 = edges_[b], x1 = edges_[b + 1];
            if ((x1 - x0) * rows <= 257) {
                // Few enough pixels for the 16-bit halves: add the packed words as they are.
                uint32_t prb = 0, pag = 0;
                for (int x = x0; x < x1; ++x) {
                    prb += rb[x];
                    pag += ag[x];
                }
                sum[b * 4] += prb & 0xFFFFu;
                sum[b * 4 + 1] += pag & 0xFFFFu;
                sum[b * 4 + 2] += prb >> 16;
                sum[b * 4 + 3] += pag >> 16;
                continue;
            }
            uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (int x = x0; x < x1; ++x) {
                s0 += rb[x] & 0xFFFFu;
                s1 += ag[x] & 0xFFFFu;
                s2 += rb[x] >> 16;
                s3 += ag[x] >> 16;
            }
            sum[b * 4] += s0;
            sum[b * 4 + 1] += s1;
            sum[b * 4 + 2] += s2;
            sum[b * 4 + 3] += s3;
        }
    }

    static uint32_t Average(const uint64_t *s, uint64_t n)
    {
        if (n == 0)
            return 0xFF000000u;
        // One reciprocal instead of four divisions: with blocks of a few pixels there are
        // millions of blocks per frame at 3840 x 2160.
        const double inverse = 1.0 / double(n);
        const auto avg = [&](int i) {
            return std::min<uint32_t>(255, uint32_t(double(s[i]) * inverse + 0.5));
        };
        return avg(0) | (avg(1) << 8) | (avg(2) << 16) | (avg(3) << 24);
    }

    int maxBlock_;
    std::vector<int> edges_;
    std::vector<uint64_t> sumFrom_, sumTo_;
    std::vector<uint32_t> colour_;
    std::vector<uint32_t> columnRB_, columnAG_;
};

} // namespace

std::unique_ptr<TTransition> MakeMosaicTransition(const TTransitionInfo &info, int, int)
{
    return std::make_unique<TMosaic>(info);
}
