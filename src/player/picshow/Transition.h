#pragma once
// One run of a transition effect over raw 32-bit frames. Effects are grouped in a few
// parameterised families (TransitionTable.h says which style is which).
#include <QImage>

#include <cstdint>
#include <memory>

// The three frames of one render: all width x height, rows of exactly width pixels.
struct TFrameSet {
    const uint32_t *from; // the picture the transition leaves
    const uint32_t *to;   // the picture it leads to
    uint32_t *out;        // the frame being computed
    int width;
    int height;
};

// A transition prepared for one frame size. Whatever it precomputes (orders, masks) is built in
// the constructor, so the constructor runs where the frames are computed: on the worker thread.
class TTransition {
public:
    virtual ~TTransition() = default;
    // Computes the frame at progress t (0 = from, 1 = to). Must give exactly from at t = 0 and
    // exactly to at t = 1. Reads only from/to, writes only out.
    virtual void Render(const TFrameSet &frames, double t) = 0;
};

// The effect of a style (any int; see NormalizeStyle) for frames of width x height.
// Style 0 gives an effect that jumps straight to the new picture.
std::unique_ptr<TTransition> CreateTransition(int style, int width, int height);

// One frame of a style as an image: from and to are converted to Format_RGB32 and must have
// the same size. For tests, tools and benchmarks; the view uses CreateTransition directly.
QImage RenderTransitionFrame(int style, const QImage &from, const QImage &to, double t);
