/*
 * Draws a parsed metafile picture on a white canvas by replaying its command list through a
 * QPainter, and returns the result as Format_RGB32. RenderMetafile checks the canvas against the
 * size and memory limits and charges its pixels to the work budget. It then hands the canvas to a
 * TRenderer, whose Run charges per record and per command and sends each command to the matching
 * Draw overload. Each overload charges the area it may paint, cut to the current clip, before
 * painting. Bitmaps are decoded the first time they are used, cached by index, and taken from a
 * memory allowance shared with the canvas; a spent budget or memory overrun makes the whole
 * picture null.
 */
#include "media/image/MetafileRenderer.h"

#include "media/image/DibImage.h"
#include "media/image/ImageLimits.h"
#include "media/image/WorkBudget.h"
#include "media/image/metafile/Dib.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

using namespace metafile;

namespace {

// Bitmaps of one picture larger than this are left out.
constexpr int64_t kMaxBitmapPixels = 16 << 20;
// What a record and a drawing call cost beyond the pixels they touch.
constexpr int64_t kUnitsPerRecord = 16;
constexpr int64_t kUnitsPerCommand = 64;

// The argument is packed as 0xAARRGGBB, so 0xFF808080 gives an opaque mid grey.
QColor Colour(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

// Used once per picture: the painter stays active on the canvas for the renderer's whole lifetime.
class TRenderer {
public:
    TRenderer(const TPicture &pic, QImage &canvas, TWorkBudget &budget)
        : pic_(pic), p_(&canvas), budget_(budget)
    {
        // With no clip set, this is the area Charge cuts boxes to, so geometry off the canvas
        // costs nothing.
        bounds_ = QRectF(0, 0, canvas.width(), canvas.height());
        // Decoded bitmaps share the picture's memory budget with the canvas and the bitmap
        // data the reader copied out of the file.
        memoryLeft_ = kPictureMemoryBudget - int64_t(canvas.sizeInBytes());
        for (const TBitmapData &b : pic.bitmaps)
            memoryLeft_ -= int64_t(b.info.size() + b.bits.size());
        // Both vectors are indexed by bitmap number, so Bitmap can check its index against
        // cache_.size().
        cache_.resize(pic.bitmaps.size());
        tried_.assign(pic.bitmaps.size(), false);
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setRenderHint(QPainter::TextAntialiasing);
        p_.setRenderHint(QPainter::SmoothPixmapTransform);
    }

    // False when the picture could not be drawn within its work or memory budget.
    bool Run()
    {
        // Every record read is charged up front, including records that produced no command.
        if (!budget_.Charge(int64_t(pic_.recordsRead) * kUnitsPerRecord))
            return false;
        for (const TCommand &c : pic_.commands) {
            if (!budget_.Charge(kUnitsPerCommand))
                return false;
            // std::visit calls the Draw overload for the command's alternative type.
            std::visit([this](const auto &cmd) { Draw(cmd); }, c);
            // The Draw overloads return nothing, so failure shows only as a spent budget or
            // overMemory_, checked after each command.
            if (budget_.Spent() || overMemory_)
                return false;
        }
        return true;
    }

private:
    // Charges the area a command may paint (its bounding box cut to the clip); false once the
    // budget is spent.
    bool Charge(QRectF box)
    {
        const QRectF visible = box.intersected(clip_.isNull() ? bounds_ : clip_);
        const double area = visible.width() * visible.height();
        // Huge boxes are capped at 1e15 units so the conversion to int64_t stays in range; a cap
        // that large still spends any budget.
        return budget_.Charge(area < 1e15 ? int64_t(area) : int64_t(1e15));
    }

    void Draw(const TClip &c)
    {
        if (!c.on) {
            // A null clip_ tells Charge to fall back to the canvas bounds.
            clip_ = QRectF();
            p_.setClipping(false);
            return;
        }
        clip_ = QRectF(QPointF(c.left, c.top), QPointF(c.right, c.bottom)).normalized();
        if (clip_.isNull())
            clip_ = QRectF(c.left, c.top, 0.0001, 0.0001); // clips everything away
        p_.setClipRect(clip_);
    }

    QBrush BrushOf(const TBrush &b)
    {
        switch (b.style) {
        case TBrushStyle::Null:
            return Qt::NoBrush;
        case TBrushStyle::Solid:
            return QBrush(Colour(b.color));
        case TBrushStyle::Hatch: {
            static const Qt::BrushStyle hatches[6] = {Qt::HorPattern,   Qt::VerPattern,
                                                      Qt::FDiagPattern, Qt::BDiagPattern,
                                                      Qt::CrossPattern, Qt::DiagCrossPattern};
            // The clamp keeps an out-of-range hatch index inside the six-entry table, giving the
            // first or last pattern.
            return QBrush(Colour(b.color), hatches[std::clamp(b.hatch, 0, 5)]);
        }
        case TBrushStyle::Pattern: {
            const QImage *img = Bitmap(b.bitmap);
            // A missing or undecodable pattern bitmap is painted as solid mid grey.
            if (!img)
                return QBrush(Colour(0xFF808080u));
            QBrush brush(*img);
            if (b.patternScale != 1)
                brush.setTransform(QTransform::fromScale(b.patternScale, b.patternScale));
            return brush;
        }
        }
        return Qt::NoBrush;
    }

    QPen PenOf(const TPen &pen)
    {
        if (pen.style == TPenStyle::Null)
            return Qt::NoPen;
        QPen q(Colour(pen.color));
        q.setWidthF(pen.width);
        switch (pen.style) {
        case TPenStyle::Dash: q.setStyle(Qt::DashLine); break;
        case TPenStyle::Dot: q.setStyle(Qt::DotLine); break;
        case TPenStyle::DashDot: q.setStyle(Qt::DashDotLine); break;
        case TPenStyle::DashDotDot: q.setStyle(Qt::DashDotDotLine); break;
        default: q.setStyle(Qt::SolidLine); break;
        }
        // Any cap other than Flat or Square becomes round, and any join other than Bevel or Miter
        // becomes round.
        q.setCapStyle(pen.cap == TLineCap::Flat ? Qt::FlatCap
                      : pen.cap == TLineCap::Square ? Qt::SquareCap : Qt::RoundCap);
        q.setJoinStyle(pen.join == TLineJoin::Bevel ? Qt::BevelJoin
                       : pen.join == TLineJoin::Miter ? Qt::MiterJoin : Qt::RoundJoin);
        return q;
    }

    void Draw(const TShape &s)
    {
        QPainterPath path;
        path.setFillRule(s.winding ? Qt::WindingFill : Qt::OddEvenFill);
        for (const auto &contour : s.contours) {
            if (contour.empty())
                continue;
            path.moveTo(contour[0].x, contour[0].y);
            for (size_t i = 1; i < contour.size(); ++i)
                path.lineTo(contour[i].x, contour[i].y);
            // The closed flag applies to every contour of the shape.
            if (s.closed)
                path.closeSubpath();
        }
        if (path.isEmpty())
            return;
        // The pen width is added on every side so the charged box also covers the stroke outside
        // the path.
        const double grow = s.pen.style == TPenStyle::Null ? 0 : s.pen.width;
        if (!Charge(path.boundingRect().adjusted(-grow, -grow, grow, grow)))
            return;
        // For an opaque hatch, the background colour fills the path first and the hatch lines are
        // drawn over it.
        if (s.closed && s.brush.style == TBrushStyle::Hatch && s.opaqueBackground)
            p_.fillPath(path, Colour(s.backgroundColor));
        p_.setPen(PenOf(s.pen));
        // Open shapes are only stroked, never filled.
        p_.setBrush(s.closed ? BrushOf(s.brush) : QBrush(Qt::NoBrush));
        p_.drawPath(path);
    }

    void Draw(const TText &t)
    {
        if (t.text.empty() && !t.hasOpaqueRect)
            return;
        // This is a rough box around the origin, wide enough for any alignment. Example: 10
        // characters at height 12 give a box starting at origin.x - 120, 264 wide and 48 tall,
        // before it is cut to the clip.
        if (!Charge(QRectF(t.origin.x - t.font.height * t.text.size(), t.origin.y - 2 * t.font.height,
                           2 * t.font.height * (t.text.size() + 1), 4 * t.font.height)))
            return;
        // The save and restore undo the clip and the translate or rotate applied in DrawText.
        p_.save();
        if (t.hasOpaqueRect || t.hasClipRect) {
            QPolygonF rect;
            for (const TPoint &c : t.rect)
                rect << QPointF(c.x, c.y);
            if (t.hasOpaqueRect) {
                p_.setPen(Qt::NoPen);
                p_.setBrush(Colour(t.backgroundColor));
                p_.drawPolygon(rect);
            }
            if (t.hasClipRect)
                p_.setClipRect(rect.boundingRect(), Qt::IntersectClip);
        }
        if (!t.text.empty())
            DrawText(t);
        p_.restore();
    }

    void DrawText(const TText &t)
    {
        QFont font(QString::fromStdString(t.font.face));
        // The rounded height is kept at least one pixel, since Qt needs a positive pixel size.
        font.setPixelSize(std::max(1, int(std::lround(t.font.height))));
        // A weight of 0 means the default 400; any other value is clamped to 100..900.
        font.setWeight(QFont::Weight(std::clamp(t.font.weight ? t.font.weight : 400, 100, 900)));
        font.setItalic(t.font.italic);
        font.setUnderline(t.font.underline);
        font.setStrikeOut(t.font.strikeOut);
        if (t.font.width > 0) {
            const double natural = QFontMetricsF(font).averageCharWidth();
            if (natural > 0)
                font.setStretch(std::clamp(int(std::lround(t.font.width / natural * 100)), 1, 4000));
        }
        const QString text = QString::fromUtf16(t.text.data(), qsizetype(t.text.size()));
        const QFontMetricsF fm(font);
        double width = 0;
        // When per-character advances are given, their sum is the line width used for alignment
        // and the background.
        if (!t.advances.empty()) {
            for (double a : t.advances)
                width += a;
        } else {
            width = fm.horizontalAdvance(text);
        }
        // The start is moved left by the full width for right alignment and by half for centring:
        // a width of 50 starts at -50 or -25.
        double x = t.hAlign == THAlign::Right ? -width : t.hAlign == THAlign::Center ? -width / 2 : 0;
        // Top alignment moves the baseline down by the ascent so the origin sits at the text's top
        // edge; bottom alignment moves it up by the descent.
        const double baseline = t.vAlign == TVAlign::Top      ? fm.ascent()
                                : t.vAlign == TVAlign::Bottom ? -fm.descent()
                                                              : 0;
        p_.translate(t.origin.x, t.origin.y);
        if (t.angle != 0)
            p_.rotate(-t.angle);
        p_.setFont(font);
        if (t.opaqueBackground) {
            p_.fillRect(QRectF(x, baseline - fm.ascent(), width, fm.height()),
                        Colour(t.backgroundColor));
        }
        p_.setPen(Colour(t.color));
        if (t.advances.empty()) {
            p_.drawText(QPointF(x, baseline), text);
            return;
        }
        // Each UTF-16 unit is drawn at its own position, which moves by that unit's advance.
        for (int i = 0; i < text.size(); ++i) {
            p_.drawText(QPointF(x, baseline), QString(text[i]));
            if (size_t(i) < t.advances.size())
                x += t.advances[size_t(i)];
        }
    }

    // Each bitmap object is decoded once, the first time it is used; its pixels count against
    // the work budget and stay in the picture's memory budget, which a bitmap that does not fit
    // exceeds (the picture fails rather than decoding the bitmap again and again).
    const QImage *Bitmap(int index)
    {
        if (index < 0 || size_t(index) >= cache_.size())
            return nullptr;
        const size_t i = size_t(index);
        // A bitmap is tried once only: a later call returns the cached image, or null again if the
        // first attempt failed.
        if (tried_[i])
            return cache_[i].isNull() ? nullptr : &cache_[i];
        tried_[i] = true;
        const TBitmapData &data = pic_.bitmaps[i];
        TDibOptions options;
        options.maxPixels = kMaxBitmapPixels;
        options.alphaFrom32 = data.alpha;
        options.paletteIndices = data.paletteIndices;
        TDibInfo info;
        // The header alone is read first, so the size is checked before any pixel is allocated.
        if (!ReadDibInfo(data.info.data(), data.info.size(), &info, data.paletteIndices))
            return nullptr;
        const int64_t pixels = int64_t(info.width) * info.height;
        if (pixels > kMaxBitmapPixels)
            return nullptr;
        // Running out of memory fails the whole picture, not just this bitmap; Run sees the flag
        // after the command.
        if (pixels * 4 > memoryLeft_) {
            overMemory_ = true;
            return nullptr;
        }
        if (!budget_.Charge(pixels))
            return nullptr;
        TDibImage dib;
        if (!DecodeDib(data.info.data(), data.info.size(), data.bits.data(), data.bits.size(),
                       options, &dib))
            return nullptr;
        // Memory is subtracted only after a successful decode, so a failed decode does not use up
        // the allowance.
        memoryLeft_ -= pixels * 4;
        cache_[i] = DibToImage(std::move(dib), data.alpha);
        return cache_[i].isNull() ? nullptr : &cache_[i];
    }

    void Draw(const TImage &im)
    {
        const QImage *bitmap = Bitmap(im.bitmap);
        if (!bitmap || im.srcW <= 0 || im.srcH <= 0)
            return;
        QPolygonF quad;
        const QPointF tl(im.topLeft.x, im.topLeft.y), tr(im.topRight.x, im.topRight.y),
            bl(im.bottomLeft.x, im.bottomLeft.y);
        // The fourth corner completes the parallelogram: with tl (0,0), tr (10,0) and bl (0,5) it
        // is (10,5).
        quad << tl << tr << (tr + bl - tl) << bl;
        if (!Charge(quad.boundingRect()))
            return;
        // For bottom-up sources the row is counted from the bottom: height 100, srcY 10 and srcH
        // 20 give a top of 70.
        const double srcTop = im.srcFromBottom ? bitmap->height() - im.srcY - im.srcH : im.srcY;
        const QRectF source(im.srcX, srcTop, im.srcW, im.srcH);
        // This maps the rectangle (0,0,srcW,srcH) onto the parallelogram: one source pixel along x
        // moves by (tr - tl) / srcW, and one along y by (bl - tl) / srcH.
        const QTransform toQuad((tr.x() - tl.x()) / im.srcW, (tr.y() - tl.y()) / im.srcW,
                                (bl.x() - tl.x()) / im.srcH, (bl.y() - tl.y()) / im.srcH, tl.x(),
                                tl.y());
        QImage keyed;
        const QImage *src = bitmap;
        if (im.transparentKey) {
            // The keyed copy is made per call: its pixels are work too, and it needs room.
            if (int64_t(bitmap->sizeInBytes()) > memoryLeft_) {
                overMemory_ = true;
                return;
            }
            if (!budget_.Charge(int64_t(bitmap->width()) * bitmap->height()))
                return;
            keyed = bitmap->convertToFormat(QImage::Format_ARGB32);
            // Only the RGB bits are compared; matching pixels become fully transparent zero.
            const QRgb key = im.keyColor & 0xFFFFFF;
            for (int y = 0; y < keyed.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(keyed.scanLine(y));
                for (int x = 0; x < keyed.width(); ++x)
                    if ((row[x] & 0xFFFFFF) == key)
                        row[x] = 0;
            }
            src = &keyed;
        }
        p_.save();
        p_.setTransform(toQuad, true);
        p_.setOpacity(std::clamp(im.opacity, 0.0, 1.0));
        switch (im.rop) {
        case 0x00EE0086: p_.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
        case 0x008800C6: p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
        case 0x00660046: p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        case 0x00330008: p_.setCompositionMode(QPainter::RasterOp_NotSource); break;
        default: break; // SRCCOPY and the rest: the source drawn over
        }
        // Raster operations need whole pixels; plain copies may be smoothed.
        if (p_.compositionMode() != QPainter::CompositionMode_SourceOver) {
            p_.setRenderHint(QPainter::Antialiasing, false);
            p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
        // The target is the source-sized rectangle, which toQuad then places on the parallelogram.
        p_.drawImage(QRectF(0, 0, im.srcW, im.srcH), *src, source);
        p_.restore();
    }

    const TPicture &pic_;
    QPainter p_;
    TWorkBudget &budget_;
    QRectF bounds_, clip_;
    std::vector<QImage> cache_;
    std::vector<bool> tried_;
    int64_t memoryLeft_ = 0;
    bool overMemory_ = false;
};

} // namespace

QImage RenderMetafile(const TPicture &picture, TWorkBudget &budget)
{
    // overLimit comes from the parse: a picture that hit a limit while being read is not drawn.
    if (picture.width <= 0 || picture.height <= 0 || picture.overLimit)
        return {};
    // The canvas's own pixels are the first work charged, before any command runs.
    if (!PictureMemoryAllowed(picture.width, picture.height, 4) ||
        !budget.Charge(int64_t(picture.width) * picture.height))
        return {};
    QImage canvas(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    // White is the background the commands paint over; the canvas starts uninitialised.
    canvas.fill(Qt::white);
    {
        // The inner scope ends the renderer's QPainter before the canvas is converted below.
        TRenderer renderer(picture, canvas, budget);
        if (!renderer.Run())
            return {};
    }
    // Opaque white below everything: the same bytes read as RGB32, converted in place.
    return std::move(canvas).convertToFormat(QImage::Format_RGB32);
}

QImage RenderMetafile(const TPicture &picture)
{
    // Each call without a budget starts from a fresh TWorkBudget.
    TWorkBudget budget;
    return RenderMetafile(picture, budget);
}
