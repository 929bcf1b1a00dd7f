// Plays WMF and EMF records against a model of the GDI device context and writes what they draw
// into a display list in output pixels. Unknown records are skipped; broken ones end the play
// with what was drawn so far.
#include "media/image/metafile/ByteReader.h"
#include "media/image/metafile/Dib.h"
#include "media/image/metafile/Metafile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>

namespace metafile {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Caps coordinates so that huge or overflowing logical values still give finite output numbers
// that the renderer can draw.
constexpr double kCoordLimit = 1e6; // output coordinates are clamped to this
// Caps both the WMF slot table and the EMF object map, however many objects a file declares or
// creates.
constexpr size_t kMaxObjects = 65536;
// Saves deeper than this are only counted, in savedDiscarded_, and not copied.
constexpr size_t kMaxSaveDepth = 1024;
constexpr size_t kMaxBitmapBytes = 128u << 20; // copied bitmap data, summed

// ---- Geometry -------------------------------------------------------------------------------

struct TXform {
    // Affine transform in row-vector form: (x, y) becomes (x*m11 + y*m21 + dx, x*m12 + y*m22 +
    // dy), so dx and dy are the translation. The defaults give the identity.
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    TPoint Map(double x, double y) const
    {
        return {x * m11 + y * m21 + dx, x * m12 + y * m22 + dy};
    }
    TPoint MapVector(double x, double y) const { return {x * m11 + y * m21, x * m12 + y * m22}; }
    // This transform, then b.
    TXform Then(const TXform &b) const
    {
        // Example: a scale by 2 followed by b, a shift of 10 in x, gives m11 = 2 and dx = 10, so
        // (3, 0) maps to 16. UpdateTransform chains world, page and device-to-output transforms
        // this way.
        return {m11 * b.m11 + m12 * b.m21, m11 * b.m12 + m12 * b.m22,
                m21 * b.m11 + m22 * b.m21, m21 * b.m12 + m22 * b.m22,
                dx * b.m11 + dy * b.m21 + b.dx, dx * b.m12 + dy * b.m22 + b.dy};
    }
    // The sign tells whether the mapping keeps orientation, which ArcPoints uses for arc
    // direction. The magnitude is the area scale, and its square root gives pen widths and the
    // pattern scale.
    double Det() const { return m11 * m22 - m12 * m21; }
    // Lets callers refuse a transform built from overflowing or NaN values and keep the previous
    // one.
    bool Finite() const
    {
        return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) &&
               std::isfinite(m22) && std::isfinite(dx) && std::isfinite(dy);
    }
};

