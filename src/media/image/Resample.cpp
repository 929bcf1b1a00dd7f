#include "media/image/Resample.h"

#include "media/image/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool Is32Bit(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ||
           f == QImage::Format_ARGB32;
}

// The source in a format whose pixels can be interpolated byte by byte.
QImage Working32(const QImage &src)
{
    if (src.format() == QImage::Format_RGB32 ||
        src.format() == QImage::Format_ARGB32_Premultiplied)
        return src;
    return src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
}

// One 2x2 box-filter step; an axis that is not halved keeps its size. Odd sizes round up, the
// last column or row being averaged with itself.
QImage Halve(const QImage &src, bool halveX, bool halveY)
{
    const int sw = src.width(), sh = src.height();
    const int dw = halveX ? (sw + 1) / 2 : sw;
    const int dh = halveY ? (sh + 1) / 2 : sh;
    QImage dst(dw, dh, src.format());
    if (dst.isNull())
        return dst;
    for (int y = 0; y < dh; ++y) {
        const int y0 = halveY ? 2 * y : y;
        const int y1 = halveY ? std::min(y0 + 1, sh - 1) : y0;
        const auto *r0 = reinterpret_cast<const uint32_t *>(src.constScanLine(y0));
        const auto *r1 = reinterpret_cast<const uint32_t *>(src.constScanLine(y1));
        auto *out = reinterpret_cast<uint32_t *>(dst.scanLine(y));
        if (halveX) {
            for (int x = 0; x < dw; ++x) {
                const int x0 = 2 * x, x1 = std::min(x0 + 1, sw - 1);
                out[x] = pixelops::Average4(r0[x0], r0[x1], r1[x0], r1[x1]);
            }
        } else {
            for (int x = 0; x < dw; ++x)
                out[x] = pixelops::Average4(r0[x], r0[x], r1[x], r1[x]);
        }
    }
    return dst;
}

// Source positions of one axis: destination pixel d samples between i0[d] and i1[d] with
// weight w[d] (0..256) on i1. Pixel centres are aligned: s = (d + 0.5) * n / m - 0.5.
struct Axis {
    std::vector<int> i0, i1;
    std::vector<uint32_t> w;
};

Axis MakeAxis(int srcLen, int dstLen)
{
    Axis a;
    a.i0.resize(dstLen);
    a.i1.resize(dstLen);
    a.w.resize(dstLen);
    const double scale = double(srcLen) / double(dstLen);
    for (int d = 0; d < dstLen; ++d) {
        double s = (d + 0.5) * scale - 0.5;
        if (s < 0)
            s = 0;
        int i = int(s);
        uint32_t w = uint32_t(std::lround((s - i) * 256.0));
        if (w >= 256) {
            ++i;
            w = 0;
        }
        if (i >= srcLen - 1) {
            i = srcLen - 1;
            w = 0;
        }
        a.i0[d] = i;
        a.i1[d] = std::min(i + 1, srcLen - 1);
        a.w[d] = w;
    }
    return a;
}

// Raw rows of the two pictures, taken once on the calling thread so that the helper thread
// never calls QImage members (scanLine would touch the image's shared bookkeeping).
struct Rows {
    const uchar *src;
    qsizetype srcStride;
    int sw;
    uchar *dst;
    qsizetype dstStride;
    int dw;
};

