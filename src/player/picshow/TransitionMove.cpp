// Move family: the pictures keep their pixels and only change place. Slide in (the new picture
// moves over the old one), uncover (the old one moves away), push (both move), split (the old
// picture's halves part) and comb (teeth of the new picture come from opposite sides).
#include "player/picshow/TransitionFamilies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct TClip {
    int left, top, right, bottom; // half-open
};

// Copies src, shifted by (dx, dy), into out wherever it lands inside clip.
void Blit(const TFrameSet &f, const uint32_t *src, int dx, int dy, TClip clip)
{
    const int left = std::max({clip.left, dx, 0});
    const int right = std::min({clip.right, dx + f.width, f.width});
    const int top = std::max({clip.top, dy, 0});
    const int bottom = std::min({clip.bottom, dy + f.height, f.height});
    if (left >= right || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y)
        std::memcpy(f.out + size_t(y) * f.width + left,
                    src + size_t(y - dy) * f.width + (left - dx), size_t(right - left) * 4);
}

// Offsets of a picture entering from edge or corner `from` (0 left, 1 right, 2 top, 3 bottom,
// 4 TL, 5 TR, 6 BL, 7 BR) after moving p of the width and q of the height.
void EnterOffset(int from, int w, int h, int p, int q, int *dx, int *dy)
{
    const bool left = from == 0 || from == 4 || from == 6;
    const bool right = from == 1 || from == 5 || from == 7;
    const bool top = from == 2 || from == 4 || from == 5;
    const bool bottom = from == 3 || from == 6 || from == 7;
    *dx = left ? p - w : right ? w - p : 0;
    *dy = top ? q - h : bottom ? h - q : 0;
}

class TMove final : public TTransition {
public:
    explicit TMove(const TTransitionInfo &info) : info_(info) {}

    void Render(const TFrameSet &f, double t) override
    {
        const int w = f.width, h = f.height;
        const TClip all{0, 0, w, h};
        const int p = int(std::lround(t * w)), q = int(std::lround(t * h));
        const int a = info_.a;
        int dx = 0, dy = 0;
        switch (TMoveKind(info_.kind)) {
        case TMoveKind::SlideIn:
            Blit(f, f.from, 0, 0, all);
            EnterOffset(a, w, h, p, q, &dx, &dy);
            Blit(f, f.to, dx, dy, all);
            break;
        case TMoveKind::Uncover:
            Blit(f, f.to, 0, 0, all);
            // Leaving towards an edge is entering from it, run backwards.
            EnterOffset(a, w, h, w - p, h - q, &dx, &dy);
            Blit(f, f.from, dx, dy, all);
            break;
        case TMoveKind::Push: {
            EnterOffset(a, w, h, p, q, &dx, &dy);
            const int ox = a == 0 ? p : a == 1 ? -p : 0;
            const int oy = a == 2 ? q : a == 3 ? -q : 0;
            Blit(f, f.from, ox, oy, all);
            Blit(f, f.to, dx, dy, all);
            break;
        }
        case TMoveKind::Split:
            Blit(f, f.to, 0, 0, all);
            if (a == 0) {
                const int half = w / 2, s = int(std::lround(t * (w - half)));
                Blit(f, f.from, -s, 0, TClip{0, 0, half - s, h});
                Blit(f, f.from, s, 0, TClip{half + s, 0, w, h});
            } else {
                const int half = h / 2, s = int(std::lround(t * (h - half)));
                Blit(f, f.from, 0, -s, TClip{0, 0, w, half - s});
                Blit(f, f.from, 0, s, TClip{0, half + s, w, h});
            }
            break;
        case TMoveKind::Comb: {
            const int teeth = std::max<int>(info_.b, 1);
            Blit(f, f.from, 0, 0, all);
            const int across = a == 0 ? h : w;
            for (int k = 0; k < teeth; ++k) {
                const int b0 = int(int64_t(across) * k / teeth);
                const int b1 = int(int64_t(across) * (k + 1) / teeth);
                if (a == 0)
                    Blit(f, f.to, (k & 1) ? w - p : p - w, 0, TClip{0, b0, w, b1});
                else
                    Blit(f, f.to, 0, (k & 1) ? h - q : q - h, TClip{b0, 0, b1, h});
            }
            break;
        }
        }
    }

private:
    TTransitionInfo info_;
};

} // namespace

std::unique_ptr<TTransition> MakeMoveTransition(const TTransitionInfo &info, int, int)
{
    return std::make_unique<TMove>(info);
}
