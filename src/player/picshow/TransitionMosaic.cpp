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
    // Rounded division of channel sums by a pixel count n, through one multiplication: with
    // m = ceil(2^32 / n), (x * m) >> 32 is x / n rounded down for every x up to 2^32 / n, and a
    // sum of n channel values is at most 255 n. Larger counts, of a few big blocks, divide.
    class TDivider {
    public:
        explicit TDivider(uint32_t n)
            : n_(n), multiplier_(n == 0 || n > kMaxCount ? 0 : ((uint64_t(1) << 32) + n - 1) / n)
        {
        }
        uint32_t Average(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3) const
        {
            if (n_ == 0)
                return 0xFF000000u;
            return Channel(s0) | (Channel(s1) << 8) | (Channel(s2) << 16) | (Channel(s3) << 24);
        }

    private:
        // x < 256.5 n, and the rounding error x n / 2^32 must stay below 1 / n.
        static constexpr uint32_t kMaxCount = 4096;
        uint32_t Channel(uint64_t sum) const
        {
            const uint64_t x = sum + n_ / 2;
            return uint32_t(multiplier_ ? (x * multiplier_) >> 32 : x / n_);
        }
        uint64_t n_;
        uint64_t multiplier_;
    };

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
        colourFrom_.resize(nb);
        colourTo_.resize(nb);
        for (int y0 = 0; y0 < h;) {
            const int y1 = std::min(h, y0 == 0 && oy != 0 ? oy : y0 + block);
            if (mix < 256)
                AverageBlocks(f.from, w, y0, y1, block, colourFrom_.data());
            if (mix > 0)
                AverageBlocks(f.to, w, y0, y1, block, colourTo_.data());
            uint32_t *first = f.out + size_t(y0) * w;
            for (size_t b = 0; b < nb; ++b) {
                const uint32_t colour = mix == 0     ? colourFrom_[b]
                                        : mix == 256 ? colourTo_[b]
                                                     : pixelops::Lerp(colourFrom_[b], colourTo_[b], mix);
                for (int x = edges_[b]; x < edges_[b + 1]; ++x)
                    first[x] = colour;
            }
            for (int y = y0 + 1; y < y1; ++y)
                std::memcpy(f.out + size_t(y) * w, first, size_t(w) * 4);
            y0 = y1;
        }
    }

    // The average colour of every block in rows y0..y1. The rows are first added up per column,
    // two channels per 32-bit word (bytes 0 and 2, then 1 and 3; a block is at most 256 rows
    // high, so the 16-bit halves cannot overflow), in loops the compiler vectorises; then each
    // block adds up its columns once. With blocks of two or three pixels there are millions of
    // blocks in a 3840 x 2160 frame, so the per-block work is kept to a few integer operations.
    void AverageBlocks(const uint32_t *picture, int w, int y0, int y1, int block, uint32_t *colours)
    {
        columnRB_.resize(size_t(w));
        columnAG_.resize(size_t(w));
        uint32_t *rb = columnRB_.data(), *ag = columnAG_.data();
        const uint32_t *top = picture + size_t(y0) * w;
        for (int x = 0; x < w; ++x) {
            rb[x] = top[x] & 0x00FF00FFu;
            ag[x] = (top[x] >> 8) & 0x00FF00FFu;
        }
        for (int y = y0 + 1; y < y1; ++y) {
            const uint32_t *row = picture + size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = row[x];
                rb[x] += p & 0x00FF00FFu;
                ag[x] += (p >> 8) & 0x00FF00FFu;
            }
        }
        const int rows = y1 - y0;
        // Every block but the two at the row's ends has the same number of pixels.
        const uint32_t full = uint32_t(block * rows);
        const TDivider fullDivider(full);
        const size_t nb = edges_.size() - 1;
        if (full <= 256 && nb > 2) {
            // The blocks between the two at the ends: all `block` wide, their packed sums fit.
            for (size_t b = 1; b + 1 < nb; ++b) {
                const int x0 = edges_[b];
                uint32_t prb = 0, pag = 0;
                for (int x = x0; x < x0 + block; ++x) {
                    prb += rb[x];
                    pag += ag[x];
                }
                colours[b] = fullDivider.Average(prb & 0xFFFFu, pag & 0xFFFFu, prb >> 16, pag >> 16);
            }
            // What is left: the two end blocks.
            AverageBlock(rb, ag, 0, rows, full, fullDivider, colours);
            AverageBlock(rb, ag, nb - 1, rows, full, fullDivider, colours);
            return;
        }
        for (size_t b = 0; b < nb; ++b)
            AverageBlock(rb, ag, b, rows, full, fullDivider, colours);
    }

    // The average colour of block b from the column sums.
    void AverageBlock(const uint32_t *rb, const uint32_t *ag, size_t b, int rows, uint32_t full,
                      const TDivider &fullDivider, uint32_t *colours) const
    {
        const int x0 = edges_[b], x1 = edges_[b + 1];
        const uint32_t n = uint32_t((x1 - x0) * rows);
        if (n <= 257) {
            // Few enough pixels for the 16-bit halves: add the packed words as they are.
            uint32_t prb = 0, pag = 0;
            for (int x = x0; x < x1; ++x) {
                prb += rb[x];
                pag += ag[x];
            }
            const TDivider divider = n == full ? fullDivider : TDivider(n);
            colours[b] = divider.Average(prb & 0xFFFFu, pag & 0xFFFFu, prb >> 16, pag >> 16);
            return;
        }
        uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int x = x0; x < x1; ++x) {
            s0 += rb[x] & 0xFFFFu;
            s1 += ag[x] & 0xFFFFu;
            s2 += rb[x] >> 16;
            s3 += ag[x] >> 16;
        }
        colours[b] = (n == full ? fullDivider : TDivider(n)).Average(s0, s1, s2, s3);
    }

    int maxBlock_;
    std::vector<int> edges_;
    std::vector<uint32_t> colourFrom_, colourTo_;
    std::vector<uint32_t> columnRB_, columnAG_;
};

} // namespace

std::unique_ptr<TTransition> MakeMosaicTransition(const TTransitionInfo &info, int, int)
{
    return std::make_unique<TMosaic>(info);
}