void BilinearRows(const Rows &r, const Axis &ax, const Axis &ay, int yBegin, int yEnd)
{
    const int sw = r.sw, dw = r.dw;
    std::vector<uint32_t> blended(size_t(sw) + 4);
    const int *xi0 = ax.i0.data();
    const int *xi1 = ax.i1.data();
    const uint32_t *xw = ax.w.data();
    for (int y = yBegin; y < yEnd; ++y) {
        const auto *r0 = reinterpret_cast<const uint32_t *>(r.src + r.srcStride * ay.i0[y]);
        const uint32_t *row = r0;
        if (ay.w[y] != 0) {
            const auto *r1 = reinterpret_cast<const uint32_t *>(r.src + r.srcStride * ay.i1[y]);
            pixelops::LerpRow(blended.data(), r0, r1, size_t(sw), ay.w[y]);
            row = blended.data();
        }
        auto *out = reinterpret_cast<uint32_t *>(r.dst + r.dstStride * y);
        if (sw == dw) {
            std::memcpy(out, row, size_t(dw) * 4);
            continue;
        }
        for (int x = 0; x < dw; ++x)
            out[x] = pixelops::Lerp(row[xi0[x]], row[xi1[x]], xw[x]);
    }
}

} // namespace

QImage ResampleImage(const QImage &source, QSize target)
{
    if (source.isNull() || target.isEmpty())
        return {};
    QImage src = Working32(source);
    if (src.isNull())
        return {};
    if (src.size() == target)
        return src;

    // Box-filter halving while the picture is at least twice the target along an axis.
    while (src.width() >= 2 * target.width() || src.height() >= 2 * target.height()) {
        src = Halve(src, src.width() >= 2 * target.width(), src.height() >= 2 * target.height());
        if (src.isNull())
            return {};
    }
    if (src.size() == target)
        return src;

    QImage dst(target, src.format());
    if (dst.isNull())
        return {};
    const Rows rows{src.constBits(), src.bytesPerLine(), src.width(),
                    dst.bits(),      dst.bytesPerLine(), dst.width()};
    const Axis ax = MakeAxis(src.width(), target.width());
    const Axis ay = MakeAxis(src.height(), target.height());
    const int h = target.height();
    if (int64_t(target.width()) * h >= 512 * 512 && h >= 2) {
        // The lower half on a helper thread, joined before returning; each thread writes only
        // its own rows of dst.
        const int mid = h / 2;
        std::thread helper([&] { BilinearRows(rows, ax, ay, mid, h); });
        BilinearRows(rows, ax, ay, 0, mid);
        helper.join();
    } else {
        BilinearRows(rows, ax, ay, 0, h);
    }
    return dst;
}

void TileImage(QImage &dest, const QImage &tileIn)
{
    if (dest.isNull() || tileIn.isNull() || !Is32Bit(dest.format()))
        return;
    const QImage tile =
        tileIn.format() == dest.format() ? tileIn : tileIn.convertToFormat(dest.format());
    const int dw = dest.width(), dh = dest.height(), tw = tile.width(), th = tile.height();
    for (int y = 0; y < dh; ++y) {
        auto *out = reinterpret_cast<uint32_t *>(dest.scanLine(y));
        if (y >= th) {
            // Rows below the first band repeat a row already laid out.
            std::memcpy(out, dest.constScanLine(y - th), size_t(dw) * 4);
            continue;
        }
        const auto *in = reinterpret_cast<const uint32_t *>(tile.constScanLine(y));
        for (int x = 0; x < dw; x += tw)
            std::memcpy(out + x, in, size_t(std::min(tw, dw - x)) * 4);
    }
}

void PlaceImage(QImage &dest, const QImage &srcIn, int x, int y)
{
    if (dest.isNull() || srcIn.isNull() || !Is32Bit(dest.format()))
        return;
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + srcIn.width(), dest.width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + srcIn.height(), dest.height());
    if (left >= right || top >= bottom)
        return;
    const QImage src =
        srcIn.format() == dest.format() ? srcIn : srcIn.convertToFormat(dest.format());
    const size_t bytes = size_t(right - left) * 4;
    for (int64_t row = top; row < bottom; ++row) {
        auto *out = reinterpret_cast<uint32_t *>(dest.scanLine(int(row))) + left;
        const auto *in = reinterpret_cast<const uint32_t *>(src.constScanLine(int(row - y))) +
                         (left - x);
        std::memcpy(out, in, bytes);
    }
}