// NaN and infinities become 0 and large values are clamped to plus or minus kCoordLimit, so every
// emitted coordinate is finite.
double Sanitize(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

TPoint Sanitize(TPoint p)
{
    return {Sanitize(p.x), Sanitize(p.y)};
}

// Example: 0x00112233 (red 0x33, green 0x22, blue 0x11) becomes 0xFF332211. The input's top byte
// is ignored and the result is always opaque.
uint32_t ColorRef(uint32_t c) // 0x00BBGGRR to 0xFFRRGGBB
{
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// ---- GDI objects ----------------------------------------------------------------------------

struct TPenObj {
    uint32_t style = 0; // PS_ style, end cap and join bits
    double width = 0;   // logical units; 0 = one pixel
    uint32_t color = 0;
    // True when the width is not scaled by the mapping; CurrentPen then draws the pen one output
    // pixel wide.
    bool cosmetic = true;
};

// A brush as the records create it, with the raw GDI style and a COLORREF; CurrentBrush turns it
// into the output TBrush.
struct TBrushObj {
    uint32_t style = 0; // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3, BS_DIBPATTERN 5/6
    uint32_t color = 0xFFFFFF;
    uint32_t hatch = 0;
    // Index into TPicture::bitmaps for pattern brushes. With -1, CurrentBrush draws a pattern
    // style as solid.
    int bitmap = -1;
};

// A logical font as created: heights and widths in logical units, escapement in tenths of a
// degree. TextOut scales these by the transform in force when text is drawn.
struct TFontObj {
    double height = 0, width = 0, escapement = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 0;
    std::string face = "System";
};

// Only a region's bounding rectangle is kept. valid is false for an inverted or absent rectangle,
// and such a region never sets a clip.
struct TRegionObj {
    bool valid = false;
    double left = 0, top = 0, right = 0, bottom = 0; // logical units
};

// A placeholder for objects, such as palettes, that only occupy a slot or index, so that later WMF
// slot numbers stay in step with the file.
struct TOtherObj {};

using TObject = std::variant<TPenObj, TBrushObj, TFontObj, TRegionObj, TOtherObj>;

// ---- Device context -------------------------------------------------------------------------

enum MapMode { MM_TEXT = 1, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS,
               // GDI map mode numbers, 1 to 8, as SETMAPMODE records give them.
               MM_ISOTROPIC, MM_ANISOTROPIC };

// Everything a save copies: Restore copies a whole saved TDcState back, so any field added here is
// saved and restored with the rest.
struct TDcState {
    TPenObj pen;
    TBrushObj brush;
    TFontObj font;
    // COLORREF values (0x00BBGGRR), converted with ColorRef only when a command is emitted.
    uint32_t textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = 2; // OPAQUE
    // TA_ bits: 1 means update the current position, the 6 bits pick the horizontal and the 24
    // bits the vertical alignment. TextOut decodes them.
    uint32_t textAlign = 0;
    int polyFill = 1; // ALTERNATE
    int mapMode = MM_TEXT;
    int rop2 = 13;    // R2_COPYPEN
    // Set by the EMF arc direction record; false means counter-clockwise arcs.
    bool arcClockwise = false;
    // Window and viewport origins and extents for the isotropic and anisotropic modes. The record
    // handlers never store a zero extent.
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    // World transform (EMF), applied before the window-to-viewport mapping.
    TXform world;
    // Current position used by LineTo, arcs, Béziers, PolyDraw and TA_UPDATECP text. It is kept
    // logical so that a later mapping change applies to it.
    double curX = 0, curY = 0; // logical
    // The clip in output pixels as last set. Restore compares against it, so a TClip command is
    // emitted only when the restored clip differs.
    TClip clip;
};

// Turns UTF-16 into UTF-8 for font face names, which the display list holds as UTF-8.
std::string Utf8FromUtf16(const std::u16string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        // A high surrogate followed by a low one is merged into one code point: D83D DE00 gives
        // 0x1F600, written as four bytes. An unpaired surrogate is written as a three-byte
        // sequence of its own.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ---- The player -----------------------------------------------------------------------------

class TPlayer {
public:
    // The reader covers the whole input, and the handlers' offsets are absolute positions in it.
    // out must outlive the player, which appends commands and bitmaps to it.
    TPlayer(const uint8_t *data, size_t size, TPicture *out) : r_(data, size), out_(out) {}

    bool PlayWmf();
    bool PlayEmf();

private:
    // Mapping
    void UpdateTransform();
    // Logical coordinates to output pixels through xf_, sanitized.
    TPoint Map(double x, double y) const { return Sanitize(xf_.Map(x, y)); }
    // Length of the mapped unit x vector, that is, output pixels per logical unit along x, used
    // for text advances and font widths. ScaleY does the same along y, for font heights.
    double ScaleX() const { return std::hypot(xf_.m11, xf_.m12); }
    double ScaleY() const { return std::hypot(xf_.m21, xf_.m22); }
    // Square root of the area factor, used for pen widths so that a pen scales evenly under
    // anisotropic mapping: with x scaled by 4 and y by 1, a width of 3 becomes 6.
    double LinearScale() const { return std::sqrt(std::fabs(xf_.Det())); }

    // Drawing, in logical coordinates
    bool Room(size_t points);
    void Emit(TCommand &&c);
    TPen CurrentPen() const;
    TBrush CurrentBrush() const;
    void Draw(std::vector<std::vector<TPoint>> &&contours, bool closed, bool fill = true);
    void Polygon(const std::vector<TPoint> &logical, bool closed);
    void LineTo(double x, double y);
    void Rectangle(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double cw, double ch);
    void EllipseShape(double l, double t, double r, double b);
    enum class ArcKind { Arc, Chord, Pie, ArcTo };
    void ArcShape(ArcKind kind, double l, double t, double r, double b, double xs, double ys,
                  double xe, double ye);
    std::vector<TPoint> ArcPoints(double l, double t, double r, double b, double a0, double a1,
                                  bool clockwiseOnScreen, bool full = false) const;
    void Beziers(const std::vector<TPoint> &logical, bool fromCurrent);
    void PolyDraw(const std::vector<TPoint> &pts, const std::vector<uint8_t> &types);
    void FillRect(double l, double t, double r, double b, const TBrush &brush);
    void PatBlt(double x, double y, double w, double h, uint32_t rop);
    void TextOut(double x, double y, std::u16string text, const std::vector<double> &dx,
                 uint32_t options, const double *rect);
    int AddBitmap(const uint8_t *info, size_t infoSize, const uint8_t *bits, size_t bitsSize,
                  bool paletteIndices, bool alpha, TDibInfo *dib);
    void Blit(int bitmap, const TDibInfo &dib, bool srcFromBottom, double xd, double yd,
              double wd, double hd, double xs, double ys, double ws, double hs, uint32_t rop,
              double opacity = 1, bool keyed = false, uint32_t key = 0);

    // Clipping
    void SetClip(const TClip &c);
    void IntersectClip(double l, double t, double r, double b); // output pixels
    void IntersectClipLogical(double l, double t, double r, double b);
    void OffsetClip(double dx, double dy);
    void ClipToRegionRect(int mode, double l, double t, double r, double b, bool logical);

    // Objects
    TObject *Object(uint32_t index);
    void SelectObject(uint32_t index);
    void DeleteObject(uint32_t index);
    void SelectStock(uint32_t stock);
    bool WmfCreate(TObject &&obj);
    void EmfCreate(uint32_t index, TObject &&obj);

    // Save / restore
    void Save();
    void Restore(int32_t which);

    // WMF
    bool WmfRecord(uint16_t function, size_t p, size_t paramBytes);
    // EMF
    bool EmfRecord(uint32_t type, size_t at, size_t size);
    bool EmfHeader(size_t at, size_t size);
    void EmfPoly(uint32_t type, size_t at, size_t size);
    void EmfPolyPoly(uint32_t type, size_t at, size_t size);
    void EmfText(size_t at, size_t size, bool wide);
    void EmfSmallText(size_t at, size_t size);
    void EmfBitmap(uint32_t type, size_t at, size_t size);
    std::optional<TRegionObj> RegionBounds(size_t at, size_t size);

    TByteReader r_;
    TPicture *out_;
    TDcState dc_;
    std::vector<TDcState> saved_;
    size_t savedDiscarded_ = 0; // saves beyond the depth limit, matched by restores
    TXform xf_;              // logical to output
    TXform deviceToOutput_;  // reference device pixels to output pixels (EMF)
    // Reference-device pixels per millimetre, 96 dpi until an EMF header gives its device size.
    // The metric and English map modes use it.
    double dpmmX_ = 96 / 25.4, dpmmY_ = 96 / 25.4;
    bool wmf_ = false;
    // Running totals, checked against kMaxPoints, kMaxTextChars and kMaxBitmapBytes.
    size_t points_ = 0, textChars_ = 0, bitmapBytes_ = 0;
    bool full_ = false; // a limit was reached
    size_t openLine_ = SIZE_MAX; // the polyline LineTo extends while nothing else happens
    // Set by LineTo during the current record. The play loops clear openLine_ after any record
    // that leaves it false, so only back-to-back LINETO records share one polyline.
    bool lineRecord_ = false;
    // Paths (EMF)
    bool inPath_ = false;
    std::vector<std::vector<TPoint>> path_;
    // Objects: WMF keeps a table that fills its lowest free slot; EMF names its indices.
    std::vector<std::unique_ptr<TObject>> wmfObjects_;
    // The empty slots of wmfObjects_, lowest on top, so a new object finds its slot at once.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> wmfFree_;
    // EMF objects keyed by the index their records name; a new object at an index replaces the old
    // one, and a delete erases it.
    std::unordered_map<uint32_t, TObject> emfObjects_;
};

// ---- Mapping --------------------------------------------------------------------------------

void TPlayer::UpdateTransform()
{
    // Rebuilds xf_ from the DC state alone. Every record that changes the mapping, the origins,
    // the extents or the world transform calls it, and so does Restore after copying state back.
    const TDcState &s = dc_;
    double sx = 1, sy = 1;
    switch (s.mapMode) {
    case MM_TEXT: break;
    // Metric and English modes convert logical units of 0.1 mm, 0.01 mm, 0.01 in, 0.001 in or
    // twips to device pixels, with y negated so that it grows upwards. At 96 dpi, MM_LOMETRIC
    // gives about 0.378 pixels per unit.
    case MM_LOMETRIC: sx = dpmmX_ * 0.1; sy = -dpmmY_ * 0.1; break;
    case MM_HIMETRIC: sx = dpmmX_ * 0.01; sy = -dpmmY_ * 0.01; break;
    case MM_LOENGLISH: sx = dpmmX_ * 0.254; sy = -dpmmY_ * 0.254; break;
    case MM_HIENGLISH: sx = dpmmX_ * 0.0254; sy = -dpmmY_ * 0.0254; break;
    case MM_TWIPS: sx = dpmmX_ * 25.4 / 1440; sy = -dpmmY_ * 25.4 / 1440; break;
    // Isotropic mode uses the smaller magnitude on both axes and keeps each sign: a 200 x 100
    // viewport over a 100 x 100 window gives 2 and 1, and both become 1.
    default: // isotropic and anisotropic
        sx = s.winExtX != 0 ? s.vpExtX / s.winExtX : 1;
        sy = s.winExtY != 0 ? s.vpExtY / s.winExtY : 1;
        if (s.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::fabs(sx), std::fabs(sy));
            sx = sx < 0 ? -m : m;
            sy = sy < 0 ? -m : m;
        }
    }
    // The window origin lands on the viewport origin. With winOrg 100, a scale of 2 and vpOrg 0,
    // dx is -200, so logical 100 goes to 0.
    const TXform page{sx, 0, 0, sy, s.vpOrgX - s.winOrgX * sx, s.vpOrgY - s.winOrgY * sy};
    // The order matters: world first, then page, then the EMF reference-device-to-output scaling.
    // That last step stays the identity for WMF, since only EmfHeader sets it.
    TXform xf = s.world.Then(page).Then(deviceToOutput_);
    // A non-finite result keeps the previous xf_.
    if (xf.Finite())
        xf_ = xf;
}

// ---- Drawing --------------------------------------------------------------------------------

bool TPlayer::Room(size_t points)
{
    // Reserves points against the summed budget; the check is written as a subtraction so it
    // cannot overflow. Once any limit is hit, full_ stays set, every later call fails and the play
    // loops stop at the next record. Room(0) checks only the command count.
    if (full_ || points > kMaxPoints - points_ || out_->commands.size() >= kMaxCommands) {
        full_ = out_->overLimit = true;
        return false;
    }
    points_ += points;
    return true;
}

void TPlayer::Emit(TCommand &&c)
{
    // Does no limit check of its own; callers reserve with Room first.
    out_->commands.push_back(std::move(c));
}

TPen TPlayer::CurrentPen() const
{
    TPen pen;
    // The low nibble is the PS_ style: 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot and 5 null.
    const uint32_t style = dc_.pen.style & 0x0F;
    switch (style) {
    case 1: pen.style = TPenStyle::Dash; break;
    case 2: pen.style = TPenStyle::Dot; break;
    case 3: pen.style = TPenStyle::DashDot; break;
    case 4: pen.style = TPenStyle::DashDotDot; break;
    case 5: pen.style = TPenStyle::Null; break;
    default: pen.style = TPenStyle::Solid; break; // solid, inside frame, user and alternate
    }
    pen.color = ColorRef(dc_.pen.color);
    // R2_BLACK (1) and R2_WHITE (16) draw in a fixed colour. Other raster ops keep the pen colour,
    // apart from R2_NOP, which Draw handles.
    if (dc_.rop2 == 1)
        pen.color = 0xFF000000u; // R2_BLACK
    else if (dc_.rop2 == 16)
        pen.color = 0xFFFFFFFFu; // R2_WHITE
    // A cosmetic pen gives 0, which the clamp raises to one pixel. Geometric widths scale with
    // LinearScale and are capped at 2000 pixels.
    const double w = dc_.pen.cosmetic ? 0 : dc_.pen.width * LinearScale();
    pen.width = std::isfinite(w) ? std::clamp(w, 1.0, 2000.0) : 1.0;
    if (!dc_.pen.cosmetic) {
        // End cap and join bits apply only to geometric pens; cosmetic pens keep a round cap and
        // join.
        const uint32_t cap = dc_.pen.style & 0x0F00, join = dc_.pen.style & 0xF000;
        pen.cap = cap == 0x100 ? TLineCap::Square : cap == 0x200 ? TLineCap::Flat : TLineCap::Round;
        pen.join = join == 0x1000 ? TLineJoin::Bevel : join == 0x2000 ? TLineJoin::Miter
                                                                       : TLineJoin::Round;
    }
    return pen;
}

TBrush TPlayer::CurrentBrush() const
{
    TBrush b;
    // Style 1 (BS_NULL) and unknown styles become Null. Pattern styles draw their bitmap only when
    // one was kept for the brush; otherwise they draw solid in the brush colour.
    switch (dc_.brush.style) {
    case 0: b.style = TBrushStyle::Solid; break;
    case 2: b.style = TBrushStyle::Hatch; break;
    case 3: case 5: case 6: case 4:
        b.style = dc_.brush.bitmap >= 0 ? TBrushStyle::Pattern : TBrushStyle::Solid;
        break;
    default: b.style = TBrushStyle::Null; break;
    }
    b.color = ColorRef(dc_.brush.color);
    if (dc_.rop2 == 1)
        b.color = 0xFF000000u;
    else if (dc_.rop2 == 16)
        b.color = 0xFFFFFFFFu;
    // Hatch values above 5 are clamped to 5.
    b.hatch = int(std::min<uint32_t>(dc_.brush.hatch, 5));
    b.bitmap = dc_.brush.bitmap;
    // The mapping does not scale pattern pixels; only deviceToOutput_ does. With both of its
    // scales at 0.5 this gives 0.5. For WMF the factor is 1.
    b.patternScale = std::sqrt(std::fabs(deviceToOutput_.Det()));
    if (!std::isfinite(b.patternScale) || b.patternScale <= 0)
        b.patternScale = 1;
    return b;
}

// One shape in output coordinates; inside a path bracket the contours join the path instead.
void TPlayer::Draw(std::vector<std::vector<TPoint>> &&contours, bool closed, bool fill)
{
    if (contours.empty())
        return;
    // Inside a path bracket, contours are only collected; the pen and brush are taken later by the
    // fill, stroke or clip record. Empty contours are dropped.
    if (inPath_) {
        for (auto &c : contours)
            if (!c.empty())
                path_.push_back(std::move(c));
        return;
    }
    // R2_NOP leaves the destination unchanged, so nothing is emitted.
    if (dc_.rop2 == 11) // R2_NOP
        return;
    TShape s;
    s.contours = std::move(contours);
    s.closed = closed;
    // polyFill 2 is WINDING; every other value means alternate.
    s.winding = dc_.polyFill == 2;
    s.pen = CurrentPen();
    // Open shapes, and closed ones drawn with fill false, never get a brush.
    s.brush = closed && fill ? CurrentBrush() : TBrush{TBrushStyle::Null};
    s.opaqueBackground = dc_.bkMode == 2;
    s.backgroundColor = ColorRef(dc_.bkColor);
    // A shape that would draw nothing is not emitted, though its points stay counted.
    if (s.pen.style == TPenStyle::Null && s.brush.style == TBrushStyle::Null)
        return;
    Emit(std::move(s));
}

void TPlayer::Polygon(const std::vector<TPoint> &logical, bool closed)
{
    // Points are counted before they are mapped; an empty list or a spent budget draws nothing.
    if (logical.empty() || !Room(logical.size()))
        return;
    std::vector<TPoint> pts;
    pts.reserve(logical.size());
    for (const TPoint &p : logical)
        pts.push_back(Map(p.x, p.y));
    std::vector<std::vector<TPoint>> c;
    c.push_back(std::move(pts));
    Draw(std::move(c), closed);
}

void TPlayer::LineTo(double x, double y)
{
    // The current position moves even when the limit stops the drawing, so later records still
    // start from the right place.
    const TPoint from = Map(dc_.curX, dc_.curY), to = Map(x, y);
    dc_.curX = x;
    dc_.curY = y;
    if (!Room(2))
        return;
    // In a path, a line with no open figure starts one at the old position; otherwise it extends
    // the last figure.
    if (inPath_) {
        if (path_.empty() || path_.back().empty())
            path_.push_back({from});
        path_.back().push_back(to);
        return;
    }
    // A LineTo in the record right after another one extends that polyline instead of emitting a
    // new shape. Its start equals the previous end, because no other record ran in between to move
    // the position.
    if (openLine_ < out_->commands.size()) {
        if (auto *s = std::get_if<TShape>(&out_->commands[openLine_])) {
            s->contours.back().push_back(to);
            lineRecord_ = true;
            return;
        }
    }
    // Draw may emit nothing (null pen, R2_NOP), so openLine_ is set only when a shape was actually
    // added.
    const size_t before = out_->commands.size();
    Draw({{from, to}}, false);
    if (out_->commands.size() > before)
        openLine_ = before;
    lineRecord_ = true;
}

void TPlayer::Rectangle(double l, double t, double r, double b)
{
    // Four corners, closed and filled with the current brush, going through Polygon's limit and
    // path handling.
    Polygon({{l, t}, {r, t}, {r, b}, {l, b}}, true);
}

std::vector<TPoint> TPlayer::ArcPoints(double l, double t, double r, double b, double a0,
                                       double a1, bool clockwiseOnScreen, bool full) const
{
    // Angles are parameters of the logical ellipse, growing from +x towards +y.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    // A full ellipse sweeps 2π from a0. Otherwise the sweep is moved into (0, 2π] or [-2π, 0),
    // depending on the wanted direction, so equal start and end angles give a whole ellipse.
    double sweep = full ? 2 * kPi : a1 - a0;
    // On screen, +y is down when the mapping keeps orientation: growing angles turn clockwise.
    const bool growingIsClockwise = xf_.Det() > 0;
    // When the mapping mirrors y, as the metric modes do (Det < 0), growing angles turn
    // counter-clockwise on screen, so a clockwise arc then needs falling angles.
    const bool wantGrowing = clockwiseOnScreen == growingIsClockwise;
    if (full) {
        // A whole ellipse: the direction does not matter.
    } else if (wantGrowing) {
        while (sweep <= 0)
            sweep += 2 * kPi;
    } else {
        while (sweep >= 0)
            sweep -= 2 * kPi;
    }
    // The step count follows the on-screen size: about 1.5 steps per output pixel of rx + ry per
    // full turn, between 8 and 720. A full circle of radius 50 pixels takes 150 steps, which is
    // 151 points.
    const double span = std::fabs(rx * ScaleX()) + std::fabs(ry * ScaleY());
    int n = int(std::clamp(std::fabs(sweep) / (2 * kPi) * span * 1.5, 8.0, 720.0));
    std::vector<TPoint> pts;
    pts.reserve(size_t(n) + 1);
    // With n + 1 points, the end angle is hit exactly.
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        pts.push_back(Map(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    return pts;
}

void TPlayer::EllipseShape(double l, double t, double r, double b)
{
    // The points are computed before Room is checked, which costs at most 721 points of work.
    std::vector<TPoint> pts = ArcPoints(l, t, r, b, 0, 0, false, true);
    pts.pop_back(); // the closing point repeats the first
    if (!Room(pts.size()))
        return;
    Draw({std::move(pts)}, true);
}

void TPlayer::RoundRect(double l, double t, double r, double b, double cw, double ch)
{
    // The box is normalised so that the corner centres lie inside it.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // cw and ch are the corner ellipse's width and height, so the radii are half of them, capped
    // at half the box: a 100 x 40 box with 60 x 60 corners gets rx 30 and ry 20.
    const double rx = std::min(std::fabs(cw) / 2, (r - l) / 2);
    const double ry = std::min(std::fabs(ch) / 2, (b - t) / 2);
    // A zero corner size draws a plain rectangle.
    if (rx <= 0 || ry <= 0) {
        Rectangle(l, t, r, b);
        return;
    }
    std::vector<TPoint> pts;
    const int n = 8;
    // Corner centres with their start angles: top-right from the top (-π/2), then bottom-right,
    // bottom-left and top-left, each a quarter turn of 9 points. Straight edges join the quarters,
    // 36 points in all.
    const double corners[4][3] = {{r - rx, t + ry, -kPi / 2}, {r - rx, b - ry, 0},
                                  {l + rx, b - ry, kPi / 2}, {l + rx, t + ry, kPi}};
    for (const auto &c : corners)
        for (int i = 0; i <= n; ++i) {
            const double a = c[2] + kPi / 2 * i / n;
            pts.push_back(Map(c[0] + rx * std::cos(a), c[1] + ry * std::sin(a)));
        }
    if (!Room(pts.size()))
        return;
    Draw({std::move(pts)}, true);
}

void TPlayer::ArcShape(ArcKind kind, double l, double t, double r, double b, double xs,
                       double ys, double xe, double ye)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // A degenerate box, with rx or ry zero, draws nothing.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    // The radial points are first scaled onto the unit circle, so their angles are ellipse
    // parameters. On a 200 x 100 box centred at the origin, the point (100, 50) gives atan2(1, 1)
    // = π/4, not the raw direction atan2(50, 100).
    const double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
    const double a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
    // GDI draws arcs counter-clockwise on screen unless the arc direction says otherwise.
    std::vector<TPoint> pts = ArcPoints(l, t, r, b, a0, a1, dc_.arcClockwise);
    // Two extra points are reserved, for ArcTo's start and Pie's centre.
    if (pts.empty() || !Room(pts.size() + 2))
        return;
    switch (kind) {
    case ArcKind::Arc:
        Draw({std::move(pts)}, false);
        break;
    // ArcTo draws a line from the current position to the arc's start, then the arc. It leaves the
    // current position at the arc's end, computed in logical units from a1.
    case ArcKind::ArcTo: {
        const TPoint end = pts.back();
        pts.insert(pts.begin(), Map(dc_.curX, dc_.curY));
        dc_.curX = cx + rx * std::cos(a1);
        dc_.curY = cy + ry * std::sin(a1);
        (void)end;
        Draw({std::move(pts)}, false);
        break;
    }
    // A chord closes with the straight segment from the end back to the start.
    case ArcKind::Chord:
        Draw({std::move(pts)}, true);
        break;
    // A pie adds the centre, so that its closing edges run through it.
    case ArcKind::Pie:
        pts.push_back(Map(cx, cy));
        Draw({std::move(pts)}, true);
        break;
    }
}

// Cubic Béziers: a start point and three points per segment (or the current position first).
void TPlayer::Beziers(const std::vector<TPoint> &logical, bool fromCurrent)
{
    std::vector<TPoint> ctrl;
    if (fromCurrent)
        ctrl.push_back({dc_.curX, dc_.curY});
    ctrl.insert(ctrl.end(), logical.begin(), logical.end());
    if (ctrl.size() < 4)
        return;
    // Points beyond the last full group of three are ignored: 7 control points give 2 segments,
    // and 8 still give 2.
    const size_t segments = (ctrl.size() - 1) / 3;
    constexpr int kSteps = 16;
    // Reserves 16 points per segment plus the start point: 2 segments take 33.
    if (!Room(segments * kSteps + 1))
        return;
    std::vector<TPoint> pts{Map(ctrl[0].x, ctrl[0].y)};
    for (size_t s = 0; s < segments; ++s) {
        const TPoint &p0 = ctrl[3 * s], &p1 = ctrl[3 * s + 1], &p2 = ctrl[3 * s + 2],
                     &p3 = ctrl[3 * s + 3];
        for (int i = 1; i <= kSteps; ++i) {
            const double u = double(i) / kSteps, v = 1 - u;
            // Cubic Bernstein form, evaluated in logical units and mapped point by point.
            const double x = v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x +
                             u * u * u * p3.x;
            const double y = v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y +
                             u * u * u * p3.y;
            pts.push_back(Map(x, y));
        }
    }
    // Only the ...To form moves the current position, to the last control point used.
    if (fromCurrent) {
        dc_.curX = ctrl[3 * segments].x;
        dc_.curY = ctrl[3 * segments].y;
    }
    // In a path, PolyBezierTo continues the open figure, skipping its first point, which repeats
    // the current position.
    if (inPath_ && fromCurrent && !path_.empty() && !path_.back().empty()) {
        path_.back().insert(path_.back().end(), pts.begin() + 1, pts.end());
        return;
    }
    Draw({std::move(pts)}, false);
}

void TPlayer::PolyDraw(const std::vector<TPoint> &logical, const std::vector<uint8_t> &types)
{
    std::vector<std::vector<TPoint>> contours;
    // Each figure starts at the current position. cur becomes a contour only when it has more than
    // one point.
    std::vector<TPoint> cur{Map(dc_.curX, dc_.curY)};
    // Reserves 16 points per input point, enough even if every point is a Bézier step.
    if (!Room(logical.size() * 16 + 1))
        return;
    for (size_t i = 0; i < logical.size(); ++i) {
        // Bits 0x06 give the point type (MOVETO 6, BEZIERTO 4, LINETO 2); bit 0x01 closes the
        // figure after the point.
        const uint8_t type = types[i] & 0x06;
        const TPoint p = logical[i];
        if (type == 0x06) { // PT_MOVETO
            if (cur.size() > 1)
                contours.push_back(std::move(cur));
            cur = {Map(p.x, p.y)};
        } else if (type == 0x04 && i + 2 < logical.size()) { // PT_BEZIERTO, three points
            const TPoint p0{dc_.curX, dc_.curY}, p1 = logical[i], p2 = logical[i + 1],
                         p3 = logical[i + 2];
            for (int k = 1; k <= 16; ++k) {
                const double u = k / 16.0, v = 1 - u;
                cur.push_back(Map(v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x +
                                      u * u * u * p3.x,
                                  v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y +
                                      u * u * u * p3.y));
            }
            i += 2;
            dc_.curX = p3.x;
            dc_.curY = p3.y;
            // A Bézier group's close flag is read from its last point.
            if (types[i] & 0x01)
                cur.push_back(cur.front());
            continue;
        } else { // PT_LINETO
            cur.push_back(Map(p.x, p.y));
        }
        dc_.curX = p.x;
        dc_.curY = p.y;
        if (types[i] & 0x01) // PT_CLOSEFIGURE
            cur.push_back(cur.front());
    }
    if (cur.size() > 1)
        contours.push_back(std::move(cur));
    // PolyDraw contours are passed as open shapes, so they are never filled.
    Draw(std::move(contours), false);
}

void TPlayer::FillRect(double l, double t, double r, double b, const TBrush &brush)
{
    if (!Room(4))
        return;
    // Built and emitted here rather than through Draw: the pen is off, and neither the path
    // bracket nor the raster op is consulted.
    TShape s;
    s.contours = {{Map(l, t), Map(r, t), Map(r, b), Map(l, b)}};
    s.closed = true;
    s.pen.style = TPenStyle::Null;
    s.brush = brush;
    s.opaqueBackground = dc_.bkMode == 2;
    s.backgroundColor = ColorRef(dc_.bkColor);
    Emit(std::move(s));
}

void TPlayer::PatBlt(double x, double y, double w, double h, uint32_t rop)
{
    // Only fills that do not read the destination are kept: BLACKNESS and WHITENESS in a fixed
    // colour, and PATCOPY with the current brush.
    TBrush brush = CurrentBrush();
    switch (rop) {
    case 0x00000042: // BLACKNESS
        brush = TBrush{TBrushStyle::Solid, 0xFF000000u};
        break;
    case 0x00FF0062: // WHITENESS
        brush = TBrush{TBrushStyle::Solid, 0xFFFFFFFFu};
        break;
    case 0x00F00021: // PATCOPY
        break;
    default:
        return; // inversions and the rest need the destination; left out
    }
    if (brush.style == TBrushStyle::Null)
        return;
    FillRect(x, y, x + w, y + h, brush);
}

void TPlayer::TextOut(double x, double y, std::u16string text, const std::vector<double> &dx,
                      uint32_t options, const double *rect)
{
    // The character check is written as a subtraction so large counts cannot overflow; one command
    // is reserved.
    if (text.size() > kMaxTextChars - textChars_ || !Room(1)) {
        full_ = out_->overLimit = true;
        return;
    }
    textChars_ += text.size();
    // With TA_UPDATECP, the text starts at the current position and the record's x and y are
    // ignored.
    const bool updateCp = dc_.textAlign & 1;
    TText t;
    t.origin = updateCp ? Map(dc_.curX, dc_.curY) : Map(x, y);
    const double sx = ScaleX();
    // Per-character advances are logical widths scaled along x.
    if (!dx.empty()) {
        t.advances.reserve(dx.size());
        for (double d : dx)
            t.advances.push_back(Sanitize(d * sx));
    }
    const TFontObj &f = dc_.font;
    const double sy = ScaleY();
    // A negative height is the character (em) height. A positive one is the cell height, of which
    // 0.85 is taken as the em, and 0 means 16 pixels. At a y scale of 2, -12 gives 24 pixels and
    // 20 gives 34.
    double em = f.height < 0 ? -f.height * sy : f.height > 0 ? f.height * sy * 0.85 : 16.0;
    t.font.height = std::isfinite(em) ? std::clamp(em, 0.5, 5000.0) : 16.0;
    t.font.width = std::isfinite(f.width * sx) ? std::clamp(std::fabs(f.width * sx), 0.0, 5000.0) : 0;
    t.font.weight = f.weight;
    t.font.italic = f.italic;
    t.font.underline = f.underline;
    t.font.strikeOut = f.strikeOut;
    t.font.charset = f.charset;
    t.font.face = f.face;
    // Escapement is in tenths of a degree: 450 gives 45.
    t.angle = std::isfinite(f.escapement) ? f.escapement / 10.0 : 0;
    t.color = ColorRef(dc_.textColor);
    t.opaqueBackground = dc_.bkMode == 2;
    t.backgroundColor = ColorRef(dc_.bkColor);
    // TA_CENTER is 6 and TA_RIGHT is 2, anything else is left; TA_BASELINE is 24 and TA_BOTTOM is
    // 8, anything else is top.
    const uint32_t h = dc_.textAlign & 6, v = dc_.textAlign & 24;
    t.hAlign = h == 6 ? THAlign::Center : h == 2 ? THAlign::Right : THAlign::Left;
    t.vAlign = v == 24 ? TVAlign::Baseline : v == 8 ? TVAlign::Bottom : TVAlign::Top;
    // Options 0x02 (opaque) and 0x04 (clipped) use the rectangle. Its four corners are mapped one
    // by one, so under a rotated transform it becomes a parallelogram.
    if (rect && (options & 0x06)) {
        t.hasOpaqueRect = options & 0x02;
        t.hasClipRect = options & 0x04;
        t.rect[0] = Map(rect[0], rect[1]);
        t.rect[1] = Map(rect[2], rect[1]);
        t.rect[2] = Map(rect[2], rect[3]);
        t.rect[3] = Map(rect[0], rect[3]);
    }
    if (updateCp) {
        // The real advance depends on the font; the spacing array or an estimate moves on.
        double advance = 0;
        // Without a spacing array, the advance is estimated as half the font height per character,
        // in logical units: 10 characters at height -16 move the position by 80.
        if (!dx.empty())
            for (double d : dx)
                advance += d;
        else
            advance = double(text.size()) * std::fabs(f.height ? f.height : 16) * 0.5;
        dc_.curX += std::isfinite(advance) ? advance : 0;
    }
    t.text = std::move(text);
    // Inside a path, text is counted but neither drawn nor added to the path.
    if (inPath_)
        return;
    Emit(std::move(t));
}

int TPlayer::AddBitmap(const uint8_t *info, size_t infoSize, const uint8_t *bits, size_t bitsSize,
                       bool paletteIndices, bool alpha, TDibInfo *dib)
{
    // Returns -1 for missing or empty parts and for headers ReadDibInfo rejects. dib is filled for
    // the caller's Blit, which draws nothing for -1.
    if (!info || !bits || infoSize == 0 || bitsSize == 0)
        return -1;
    if (!ReadDibInfo(info, infoSize, dib, paletteIndices))
        return -1;
    // The copied bytes are budgeted; the check is written as a subtraction so it cannot overflow.
    if (infoSize + bitsSize > kMaxBitmapBytes - bitmapBytes_) {
        full_ = out_->overLimit = true;
        return -1;
    }
    bitmapBytes_ += infoSize + bitsSize;
    TBitmapData data;
    // The parts are copied, so the picture no longer depends on the input buffer once parsing
    // ends.
    data.info.assign(info, info + infoSize);
    data.bits.assign(bits, bits + bitsSize);
    data.paletteIndices = paletteIndices;
    data.alpha = alpha;
    out_->bitmaps.push_back(std::move(data));
    return int(out_->bitmaps.size() - 1);
}

void TPlayer::Blit(int bitmap, const TDibInfo &dib, bool srcFromBottom, double xd, double yd,
                   double wd, double hd, double xs, double ys, double ws, double hs,
                   uint32_t rop, double opacity, bool keyed, uint32_t key)
{
    // Reserves three points for the parallelogram's corners; nothing is drawn inside a path.
    if (bitmap < 0 || inPath_ || !Room(3))
        return;
    TImage img;
    img.bitmap = bitmap;
    // A source rectangle outside the bitmap is cut to it, and the destination with it.
    const double x0 = std::clamp(xs, 0.0, double(dib.width)), y0 = std::clamp(ys, 0.0, double(dib.height));
    const double x1 = std::clamp(xs + ws, 0.0, double(dib.width));
    const double y1 = std::clamp(ys + hs, 0.0, double(dib.height));
    // A source of zero size, or one left empty after the cut, draws nothing.
    if (ws == 0 || hs == 0 || x1 <= x0 || y1 <= y0)
        return;
    // The cut keeps fractions of the requested source, and the destination follows them. For a
    // bitmap 100 pixels wide, xs -50 and ws 200 give x 0 to 100 and fractions 0.25 to 0.75, so the
    // image fills the middle half of the destination.
    const double fx0 = (x0 - xs) / ws, fx1 = (x1 - xs) / ws;
    const double fy0 = (y0 - ys) / hs, fy1 = (y1 - ys) / hs;
    img.srcX = x0;
    img.srcY = y0;
    img.srcW = x1 - x0;
    img.srcH = y1 - y0;
    // Only bottom-up bitmaps count rows from the bottom; top-down DIBs already store their rows
    // top-down.
    img.srcFromBottom = srcFromBottom && dib.bottomUp;
    // With rows counted from the bottom, the top of the source rectangle is its y + height:
    // the destination's top edge still shows the source's upper rows.
    img.topLeft = Map(xd + wd * fx0, yd + hd * (srcFromBottom && dib.bottomUp ? 1 - fy1 : fy0));
    img.topRight = Map(xd + wd * fx1, yd + hd * (srcFromBottom && dib.bottomUp ? 1 - fy1 : fy0));
    img.bottomLeft = Map(xd + wd * fx0, yd + hd * (srcFromBottom && dib.bottomUp ? 1 - fy0 : fy1));
    img.rop = rop;
    img.opacity = opacity;
    img.transparentKey = keyed;
    // The key arrives as a COLORREF. It is used only when transparentKey is set, that is, for
    // TransparentBlt.
    img.keyColor = ColorRef(key);
    Emit(std::move(img));
}

// ---- Clipping -------------------------------------------------------------------------------

void TPlayer::SetClip(const TClip &c)
{
    // The DC state takes the clip even when the command limit stops the TClip command, so later
    // intersections start from it.
    dc_.clip = c;
    if (!Room(0))
        return;
    Emit(c);
}

void TPlayer::IntersectClip(double l, double t, double r, double b)
{
    TClip c;
    c.on = true;
    c.left = std::min(l, r);
    c.right = std::max(l, r);
    c.top = std::min(t, b);
    c.bottom = std::max(t, b);
    // An empty intersection becomes a zero-area rectangle at the edge instead of an inverted one,
    // so it clips everything away.
    if (dc_.clip.on) {
        c.left = std::max(c.left, dc_.clip.left);
        c.top = std::max(c.top, dc_.clip.top);
        c.right = std::min(c.right, dc_.clip.right);
        c.bottom = std::min(c.bottom, dc_.clip.bottom);
        if (c.right < c.left)
            c.right = c.left;
        if (c.bottom < c.top)
            c.bottom = c.top;
    }
    SetClip(c);
}

void TPlayer::IntersectClipLogical(double l, double t, double r, double b)
{
    // Clips are axis-aligned, so under a rotated transform the bounding box of the four mapped
    // corners is used.
    const TPoint p[4] = {Map(l, t), Map(r, t), Map(r, b), Map(l, b)};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const TPoint &q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    IntersectClip(x0, y0, x1, y1);
}

void TPlayer::OffsetClip(double dx, double dy)
{
    if (!dc_.clip.on)
        return;
    // The offset is a displacement, so only the linear part of the transform applies, not its
    // translation.
    const TPoint v = xf_.MapVector(dx, dy);
    TClip c = dc_.clip;
    c.left = Sanitize(c.left + v.x);
    c.right = Sanitize(c.right + v.x);
    c.top = Sanitize(c.top + v.y);
    c.bottom = Sanitize(c.bottom + v.y);
    SetClip(c);
}

// Clip regions are kept as their bounding rectangles. mode: RGN_AND 1, RGN_OR 2, RGN_XOR 3,
// RGN_DIFF 4, RGN_COPY 5. Region coordinates are device units of the reference device (EMF) or
// logical units (WMF region objects).
void TPlayer::ClipToRegionRect(int mode, double l, double t, double r, double b, bool logical)
{
    TPoint a, c;
    // WMF region objects hold logical units; EMF region data holds reference-device pixels, which
    // need only deviceToOutput_.
    if (logical) {
        a = Map(l, t);
        c = Map(r, b);
    } else {
        a = Sanitize(deviceToOutput_.Map(l, t));
        c = Sanitize(deviceToOutput_.Map(r, b));
    }
    // RGN_COPY, or RGN_AND with no current clip, makes the rectangle the clip. RGN_AND otherwise
    // intersects, and RGN_OR grows the clip to the box around both. XOR, DIFF, and OR with no
    // current clip, leave the clip as it is.
    if (mode == 5 || (mode == 1 && !dc_.clip.on)) {
        TClip clip;
        clip.on = true;
        clip.left = std::min(a.x, c.x);
        clip.right = std::max(a.x, c.x);
        clip.top = std::min(a.y, c.y);
        clip.bottom = std::max(a.y, c.y);
        SetClip(clip);
    } else if (mode == 1) {
        IntersectClip(a.x, a.y, c.x, c.y);
    } else if (mode == 2 && dc_.clip.on) {
        TClip clip = dc_.clip;
        clip.left = std::min({clip.left, a.x, c.x});
        clip.right = std::max({clip.right, a.x, c.x});
        clip.top = std::min({clip.top, a.y, c.y});
        clip.bottom = std::max({clip.bottom, a.y, c.y});
        SetClip(clip);
    }
}

// ---- Objects --------------------------------------------------------------------------------

TObject *TPlayer::Object(uint32_t index)
{
    // WMF indices address the slot table, where empty slots give null; EMF indices are looked up
    // in the map.
    if (wmf_) {
        if (index < wmfObjects_.size() && wmfObjects_[index])
            return wmfObjects_[index].get();
        return nullptr;
    }
    auto it = emfObjects_.find(index);
    return it == emfObjects_.end() ? nullptr : &it->second;
}

void TPlayer::SelectStock(uint32_t stock)
{
    // Stock objects by number: 0 to 4 are white to black brushes, 5 the null brush, 6 and 7 the
    // white and black pens, 8 the null pen, and 10 to 17 fonts. The pen initialiser order is
    // style, width, colour, cosmetic.
    switch (stock) {
    case 0: dc_.brush = {0, 0xFFFFFF}; break;
    case 1: dc_.brush = {0, 0xC0C0C0}; break;
    case 2: dc_.brush = {0, 0x808080}; break;
    case 3: dc_.brush = {0, 0x404040}; break;
    case 4: dc_.brush = {0, 0x000000}; break;
    case 5: dc_.brush = {1, 0}; break;
    case 6: dc_.pen = {0, 0, 0xFFFFFF, true}; break;
    case 7: dc_.pen = {0, 0, 0x000000, true}; break;
    case 8: dc_.pen = {5, 0, 0, true}; break;
    // The fixed-pitch stock fonts get a Courier New face and the others keep the default face; all
    // get a 13-pixel character height.
    case 10: case 11: case 16: dc_.font = TFontObj{}; dc_.font.face = "Courier New"; dc_.font.height = -13; break;
    case 12: case 13: case 14: case 17: dc_.font = TFontObj{}; dc_.font.height = -13; break;
    case 18: dc_.brush = {0, 0xFFFFFF}; break; // DC_BRUSH
    case 19: dc_.pen = {0, 0, 0, true}; break; // DC_PEN
    default: break;
    }
}

void TPlayer::SelectObject(uint32_t index)
{
    // In EMF, a set high bit marks a stock object rather than an object index.
    if (!wmf_ && (index & 0x80000000u)) {
        SelectStock(index & 0x7FFFFFFFu);
        return;
    }
    TObject *obj = Object(index);
    // Unknown or deleted indices are ignored, and the current object stays selected.
    if (!obj)
        return;
    if (auto *p = std::get_if<TPenObj>(obj))
        dc_.pen = *p;
    else if (auto *b = std::get_if<TBrushObj>(obj))
        dc_.brush = *b;
    else if (auto *f = std::get_if<TFontObj>(obj))
        dc_.font = *f;
    else if (auto *rg = std::get_if<TRegionObj>(obj)) {
        // A WMF region selected with SelectObject acts as SelectClipRgn.
        if (rg->valid)
            ClipToRegionRect(5, rg->left, rg->top, rg->right, rg->bottom, true);
    }
}

void TPlayer::DeleteObject(uint32_t index)
{
    // The freed WMF slot goes back on the heap, so a later create takes it whenever it is the
    // lowest free slot.
    if (wmf_) {
        if (index < wmfObjects_.size() && wmfObjects_[index]) {
            wmfObjects_[index].reset();
            wmfFree_.push(index);
        }
    } else {
        emfObjects_.erase(index);
    }
}

bool TPlayer::WmfCreate(TObject &&obj)
{
    // The smallest free index is taken first: with slots 1 and 3 free, the next object goes to 1.
    // At the object limit with no free slot, the object is dropped.
    if (!wmfFree_.empty()) {
        wmfObjects_[wmfFree_.top()] = std::make_unique<TObject>(std::move(obj));
        wmfFree_.pop();
        return true;
    }
    // A header that declared too few objects: grow, as far as the limit allows.
    if (wmfObjects_.size() >= kMaxObjects)
        return false;
    // Appended one past the count the header declared.
    wmfObjects_.push_back(std::make_unique<TObject>(std::move(obj)));
    return true;
}

void TPlayer::EmfCreate(uint32_t index, TObject &&obj)
{
    // Index 0 and indices of 2^24 or more are refused. Once the map holds kMaxObjects entries,
    // only indices already present can be replaced.
    if (index == 0 || index >= (1u << 24))
        return;
    if (emfObjects_.size() >= kMaxObjects && !emfObjects_.count(index))
        return;
    emfObjects_[index] = std::move(obj);
}

// ---- Save / restore -------------------------------------------------------------------------

void TPlayer::Save()
{
    // Past the depth limit a save copies nothing and is only counted, so the numbering Restore
    // sees still matches the file.
    if (saved_.size() >= kMaxSaveDepth) {
        ++savedDiscarded_;
        return;
    }
    saved_.push_back(dc_);
}

void TPlayer::Restore(int32_t which)
{
    // Negative: relative to the latest save (-1 is the latest); positive: the n-th save.
    int64_t total = int64_t(saved_.size() + savedDiscarded_);
    // With three saves, -1 gives target 2, restores the latest and leaves two saves; 1 gives
    // target 0, restores the first and leaves none. 0 and values out of range do nothing.
    int64_t target = which < 0 ? total + which : int64_t(which) - 1;
    if (target < 0 || target >= total)
        return;
    // The discarded saves are the latest ones, so those above the target are dropped first.
    while (total - 1 > target && savedDiscarded_ > 0) {
        --savedDiscarded_;
        --total;
    }
    if (target >= int64_t(saved_.size()))
        return; // one of the discarded ones: the state is kept
    const TClip before = dc_.clip;
    // The saves above the target are popped together with it.
    dc_ = saved_[size_t(target)];
    saved_.resize(size_t(target));
    // The restored mapping needs a new xf_.
    UpdateTransform();
    const TClip &c = dc_.clip;
    // The renderer learns of clip changes only through commands, so a restore that changes the
    // clip emits it.
    if (c.on != before.on || c.left != before.left || c.top != before.top ||
        c.right != before.right || c.bottom != before.bottom)
        SetClip(c);
}

// ---- WMF ------------------------------------------------------------------------------------

bool TPlayer::PlayWmf()
{
    wmf_ = true;
    size_t at = 0;
    // A placeable file starts with its key, followed by the bounding box in file units at bytes 6
    // to 12 and the units per inch at byte 14; playback skips its 22 bytes.
    bool placeable = r_.U32(0) == 0x9AC6CDD7u;
    double left = 0, top = 0, right = 0, bottom = 0, inch = 1440;
    if (placeable) {
        left = r_.I16(6);
        top = r_.I16(8);
        right = r_.I16(10);
        bottom = r_.I16(12);
        inch = r_.U16(14);
        // Zero units per inch falls back to 1440, so the size below never divides by zero.
        if (inch == 0)
            inch = 1440;
        at = 22;
    }
    // META_HEADER: type 1 (memory) or 2 (disk), header size 9 words, version 0x0100 / 0x0300.
    const uint16_t type = r_.U16(at), headerWords = r_.U16(at + 2), version = r_.U16(at + 4);
    // The object count at byte 10 of META_HEADER sizes the slot table, and every slot starts free.
    const uint16_t objects = r_.U16(at + 10);
    if (!r_.ok() || (type != 1 && type != 2) || headerWords != 9 ||
        (version != 0x0100 && version != 0x0300))
        return false;
    // The header is 9 words long, 18 bytes.
    at += 18;
    wmfObjects_.resize(std::min<size_t>(objects, kMaxObjects));
    for (size_t i = 0; i < wmfObjects_.size(); ++i)
        wmfFree_.push(i);

    double width, height;
    if (placeable) {
        // Placeable size at 96 dpi: a box of 2880 x 1440 units at 1440 per inch gives 192 x 96
        // pixels. The box also becomes the initial window.
        width = std::fabs(right - left) * 96 / inch;
        height = std::fabs(bottom - top) * 96 / inch;
        dc_.winOrgX = left;
        dc_.winOrgY = top;
        dc_.winExtX = right - left;
        dc_.winExtY = bottom - top;
    } else {
        // Without the placeable header the picture's extent is its first window extent.
        bool haveExt = false;
        size_t p = at;
        // Scans at most 64 records. A SETWINDOWORG seen before the extent sets the origin, and the
        // first SETWINDOWEXT ends the search. Parameters are stored last-first, so y comes before
        // x.
        for (size_t n = 0; n < 64 && r_.Has(p, 6); ++n) {
            const uint32_t words = r_.U32(p);
            const uint16_t fn = r_.U16(p + 4);
            if (words < 3 || !r_.Has(p, size_t(words) * 2))
                break;
            if (fn == 0x020B && !haveExt) { // SETWINDOWORG
                dc_.winOrgY = r_.I16(p + 6);
                dc_.winOrgX = r_.I16(p + 8);
            } else if (fn == 0x020C) { // SETWINDOWEXT
                dc_.winExtY = r_.I16(p + 6);
                dc_.winExtX = r_.I16(p + 8);
                haveExt = true;
                break;
            }
            p += size_t(words) * 2;
        }
        // Without a window extent there is no size, so the data is refused.
        if (!haveExt)
            return false;
        width = std::fabs(dc_.winExtX);
        height = std::fabs(dc_.winExtY);
    }
    // Written negated so that NaN fails too.
    if (!(width >= 0.5) || !(height >= 0.5))
        return false;
    // The longer edge is limited to kMaxEdge: 8192 x 4096 shrinks by 0.5 to 4096 x 2048. Sizes of
    // at least 0.5 round to at least 1.
    const double shrink = std::min(1.0, kMaxEdge / std::max(width, height));
    out_->width = std::max(1, int(std::lround(width * shrink)));
    out_->height = std::max(1, int(std::lround(height * shrink)));
    out_->enhanced = false;
    // The playback viewport is the whole picture; the file's window maps onto it.
    dc_.mapMode = MM_ANISOTROPIC;
    dc_.vpOrgX = 0;
    dc_.vpOrgY = 0;
    dc_.vpExtX = out_->width;
    dc_.vpExtY = out_->height;
    if (dc_.winExtX == 0)
        dc_.winExtX = 1;
    if (dc_.winExtY == 0)
        dc_.winExtY = 1;
    UpdateTransform();

    while (true) {
        // A limit ends playback with what has been drawn so far, and marks the picture both
        // truncated and over the limit.
        if (out_->recordsRead >= kMaxRecords || full_) {
            out_->truncated = true;
            out_->overLimit = true;
            break;
        }
        if (!r_.Has(at, 6)) {
            out_->truncated = true;
            break;
        }
        // The record size counts 16-bit words, header included, and the function number follows
        // it.
        const uint32_t words = r_.U32(at);
        const uint16_t function = r_.U16(at + 4);
        // META_EOF is recognised before the size check.
        if (function == 0x0000) // META_EOF
            break;
        if (words < 3 || !r_.Has(at, size_t(words) * 2)) {
            out_->truncated = true;
            break;
        }
        ++out_->recordsRead;
        lineRecord_ = false;
        // Parameters start after the 6-byte record header; the third argument is their byte count.
        WmfRecord(function, at + 6, size_t(words) * 2 - 6);
        // Any record that is not a LINETO ends the open polyline.
        if (!lineRecord_)
            openLine_ = SIZE_MAX;
        at += size_t(words) * 2;
    }
    return true;
}

bool TPlayer::WmfRecord(uint16_t fn, size_t p, size_t n)
{
    TByteReader &r = r_;
    // Reads the k-th parameter as a signed 16-bit value, or 0 when it lies past the record, so a
    // short record never reads into the next one.
    auto i16 = [&](size_t k) -> double { return k * 2 + 2 <= n ? r.I16(p + k * 2) : 0; };
    auto has = [&](size_t bytes) { return bytes <= n; };
    switch (fn) {
    case 0x0201: dc_.bkColor = r.U32(p) & 0xFFFFFF; break;           // SETBKCOLOR
    case 0x0102: dc_.bkMode = int(i16(0)); break;                     // SETBKMODE
    case 0x0103: break; // SETMAPMODE: the playback mapping stays anisotropic onto the picture
    case 0x0104: dc_.rop2 = int(i16(0)); break;                       // SETROP2
    case 0x0106: dc_.polyFill = int(i16(0)); break;                   // SETPOLYFILLMODE
    case 0x0209: dc_.textColor = r.U32(p) & 0xFFFFFF; break;         // SETTEXTCOLOR
    case 0x012E: dc_.textAlign = uint32_t(r.U16(p)); break;          // SETTEXTALIGN
    case 0x020B: dc_.winOrgY = i16(0); dc_.winOrgX = i16(1); UpdateTransform(); break;
    case 0x020C: // SETWINDOWEXT
        // Zero extents are ignored, keeping the page scale finite.
        if (i16(0) != 0 && i16(1) != 0) {
            dc_.winExtY = i16(0);
            dc_.winExtX = i16(1);
            UpdateTransform();
        }
        break;
    // OFFSETWINDOWORG adds to the origin instead of replacing it.
    case 0x020F: dc_.winOrgY += i16(0); dc_.winOrgX += i16(1); UpdateTransform(); break;
    case 0x0410: // SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
        if (i16(0) != 0 && i16(2) != 0 && i16(1) != 0 && i16(3) != 0) {
            // Example: an extent of 1000 with numerator 1 and denominator 2 becomes 500.
            dc_.winExtY = dc_.winExtY * i16(1) / i16(0);
            dc_.winExtX = dc_.winExtX * i16(3) / i16(2);
            UpdateTransform();
        }
        break;
    case 0x020D: case 0x020E: case 0x0211: case 0x0412:
        break; // viewport records: the viewport belongs to the playback
    case 0x0214: dc_.curY = i16(0); dc_.curX = i16(1); break;          // MOVETO
    // The parameters are y, then x.
    case 0x0213: LineTo(i16(1), i16(0)); break;                       // LINETO
    case 0x0415: break;                                               // EXCLUDECLIPRECT
    // INTERSECTCLIPRECT stores bottom, right, top, left, so i16(3) is the left edge.
    case 0x0416: IntersectClipLogical(i16(3), i16(2), i16(1), i16(0)); break;
    case 0x0220: OffsetClip(i16(1), i16(0)); break;                    // OFFSETCLIPRGN
    case 0x0418: EllipseShape(i16(3), i16(2), i16(1), i16(0)); break;
    case 0x041B: Rectangle(i16(3), i16(2), i16(1), i16(0)); break;
    case 0x061C: RoundRect(i16(5), i16(4), i16(3), i16(2), i16(1), i16(0)); break;
    case 0x0817: case 0x081A: case 0x0830: // ARC, PIE, CHORD
        // Parameters run last-first: i16(7) to i16(4) are left, top, right and bottom, followed by
        // the start and end points as x, y pairs.
        ArcShape(fn == 0x0817 ? ArcKind::Arc : fn == 0x081A ? ArcKind::Pie : ArcKind::Chord,
                 i16(7), i16(6), i16(5), i16(4), i16(3), i16(2), i16(1), i16(0));
        break;
    case 0x061D: // PATBLT: rop(4), height, width, y, x
        if (has(12))
            PatBlt(i16(5), i16(4), i16(3), i16(2), r.U32(p));
        break;
    case 0x041F: { // SETPIXEL: color, y, x
        const double x = i16(3), y = i16(2);
        TBrush b{TBrushStyle::Solid, ColorRef(r.U32(p))};
        FillRect(x, y, x + 1, y + 1, b);
        break;
    }
    case 0x0324: case 0x0325: { // POLYGON, POLYLINE
        // A count, then x, y pairs of 16-bit values; the record must hold every point.
        const size_t count = r.U16(p);
        if (!has(2 + count * 4))
            break;
        std::vector<TPoint> pts(count);
        for (size_t k = 0; k < count; ++k)
            pts[k] = {double(r.I16(p + 2 + 4 * k)), double(r.I16(p + 4 + 4 * k))};
        Polygon(pts, fn == 0x0324);
        break;
    }
    case 0x0538: { // POLYPOLYGON
        const size_t polys = r.U16(p);
        if (!has(2 + polys * 2))
            break;
        // All the counts are summed before the point data is checked, so the record is refused as
        // a whole if any polygon runs past its end.
        size_t total = 0;
        for (size_t k = 0; k < polys; ++k)
            total += r.U16(p + 2 + 2 * k);
        const size_t at = p + 2 + polys * 2;
        if (!has(2 + polys * 2 + total * 4) || !Room(total))
            break;
        std::vector<std::vector<TPoint>> contours;
        size_t q = at;
        for (size_t k = 0; k < polys; ++k) {
            const size_t count = r.U16(p + 2 + 2 * k);
            std::vector<TPoint> c;
            c.reserve(count);
            for (size_t m = 0; m < count; ++m, q += 4)
                c.push_back(Map(r.I16(q), r.I16(q + 2)));
            contours.push_back(std::move(c));
        }
        Draw(std::move(contours), true);
        break;
    }
    case 0x001E: Save(); break;                                       // SAVEDC
    case 0x0127: Restore(int32_t(i16(0))); break;                     // RESTOREDC
    case 0x012D: SelectObject(r.U16(p)); break;                       // SELECTOBJECT
    case 0x01F0: DeleteObject(r.U16(p)); break;                       // DELETEOBJECT
    // An index that is not a valid region resets to no clipping.
    case 0x012C: { // SELECTCLIPREGION
        TObject *obj = Object(r.U16(p));
        if (auto *rg = obj ? std::get_if<TRegionObj>(obj) : nullptr; rg && rg->valid)
            ClipToRegionRect(5, rg->left, rg->top, rg->right, rg->bottom, true);
        else
            SetClip(TClip{});
        break;
    }
    case 0x02FA: { // CREATEPENINDIRECT: style, width x, width y, color
        TPenObj pen;
        pen.style = r.U16(p);
        // Only the x part of the width POINT is read. A width of 0 or 1 makes a cosmetic one-pixel
        // pen.
        pen.width = std::fabs(i16(1));
        pen.color = r.U32(p + 6) & 0xFFFFFF;
        pen.cosmetic = pen.width <= 1;
        WmfCreate(pen);
        break;
    }
    case 0x02FC: { // CREATEBRUSHINDIRECT: style, color, hatch
        TBrushObj b;
        b.style = r.U16(p);
        // The colour sits at byte 2, right after the style, and the hatch follows it.
        b.color = r.U32(p + 2) & 0xFFFFFF;
        b.hatch = r.U16(p + 6);
        WmfCreate(b);
        break;
    }
    case 0x02FB: { // CREATEFONTINDIRECT
        TFontObj f;
        // LOGFONT fields: height, width, escapement, orientation (skipped) and weight, then one
        // byte each for italic, underline, strike-out and charset. The face name starts at byte
        // 18.
        f.height = i16(0);
        f.width = i16(1);
        f.escapement = i16(2);
        f.weight = int(i16(4));
        f.italic = r.U8(p + 10);
        f.underline = r.U8(p + 11);
        f.strikeOut = r.U8(p + 12);
        f.charset = r.U8(p + 13);
        size_t len = 0;
        // The face runs up to its zero, 32 bytes or the end of the record, and is converted from
        // Windows-1252 to UTF-8.
        while (len < 32 && 18 + len < n && r.U8(p + 18 + len))
            ++len;
        f.face = Utf8FromUtf16(FromWindows1252(r.At(p + 18), len));
        WmfCreate(f);
        break;
    }
    case 0x0142: { // DIBCREATEPATTERNBRUSH: style, usage, DIB
        TBrushObj b;
        b.style = 3;
        const uint16_t usage = r.U16(p + 2);
        // usage 1 means the colour table holds palette indices. The DIB must leave room for bits
        // after its header.
        if (r.U16(p) != 3 && n > 4) { // BS_PATTERN carries a device-dependent bitmap
            TDibInfo dib;
            const uint8_t *d = r.At(p + 4);
            if (ReadDibInfo(d, n - 4, &dib, usage == 1) && dib.infoSize < n - 4)
                b.bitmap = AddBitmap(d, dib.infoSize, d + dib.infoSize, n - 4 - dib.infoSize,
                                     usage == 1, false, &dib);
        }
        // A pattern that could not be kept becomes a solid mid-grey brush, so the object still
        // takes its slot.
        if (b.bitmap < 0) {
            b.style = 0;
            b.color = 0x808080;
        }
        WmfCreate(b);
        break;
    }
    case 0x01F9: // CREATEPATTERNBRUSH (device-dependent bitmap): a grey brush stands in
        WmfCreate(TBrushObj{0, 0x808080});
        break;
    case 0x06FF: { // CREATEREGION: a region header with its bounding rectangle
        TRegionObj rg;
        if (has(22)) {
            // The bounding rectangle is at words 7 to 10 of the region record.
            rg.left = i16(7);
            rg.top = i16(8);
            rg.right = i16(9);
            rg.bottom = i16(10);
            rg.valid = rg.right >= rg.left && rg.bottom >= rg.top;
        }
        WmfCreate(rg);
        break;
    }
    // The palette is not used, but it takes a slot so that later object indices match the file.
    case 0x00F7: WmfCreate(TOtherObj{}); break; // CREATEPALETTE
    case 0x0521: { // TEXTOUT: length, string, y, x
        const size_t len = r.U16(p);
        // The string is padded to an even byte count: a length of 5 puts y at byte 8 and x at byte
        // 10.
        const size_t padded = (len + 1) & ~size_t(1);
        if (!has(2 + padded + 4))
            break;
        TextOut(r.I16(p + 2 + padded + 2), r.I16(p + 2 + padded), FromWindows1252(r.At(p + 2), len),
                {}, 0, nullptr);
        break;
    }
    case 0x0A32: { // EXTTEXTOUT: y, x, length, options, [rect], string, [dx]
        const double y = i16(0), x = i16(1);
        const size_t len = r.U16(p + 4);
        const uint32_t options = r.U16(p + 6);
        size_t q = 8;
        double rect[4];
        const double *rectp = nullptr;
        // The rectangle is present only when option 0x02 or 0x04 is set.
        if (options & 0x06) {
            if (!has(q + 8))
                break;
            rect[0] = r.I16(p + q);
            rect[1] = r.I16(p + q + 2);
            rect[2] = r.I16(p + q + 4);
            rect[3] = r.I16(p + q + 6);
            rectp = rect;
            q += 8;
        }
        if (!has(q + len))
            break;
        std::u16string text = FromWindows1252(r.At(p + q), len);
        q += (len + 1) & ~size_t(1);
        std::vector<double> dx;
        // The spacing array is read only when the record is long enough to hold one value per
        // character.
        if (len > 0 && has(q + len * 2)) {
            dx.resize(len);
            for (size_t k = 0; k < len; ++k)
                dx[k] = r.I16(p + q + 2 * k);
        }
        TextOut(x, y, std::move(text), dx, options, rectp);
        break;
    }
    case 0x0940: case 0x0B41: { // DIBBITBLT, DIBSTRETCHBLT
        const bool stretch = fn == 0x0B41;
        const size_t fixedWords = stretch ? 10 : 8; // rop (2 words) and the coordinates
        const uint32_t rop = r.U32(p);
        // recordWords is the whole record in words. A record of exactly (function >> 8) + 3 words
        // carries no DIB and is a pattern fill, with x, y, width and height read from words k down
        // to k - 3.
        const size_t recordWords = (n + 6) / 2;
        if (recordWords == size_t(fn >> 8) + 3) { // no bitmap: a pattern fill
            // rop, reserved, [srcH, srcW,] ySrc, xSrc, [destH, destW | h, w], yDest, xDest
            const size_t k = stretch ? 9 : 7;
            PatBlt(i16(k), i16(k - 1), i16(k - 2), i16(k - 3), rop);
            break;
        }
        if (!has(fixedWords * 2))
            break;
        double xd, yd, wd, hd, xs, ys, ws, hs;
        if (stretch) { // rop, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest
            hs = i16(2); ws = i16(3); ys = i16(4); xs = i16(5);
            hd = i16(6); wd = i16(7); yd = i16(8); xd = i16(9);
        } else {       // rop, ySrc, xSrc, height, width, yDest, xDest
            ys = i16(2); xs = i16(3); hd = i16(4); wd = i16(5); yd = i16(6); xd = i16(7);
            // DIBBITBLT copies without scaling, so the source size is the destination size.
            hs = hd; ws = wd;
        }
        const size_t at = p + fixedWords * 2, size = n - fixedWords * 2;
        TDibInfo dib;
        const uint8_t *d = r.At(at);
        // The DIB must have bits after its header.
        if (!ReadDibInfo(d, size, &dib) || dib.infoSize >= size)
            break;
        const int bmp = AddBitmap(d, dib.infoSize, d + dib.infoSize, size - dib.infoSize, false,
                                  false, &dib);
        // Passed with srcFromBottom false, so the source rows are taken top-down.
        Blit(bmp, dib, false, xd, yd, wd, hd, xs, ys, ws, hs, rop);
        break;
    }
    case 0x0F43: { // STRETCHDIB: rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDst, xDst, DIB
        if (!has(22))
            break;
        const uint32_t rop = r.U32(p);
        const uint16_t usage = r.U16(p + 4);
        // The coordinates are words 3 to 10, after the raster op (two words) and usage; the DIB
        // starts at byte 22.
        const double hs = i16(3), ws = i16(4), ys = i16(5), xs = i16(6);
        const double hd = i16(7), wd = i16(8), yd = i16(9), xd = i16(10);
        TDibInfo dib;
        const uint8_t *d = r.At(p + 22);
        if (!ReadDibInfo(d, n - 22, &dib, usage == 1) || dib.infoSize >= n - 22)
            break;
        const int bmp = AddBitmap(d, dib.infoSize, d + dib.infoSize, n - 22 - dib.infoSize,
                                  usage == 1, false, &dib);
        // Passed with srcFromBottom true, so for a bottom-up DIB the source y counts rows from the
        // bottom.
        Blit(bmp, dib, true, xd, yd, wd, hd, xs, ys, ws, hs, rop);
        break;
    }
    case 0x0D33: { // SETDIBTODEV: usage, scans, startScan, yDib, xDib, h, w, yDest, xDest, DIB
        if (!has(18))
            break;
        const uint16_t usage = r.U16(p);
        // The scan count and start scan (words 1 and 2) are not read; the DIB is placed at the
        // destination unscaled.
        const double ys = i16(3), xs = i16(4), h = i16(5), w = i16(6), yd = i16(7), xd = i16(8);
        TDibInfo dib;
        const uint8_t *d = r.At(p + 18);
        if (!ReadDibInfo(d, n - 18, &dib, usage == 1) || dib.infoSize >= n - 18)
            break;
        const int bmp = AddBitmap(d, dib.infoSize, d + dib.infoSize, n - 18 - dib.infoSize,
                                  usage == 1, false, &dib);
        Blit(bmp, dib, true, xd, yd, w, h, xs, ys, w, h, 0x00CC0020);
        break;
    }
    default:
        break; // escapes, palettes, flood fills, old bitmap records and the rest are skipped
    }
    return true;
}

// ---- EMF ------------------------------------------------------------------------------------

bool TPlayer::EmfHeader(size_t at, size_t size)
{
    // 88 bytes cover every field read here, up to the reference device's size in millimetres.
    if (size < 88)
        return false;
    // The bounds are in device pixels and inclusive; the frame is in 0.01 mm units.
    const int32_t bl = r_.I32(at + 8), bt = r_.I32(at + 12), br = r_.I32(at + 16),
                  bb = r_.I32(at + 20);
    const double fl = r_.I32(at + 24), ft = r_.I32(at + 28), fr = r_.I32(at + 32),
                 fb = r_.I32(at + 36);
    if (r_.U32(at + 40) != 0x464D4520u) // " EMF"
        return false;
    const double devX = r_.I32(at + 72), devY = r_.I32(at + 76);
    const double mmX = r_.I32(at + 80), mmY = r_.I32(at + 84);
    // Reference-device pixels per millimetre; a header with any non-positive size keeps 96 dpi.
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        dpmmX_ = devX / mmX;
        dpmmY_ = devY / mmY;
    }
    double width, height, x0, y0, x1, y1;
    if (fr > fl && fb > ft) {
        // The frame sets the natural size at 96 dpi: 21000 x 29700 (210 x 297 mm) gives 794 x 1123
        // pixels. x0 to y1 is the same frame in reference-device pixels.
        width = (fr - fl) * 96 / 2540;
        height = (fb - ft) * 96 / 2540;
        x0 = fl * dpmmX_ / 100;
        x1 = fr * dpmmX_ / 100;
        y0 = ft * dpmmY_ / 100;
        y1 = fb * dpmmY_ / 100;
    } else if (int64_t(br) >= int64_t(bl) && int64_t(bb) >= int64_t(bt)) {
        width = double(int64_t(br) - bl + 1);
        height = double(int64_t(bb) - bt + 1);
        x0 = bl;
        y0 = bt;
        x1 = double(int64_t(br) + 1);
        y1 = double(int64_t(bb) + 1);
    } else {
        return false;
    }
    if (!(width >= 0.5) || !(height >= 0.5) || !std::isfinite(width) || !std::isfinite(height) ||
        !(x1 > x0) || !(y1 > y0))
        return false;
    const double shrink = std::min(1.0, kMaxEdge / std::max(width, height));
    out_->width = std::max(1, int(std::lround(width * shrink)));
    out_->height = std::max(1, int(std::lround(height * shrink)));
    out_->enhanced = true;
    // deviceToOutput_ maps the frame's reference-device rectangle onto the output: its top-left to
    // (0, 0) and its far corner to (width, height).
    const double sx = out_->width / (x1 - x0), sy = out_->height / (y1 - y0);
    deviceToOutput_ = {sx, 0, 0, sy, -x0 * sx, -y0 * sy};
    UpdateTransform();
    return true;
}

bool TPlayer::PlayEmf()
{
    wmf_ = false;
    const uint32_t type = r_.U32(0), size = r_.U32(4);
    // The header is record type 1, and its size must be a multiple of 4 that lies within the data.
    if (!r_.ok() || type != 1 || size < 88 || size % 4 || !r_.Has(0, size) || !EmfHeader(0, size))
        return false;
    size_t at = size;
    // The header counts as the first record.
    out_->recordsRead = 1;
    while (true) {
        if (out_->recordsRead >= kMaxRecords || full_) {
            out_->truncated = true;
            out_->overLimit = true;
            break;
        }
        if (!r_.Has(at, 8)) {
            out_->truncated = true;
            break;
        }
        const uint32_t t = r_.U32(at), s = r_.U32(at + 4);
        // A record is at least 8 bytes (type and size), 4-byte aligned and inside the data;
        // otherwise playback stops as truncated.
        if (s < 8 || s % 4 || !r_.Has(at, s)) {
            out_->truncated = true;
            break;
        }
        ++out_->recordsRead;
        // EOF ends playback and is not played.
        if (t == 14) // EOF
            break;
        lineRecord_ = false;
        EmfRecord(t, at, s);
        if (!lineRecord_)
            openLine_ = SIZE_MAX;
        at += s;
    }
    return true;
}

void TPlayer::EmfPoly(uint32_t type, size_t at, size_t size)
{
    // The 16-bit variants, types 85 to 89, store points as int16 pairs. Their type minus 83 gives
    // the matching 32-bit type, so one switch serves both.
    const bool small = type >= 85;
    const size_t count = r_.U32(at + 24);
    const size_t pointSize = small ? 4 : 8;
    // The bounds take 16 bytes after the 8-byte header, the count sits at byte 24 and the points
    // start at byte 28. Dividing keeps count * pointSize from overflowing.
    if (count > (size - 28) / pointSize)
        return;
    std::vector<TPoint> pts(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t q = at + 28 + k * pointSize;
        pts[k] = small ? TPoint{double(r_.I16(q)), double(r_.I16(q + 2))}
                       : TPoint{double(r_.I32(q)), double(r_.I32(q + 4))};
    }
    switch (small ? type - 83 : type) {
    case 2: Beziers(pts, false); break;  // POLYBEZIER
    case 3: Polygon(pts, true); break;   // POLYGON
    case 4: Polygon(pts, false); break;  // POLYLINE
    case 5: Beziers(pts, true); break;   // POLYBEZIERTO
    case 6: { // POLYLINETO
        if (pts.empty())
            break;
        // In a path, the points continue the open figure, or start one at the current position.
        if (inPath_) {
            if (!Room(pts.size()))
                break;
            if (path_.empty() || path_.back().empty())
                path_.push_back({Map(dc_.curX, dc_.curY)});
            for (const TPoint &q : pts)
                path_.back().push_back(Map(q.x, q.y));
        } else {
            // Outside a path, the current position becomes the first vertex of an open polyline.
            pts.insert(pts.begin(), TPoint{dc_.curX, dc_.curY});
            Polygon(pts, false);
        }
        dc_.curX = pts.back().x;
        dc_.curY = pts.back().y;
        break;
    }
    }
}

void TPlayer::EmfPolyPoly(uint32_t type, size_t at, size_t size)
{
    const bool small = type >= 90;
    const size_t polys = r_.U32(at + 24), count = r_.U32(at + 28);
    const size_t pointSize = small ? 4 : 8;
    // The per-polygon counts start at byte 32, followed by the points. Both sizes are checked by
    // division before all the points are reserved.
    if (polys > (size - 32) / 4 || count > (size - 32 - polys * 4) / pointSize || !Room(count))
        return;
    std::vector<std::vector<TPoint>> contours;
    size_t q = at + 32 + polys * 4, used = 0;
    for (size_t k = 0; k < polys; ++k) {
        const size_t c = r_.U32(at + 32 + k * 4);
        // The running total must stay within the declared point count, or nothing is drawn.
        if (c > count - used)
            return;
        used += c;
        std::vector<TPoint> pts;
        pts.reserve(c);
        for (size_t m = 0; m < c; ++m, q += pointSize)
            pts.push_back(small ? Map(r_.I16(q), r_.I16(q + 2)) : Map(r_.I32(q), r_.I32(q + 4)));
        contours.push_back(std::move(pts));
    }
    // Types 8 and 91 are drawn closed; 7 and 90 are drawn open.
    Draw(std::move(contours), type == 8 || type == 91);
}

// EXTTEXTOUTA / EXTTEXTOUTW: bounds, graphics mode, scales, then an EMRTEXT.
void TPlayer::EmfText(size_t at, size_t size, bool wide)
{
    if (size < 76)
        return;
    // The text block starts at byte 36: reference point, character count, string offset, options,
    // rectangle and spacing offset. Offsets count from the start of the record.
    const double x = r_.I32(at + 36), y = r_.I32(at + 40);
    const size_t chars = r_.U32(at + 44), offString = r_.U32(at + 48);
    const uint32_t options = r_.U32(at + 52);
    double rect[4] = {double(r_.I32(at + 56)), double(r_.I32(at + 60)), double(r_.I32(at + 64)),
                      double(r_.I32(at + 68))};
    const size_t offDx = r_.U32(at + 72);
    const size_t charBytes = wide ? 2 : 1;
    // chars is checked against size first, so chars * charBytes cannot overflow.
    if (chars > size || offString > size || chars * charBytes > size - offString)
        return;
    std::u16string text;
    if (wide) {
        text.resize(chars);
        for (size_t k = 0; k < chars; ++k)
            text[k] = char16_t(r_.U16(at + offString + 2 * k));
    } else {
        text = FromWindows1252(r_.At(at + offString), chars);
    }
    std::vector<double> dx;
    // ETO_PDY (0x2000) gives x and y per character; only the x part is used.
    const size_t per = (options & 0x2000) ? 8 : 4;
    // The spacing offset must lie past the 8-byte record header and leave room for one entry per
    // character.
    if (offDx >= 8 && offDx <= size && chars <= (size - offDx) / per) {
        dx.resize(chars);
        for (size_t k = 0; k < chars; ++k)
            dx[k] = r_.I32(at + offDx + k * per);
    }
    TextOut(x, y, std::move(text), dx, options, rect);
}

void TPlayer::EmfSmallText(size_t at, size_t size)
{
    // x, y, count, options, graphics mode, exScale, eyScale, [clip rect], text
    if (size < 36)
        return;
    const double x = r_.I32(at + 8), y = r_.I32(at + 12);
    const size_t chars = r_.U32(at + 16);
    const uint32_t options = r_.U32(at + 20);
    size_t q = at + 36;
    double rect[4] = {0, 0, 0, 0};
    const double *rectp = nullptr;
    // With ETO_NO_RECT clear, a 16-byte rectangle comes before the text.
    if (!(options & 0x100)) { // ETO_NO_RECT
        if (size < 52)
            return;
        rect[0] = r_.I32(q);
        rect[1] = r_.I32(q + 4);
        rect[2] = r_.I32(q + 8);
        rect[3] = r_.I32(q + 12);
        rectp = rect;
        q += 16;
    }
    const bool narrow = options & 0x200; // ETO_SMALL_CHARS
    const size_t bytes = q - at;
    // ETO_SMALL_CHARS stores one byte per character; otherwise two.
    if (chars > size || chars * (narrow ? 1 : 2) > size - bytes)
        return;
    std::u16string text;
    if (narrow) {
        text = FromWindows1252(r_.At(q), chars);
    } else {
        text.resize(chars);
        for (size_t k = 0; k < chars; ++k)
            text[k] = char16_t(r_.U16(q + 2 * k));
    }
    TextOut(x, y, std::move(text), {}, options, rectp);
}

// The bounding rectangle of an RGNDATA (header and rectangles), in the units it is given in.
std::optional<TRegionObj> TPlayer::RegionBounds(size_t at, size_t size)
{
    if (size < 32 || !r_.Has(at, size))
        return std::nullopt;
    // The count is at byte 8, the header's rectangle at bytes 16 to 28 and the rectangles from
    // byte 32. With no rectangles, or more than fit, the header's rectangle is used; otherwise the
    // box around all the rectangles.
    const size_t count = r_.U32(at + 8);
    TRegionObj rg;
    if (count == 0 || count > (size - 32) / 16) {
        rg.left = r_.I32(at + 16);
        rg.top = r_.I32(at + 20);
        rg.right = r_.I32(at + 24);
        rg.bottom = r_.I32(at + 28);
    } else {
        rg.left = rg.top = 1e18;
        rg.right = rg.bottom = -1e18;
        for (size_t k = 0; k < count; ++k) {
            const size_t q = at + 32 + k * 16;
            rg.left = std::min(rg.left, double(r_.I32(q)));
            rg.top = std::min(rg.top, double(r_.I32(q + 4)));
            rg.right = std::max(rg.right, double(r_.I32(q + 8)));
            rg.bottom = std::max(rg.bottom, double(r_.I32(q + 12)));
        }
    }
    rg.valid = rg.right >= rg.left && rg.bottom >= rg.top;
    return rg;
}

void TPlayer::EmfBitmap(uint32_t type, size_t at, size_t size)
{
    // Gives a pointer to the part of the record at this offset and length, or null when the part
    // is empty, overlaps the 8-byte record header or runs past the record.
    auto part = [&](size_t off, size_t len) -> const uint8_t * {
        return off >= 8 && len > 0 && off <= size && len <= size - off ? r_.At(at + off) : nullptr;
    };
    switch (type) {
    case 76: case 77: case 78: case 114: case 116: { // BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND, TRANSPARENTBLT
        if (size < 100)
            return;
        // Shared layout: destination at byte 24, raster op at 40, source origin at 44, source
        // transform from 52 to 72, usage at 80, then the offsets and sizes of the DIB header and
        // bits. Types 77, 114 and 116 add the source size at byte 100.
        const double xd = r_.I32(at + 24), yd = r_.I32(at + 28), wd = r_.I32(at + 32),
                     hd = r_.I32(at + 36);
        const uint32_t rop = r_.U32(at + 40);
        const double xs = r_.I32(at + 44), ys = r_.I32(at + 48);
        const uint32_t usage = r_.U32(at + 80);
        const size_t offBmi = r_.U32(at + 84), cbBmi = r_.U32(at + 88), offBits = r_.U32(at + 92),
                     cbBits = r_.U32(at + 96);
        double ws = wd, hs = hd;
        if (type != 76 && type != 78) {
            if (size < 108)
                return;
            ws = r_.I32(at + 100);
            hs = r_.I32(at + 104);
        }
        const uint8_t *info = part(offBmi, cbBmi), *bits = part(offBits, cbBits);
        // A BITBLT or STRETCHBLT without a source bitmap is a pattern fill with its raster op.
        if (!info || !bits) {
            if (type == 76 || type == 77)
                PatBlt(xd, yd, wd, hd, rop);
            return;
        }
        // The source rectangle is in the source device context: its own transform applies.
        const float m11 = r_.F32(at + 52), m22 = r_.F32(at + 64);
        const float sdx = r_.F32(at + 68), sdy = r_.F32(at + 72);
        double sxs = xs, sys = ys, sws = ws, shs = hs;
        // Only the scale and translation of the source transform are applied; a zero or non-finite
        // scale leaves the source coordinates as they are.
        if (std::isfinite(m11) && std::isfinite(m22) && m11 != 0 && m22 != 0 &&
            std::isfinite(sdx) && std::isfinite(sdy)) {
            sxs = xs * m11 + sdx;
            sys = ys * m22 + sdy;
            sws = ws * m11;
            shs = hs * m22;
        }
        double opacity = 1;
        bool alpha = false, keyed = false;
        if (type == 114) { // BLENDFUNCTION in the rop field: op, flags, constant alpha, format
            // BLENDFUNCTION bytes: constant alpha in byte 2, alpha format in byte 3. The value
            // 0x01800000 gives an opacity of 128/255 with per-pixel alpha.
            opacity = ((rop >> 16) & 0xFF) / 255.0;
            alpha = ((rop >> 24) & 0xFF) == 1; // AC_SRC_ALPHA
        } else if (type == 116) {
            keyed = true;
        }
        TDibInfo dib;
        const int bmp = AddBitmap(info, cbBmi, bits, cbBits, usage == 1, alpha, &dib);
        Blit(bmp, dib, false, xd, yd, wd, hd, sxs, sys, sws, shs,
             type == 114 || type == 116 ? 0x00CC0020 : rop, opacity, keyed, rop);
        return;
    }
    case 80: { // SETDIBITSTODEVICE
        if (size < 76)
            return;
        const double xd = r_.I32(at + 24), yd = r_.I32(at + 28), xs = r_.I32(at + 32),
                     ys = r_.I32(at + 36), ws = r_.I32(at + 40), hs = r_.I32(at + 44);
        const size_t offBmi = r_.U32(at + 48), cbBmi = r_.U32(at + 52), offBits = r_.U32(at + 56),
                     cbBits = r_.U32(at + 60);
        const uint32_t usage = r_.U32(at + 64);
        const uint8_t *info = part(offBmi, cbBmi), *bits = part(offBits, cbBits);
        TDibInfo dib;
        const int bmp = AddBitmap(info, cbBmi, bits, cbBits, usage == 1, false, &dib);
        // The source has the destination's size, so the bitmap is drawn unscaled, with rows
        // counted from the bottom.
        Blit(bmp, dib, true, xd, yd, ws, hs, xs, ys, ws, hs, 0x00CC0020);
        return;
    }
    case 81: { // STRETCHDIBITS
        if (size < 80)
            return;
        const double xd = r_.I32(at + 24), yd = r_.I32(at + 28), xs = r_.I32(at + 32),
                     ys = r_.I32(at + 36), ws = r_.I32(at + 40), hs = r_.I32(at + 44);
        const size_t offBmi = r_.U32(at + 48), cbBmi = r_.U32(at + 52), offBits = r_.U32(at + 56),
                     cbBits = r_.U32(at + 60);
        const uint32_t usage = r_.U32(at + 64), rop = r_.U32(at + 68);
        const double wd = r_.I32(at + 72), hd = r_.I32(at + 76);
        const uint8_t *info = part(offBmi, cbBmi), *bits = part(offBits, cbBits);
        if (!info || !bits) {
            // Without a bitmap the record becomes a pattern fill with its raster op.
            PatBlt(xd, yd, wd, hd, rop);
            return;
        }
        TDibInfo dib;
        const int bmp = AddBitmap(info, cbBmi, bits, cbBits, usage == 1, false, &dib);
        Blit(bmp, dib, true, xd, yd, wd, hd, xs, ys, ws, hs, rop);
        return;
    }
    case 93: case 94: { // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
        if (size < 32)
            return;
        // Layout: object index, usage, then the DIB header and bits offsets and sizes. A brush
        // whose bitmap cannot be kept becomes solid grey.
        const uint32_t index = r_.U32(at + 8), usage = r_.U32(at + 12);
        const size_t offBmi = r_.U32(at + 16), cbBmi = r_.U32(at + 20), offBits = r_.U32(at + 24),
                     cbBits = r_.U32(at + 28);
        TBrushObj b;
        b.style = 3;
        TDibInfo dib;
        b.bitmap = AddBitmap(part(offBmi, cbBmi), cbBmi, part(offBits, cbBits), cbBits,
                             usage == 1, false, &dib);
        if (b.bitmap < 0) {
            b.style = 0;
            b.color = 0x808080;
        }
        EmfCreate(index, b);
        return;
    }
    default:
        return;
    }
}

bool TPlayer::EmfRecord(uint32_t type, size_t at, size_t size)
{
    TByteReader &r = r_;
    // Parameter readers that return 0 past the end of the record.
    auto i32 = [&](size_t off) -> double { return off + 4 <= size ? r.I32(at + off) : 0; };
    auto u32 = [&](size_t off) -> uint32_t { return off + 4 <= size ? r.U32(at + off) : 0; };
    // State and object records come first; the second switch handles drawing, and each type
    // appears in only one of the two.
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 85: case 86: case 87: case 88: case 89:
        if (size >= 28)
            EmfPoly(type, at, size);
        break;
    case 7: case 8: case 90: case 91:
        if (size >= 32)
            EmfPolyPoly(type, at, size);
        break;
    case 56: case 92: { // POLYDRAW, POLYDRAW16: bounds, count, points, types
        const bool small = type == 92;
        const size_t count = u32(24), ps = small ? 4 : 8;
        // Each point takes ps bytes plus one type byte, and the type bytes follow all the points.
        if (size < 28 || count > (size - 28) / (ps + 1))
            break;
        std::vector<TPoint> pts(count);
        std::vector<uint8_t> types(count);
        for (size_t k = 0; k < count; ++k) {
            const size_t q = at + 28 + k * ps;
            pts[k] = small ? TPoint{double(r.I16(q)), double(r.I16(q + 2))}
                           : TPoint{double(r.I32(q)), double(r.I32(q + 4))};
            types[k] = r.U8(at + 28 + count * ps + k);
        }
        PolyDraw(pts, types);
        break;
    }
    case 9: // SETWINDOWEXTEX
        // Zero extents are ignored.
        if (i32(8) != 0 && i32(12) != 0) {
            dc_.winExtX = i32(8);
            dc_.winExtY = i32(12);
            UpdateTransform();
        }
        break;
    case 10: dc_.winOrgX = i32(8); dc_.winOrgY = i32(12); UpdateTransform(); break;
    case 11: // SETVIEWPORTEXTEX
        if (i32(8) != 0 && i32(12) != 0) {
            dc_.vpExtX = i32(8);
            dc_.vpExtY = i32(12);
            UpdateTransform();
        }
        break;
    case 12: dc_.vpOrgX = i32(8); dc_.vpOrgY = i32(12); UpdateTransform(); break;
    case 31: case 32: { // SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX: xNum, xDenom, yNum, yDenom
        const double xn = i32(8), xd = i32(12), yn = i32(16), yd = i32(20);
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0)
            break;
        // One handler for both: type 31 scales the viewport extent and type 32 the window extent.
        double &ex = type == 31 ? dc_.vpExtX : dc_.winExtX;
        double &ey = type == 31 ? dc_.vpExtY : dc_.winExtY;
        ex = ex * xn / xd;
        ey = ey * yn / yd;
        UpdateTransform();
        break;
    }
    case 15: { // SETPIXELV
        const double x = i32(8), y = i32(12);
        FillRect(x, y, x + 1, y + 1, TBrush{TBrushStyle::Solid, ColorRef(u32(16))});
        break;
    }
    case 17: { // SETMAPMODE
        const int mode = int(u32(8));
        // An out-of-range mode leaves the mode unchanged.
        if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC) {
            dc_.mapMode = mode;
            UpdateTransform();
        }
        break;
    }
    case 18: dc_.bkMode = int(u32(8)); break;
    case 19: dc_.polyFill = int(u32(8)); break;
    case 20: dc_.rop2 = int(u32(8)); break;
    case 22: dc_.textAlign = u32(8); break;
    case 24: dc_.textColor = u32(8) & 0xFFFFFF; break;
    case 25: dc_.bkColor = u32(8) & 0xFFFFFF; break;
    case 26: OffsetClip(i32(8), i32(12)); break;
    // MOVETOEX inside a path starts a new figure at the new position.
    case 27: dc_.curX = i32(8); dc_.curY = i32(12); if (inPath_) path_.push_back({Map(dc_.curX, dc_.curY)}); break;
    case 29: break; // EXCLUDECLIPRECT: not representable by a rectangle
    case 30: IntersectClipLogical(i32(8), i32(12), i32(16), i32(20)); break;
    case 33: Save(); break;
    case 34: Restore(int32_t(i32(8))); break;
    case 35: case 36: { // SETWORLDTRANSFORM, MODIFYWORLDTRANSFORM
        if (size < 32)
            break;
        // XFORM is six floats, in the order of TXform's fields.
        const TXform x{r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20),
                       r.F32(at + 24), r.F32(at + 28)};
        const uint32_t mode = type == 35 ? 4 : u32(32);
        TXform next = dc_.world;
        switch (mode) {
        case 1: next = TXform{}; break;          // MWT_IDENTITY
        // Left multiply applies x before the current world transform; right multiply applies it
        // after.
        case 2: next = x.Then(dc_.world); break; // MWT_LEFTMULTIPLY
        case 3: next = dc_.world.Then(x); break; // MWT_RIGHTMULTIPLY
        case 4: next = x; break;                 // MWT_SET
        default: break;
        }
        // A non-finite or singular result is refused, keeping the previous world transform.
        if (next.Finite() && next.Det() != 0) {
            dc_.world = next;
            UpdateTransform();
        }
        break;
    }
    case 37: SelectObject(u32(8)); break;
    case 38: { // CREATEPEN: index, style, width (POINTL), color
        TPenObj pen;
        pen.style = u32(12);
        pen.width = std::fabs(i32(16));
        pen.color = u32(24) & 0xFFFFFF;
        // A pen with the 0x00010000 bit set is never cosmetic, even at width 1.
        pen.cosmetic = pen.width <= 1 && !(pen.style & 0x00010000);
        EmfCreate(u32(8), pen);
        break;
    }
    case 95: { // EXTCREATEPEN: index, offBmi, cbBmi, offBits, cbBits, LOGPEN_EX
        if (size < 52)
            break;
        TPenObj pen;
        pen.style = u32(28);
        pen.width = std::fabs(i32(32));
        pen.color = u32(40) & 0xFFFFFF;
        pen.cosmetic = !(pen.style & 0x00010000) || pen.width <= 1; // PS_GEOMETRIC
        if (u32(36) == 1) // BS_NULL brush: no line
            pen.style = (pen.style & ~0x0Fu) | 5;
        EmfCreate(u32(8), pen);
        break;
    }
    case 39: { // CREATEBRUSHINDIRECT: index, style, color, hatch
        TBrushObj b;
        b.style = u32(12);
        b.color = u32(16) & 0xFFFFFF;
        b.hatch = u32(20);
        if (b.style == 3 || b.style == 5 || b.style == 6)
            b.style = 0; // patterns come with their own records
        EmfCreate(u32(8), b);
        break;
    }
    case 40: DeleteObject(u32(8)); break;
    case 82: { // EXTCREATEFONTINDIRECTW: index, LOGFONTW
        // 104 bytes cover the LOGFONTW up to the end of its 32-character face name at byte 40.
        if (size < 12 + 92)
            break;
        TFontObj f;
        f.height = i32(12);
        f.width = i32(16);
        f.escapement = i32(20);
        f.weight = int(i32(28));
        f.italic = r.U8(at + 32);
        f.underline = r.U8(at + 33);
        f.strikeOut = r.U8(at + 34);
        f.charset = r.U8(at + 35);
        std::u16string face;
        // The face runs up to its zero or 32 characters.
        for (size_t k = 0; k < 32; ++k) {
            const char16_t c = char16_t(r.U16(at + 40 + 2 * k));
            if (!c)
                break;
            face += c;
        }
        f.face = Utf8FromUtf16(face);
        EmfCreate(u32(8), f);
        break;
    }
    case 49: EmfCreate(u32(8), TOtherObj{}); break; // CREATEPALETTE
    default:
        break;
    }
    // Drawing records.
    switch (type) {
    case 41: { // ANGLEARC: centre, radius, start, sweep (degrees, counter-clockwise)
        // The radius is unsigned; radii above 1e7 and non-finite angles are refused.
        const double cx = i32(8), cy = i32(12), radius = r.U32(at + 16);
        const float start = r.F32(at + 20), sweep = r.F32(at + 24);
        if (!std::isfinite(start) || !std::isfinite(sweep) || radius > 1e7)
            break;
        // Angles are negated into the parameterisation used here, where growing angles turn from
        // +x towards +y.
        const double a0 = -start * kPi / 180, a1 = -(start + sweep) * kPi / 180;
        // One step per 4 degrees, between 4 and 180 steps: a 90-degree sweep takes 22.
        const int n = int(std::clamp(std::fabs(sweep) / 4.0, 4.0, 180.0));
        if (!Room(size_t(n) + 2))
            break;
        // The arc starts with a line from the current position, and the position ends at the arc's
        // end.
        std::vector<TPoint> pts{Map(dc_.curX, dc_.curY)};
        for (int k = 0; k <= n; ++k) {
            const double a = a0 + (a1 - a0) * k / n;
            pts.push_back(Map(cx + radius * std::cos(a), cy + radius * std::sin(a)));
        }
        dc_.curX = cx + radius * std::cos(a1);
        dc_.curY = cy + radius * std::sin(a1);
        Draw({std::move(pts)}, false);
        break;
    }
    case 42: EllipseShape(i32(8), i32(12), i32(16), i32(20)); break;
    case 43: Rectangle(i32(8), i32(12), i32(16), i32(20)); break;
    case 44: RoundRect(i32(8), i32(12), i32(16), i32(20), i32(24), i32(28)); break;
    case 45: case 46: case 47: case 55: // ARC, CHORD, PIE, ARCTO
        ArcShape(type == 45 ? ArcKind::Arc : type == 46 ? ArcKind::Chord
                 : type == 47 ? ArcKind::Pie : ArcKind::ArcTo,
                 i32(8), i32(12), i32(16), i32(20), i32(24), i32(28), i32(32), i32(36));
        break;
    case 54: LineTo(i32(8), i32(12)); break;
    // AD_CLOCKWISE is 2; any other value means counter-clockwise.
    case 57: dc_.arcClockwise = u32(8) == 2; break;
    // BEGINPATH discards any earlier path.
    case 59: inPath_ = true; path_.clear(); break;       // BEGINPATH
    // ENDPATH only stops collecting; the path then waits for a fill, stroke or clip record.
    case 60: inPath_ = false; break;                      // ENDPATH
    case 61: // CLOSEFIGURE
        if (!path_.empty() && path_.back().size() > 1)
            path_.back().push_back(path_.back().front());
        break;
    case 62: case 63: case 64: { // FILLPATH, STROKEANDFILLPATH, STROKEPATH
        inPath_ = false;
        // The path is used up whether or not anything is emitted.
        std::vector<std::vector<TPoint>> contours = std::move(path_);
        path_.clear();
        if (contours.empty())
            break;
        const TPen pen = CurrentPen();
        TShape s;
        s.contours = std::move(contours);
        s.closed = type != 64;
        s.winding = dc_.polyFill == 2;
        // FILLPATH has no outline; STROKEPATH has no fill and stays open.
        s.pen = type == 62 ? TPen{TPenStyle::Null} : pen;
        s.brush = type == 64 ? TBrush{TBrushStyle::Null} : CurrentBrush();
        s.opaqueBackground = dc_.bkMode == 2;
        s.backgroundColor = ColorRef(dc_.bkColor);
        // Under R2_NOP nothing is drawn.
        if (Room(0) && dc_.rop2 != 11)
            Emit(std::move(s));
        break;
    }
    case 65: case 66: break;                               // FLATTENPATH, WIDENPATH
    case 67: { // SELECTCLIPPATH: the path's bounding box
        inPath_ = false;
        // The clip is the bounding box of the path, which is already in output pixels.
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (const auto &c : path_)
            for (const TPoint &q : c) {
                x0 = std::min(x0, q.x);
                y0 = std::min(y0, q.y);
                x1 = std::max(x1, q.x);
                y1 = std::max(y1, q.y);
            }
        path_.clear();
        if (x1 >= x0 && y1 >= y0) {
            const int mode = int(u32(8));
            // With no current clip, any mode sets the box; RGN_AND intersects it with the clip,
            // and other modes leave the clip as it is.
            if (mode == 5 || !dc_.clip.on) {
                TClip c{true, x0, y0, x1, y1};
                SetClip(c);
            } else if (mode == 1) {
                IntersectClip(x0, y0, x1, y1);
            }
        }
        break;
    }
    case 68: inPath_ = false; path_.clear(); break;        // ABORTPATH
    case 71: case 74: { // FILLRGN (bounds, size, brush, data), PAINTRGN (bounds, size, data)
        // The region data size is at byte 24. FILLRGN's brush index at byte 28 moves the data to
        // byte 32.
        const size_t cb = u32(24);
        const size_t dataAt = type == 71 ? 32 : 28;
        if (dataAt > size || cb > size - dataAt)
            break;
        TBrush brush = CurrentBrush();
        if (type == 71) {
            // The record's brush is picked through SelectObject, and the previous DC brush is put
            // back afterwards.
            const TDcState keep = dc_;
            SelectObject(u32(28));
            brush = CurrentBrush();
            dc_.brush = keep.brush;
        }
        const size_t count = r.U32(at + dataAt + 8);
        // Each rectangle takes 16 bytes after the 32-byte header and becomes its own filled shape,
        // in reference-device pixels mapped by deviceToOutput_.
        if (cb < 32 || count > (cb - 32) / 16 || !Room(count * 4))
            break;
        // Region rectangles are in device units of the reference device.
        for (size_t k = 0; k < count; ++k) {
            const size_t q = at + dataAt + 32 + k * 16;
            const TPoint a = Sanitize(deviceToOutput_.Map(r.I32(q), r.I32(q + 4)));
            const TPoint b = Sanitize(deviceToOutput_.Map(r.I32(q + 8), r.I32(q + 12)));
            TShape s;
            s.contours = {{a, {b.x, a.y}, b, {a.x, b.y}}};
            s.pen.style = TPenStyle::Null;
            s.brush = brush;
            Emit(std::move(s));
        }
        break;
    }
    case 75: { // EXTSELECTCLIPRGN: size, mode, data
        const size_t cb = u32(8);
        const int mode = int(u32(12));
        // A zero-size region with RGN_COPY resets to no clipping; with any other mode it is
        // ignored.
        if (cb == 0) {
            if (mode == 5)
                SetClip(TClip{});
            break;
        }
        // The region data, at byte 16, must fit within the record.
        if (cb > size - 16)
            break;
        if (auto rg = RegionBounds(at + 16, cb); rg && rg->valid)
            ClipToRegionRect(mode, rg->left, rg->top, rg->right, rg->bottom, false);
        break;
    }
    case 76: case 77: case 78: case 80: case 81: case 93: case 94: case 114: case 116:
        EmfBitmap(type, at, size);
        break;
    case 83: case 84: EmfText(at, size, type == 84); break;
    case 108: EmfSmallText(at, size); break;
    default:
        break;
    }
    return true;
}

} // namespace

std::u16string FromWindows1252(const uint8_t *text, size_t length)
{
    // Bytes 0x80 to 0x9F are looked up in this table; every other byte becomes the code point of
    // the same value.
    static const char16_t k80[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string out;
    // A null pointer gives an empty string.
    if (!text)
        return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = text[i];
        out += c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : char16_t(c);
    }
    return out;
}

bool ParseMetafile(const uint8_t *data, size_t size, TPicture *out)
{
    // 18 bytes is the size of a WMF header without the placeable part, so shorter data is refused.
    if (!data || !out || size < 18)
        return false;
    *out = TPicture{};
    // The output is reset before playing, so a reused picture starts empty.
    TPlayer player(data, size, out);
    TByteReader r(data, size);
    // EMF is recognised by header type 1 and its signature at byte 40; all other data is tried as
    // WMF.
    const bool ok = r.U32(0) == 1 && size >= 88 && r.U32(40) == 0x464D4520u ? player.PlayEmf()
                                                                              : player.PlayWmf();
    // A refused header leaves an empty picture rather than a partial one.
    if (!ok)
        *out = TPicture{};
    return ok;
}

} // namespace metafile
