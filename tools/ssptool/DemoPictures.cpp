/*
 * Paints the demo's slides, backdrop and logo into QImages with QPainter. Each slide starts from a
 * black RGB32 canvas, turns on smoothing, lays down a background and its own shapes, then calls
 * drawTitle and drawSubtitle. Each slide finishes with vignette, so the darkening covers the text
 * too. Randomness comes from a QRandomGenerator with a fixed seed per picture, so each run draws
 * the same image. Because one generator feeds every step of a picture, adding or removing a draw
 * call shifts everything drawn after it. Sizes and stroke widths are fractions of the image size,
 * and text is scaled from a 720-pixel height.
 */
#include "DemoPictures.h"

#include <QConicalGradient>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Black gives defined pixels wherever a picture leaves gaps; RGB32 has no alpha, so every image is
// opaque.
QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Without antialiasing, curves and text edges would show steps.
void smooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QFont titleFont(double pixelSize)
{
    QFont font("DejaVu Sans");
    font.setBold(true);
    // The 8-pixel floor keeps the font usable at very small sizes.
    font.setPixelSize(std::max(8, int(pixelSize)));
    return font;
}

// The picture's name, centred on the line at y, with a soft shadow and a light outline.
void drawTitle(QPainter &p, QSize size, const QString &title, double y, QColor accent)
{
    // Sizes are set for a 720-pixel height: there the title is 118 pixels, and in the 240-pixel
    // preview about 39.
    const double scale = size.height() / 720.0;
    QPainterPath text;
    text.addText(0, 0, titleFont(118 * scale), title);
    const QRectF box = text.boundingRect();
    // The text is laid out at the origin, then moved so its bounding box's centre lands on the
    // middle of the line at y, whatever the title's width.
    text.translate(size.width() / 2.0 - box.center().x(), y - box.center().y());

    p.save();
    p.setPen(Qt::NoPen);
    // A soft shadow: ever wider outlines of the text, each faint, so that they add up to a blur.
    const QPointF drop(3 * scale, 6 * scale);
    p.setBrush(QColor(0, 0, 0, 26));
    // Six strokes narrowing from 18 to 3 pixels at scale 1, each with alpha 26. Where they overlap
    // near the letters the darkness adds up, then fades outwards like a blur.
    for (int i = 6; i >= 1; --i) {
        QPainterPathStroker stroker;
        stroker.setWidth(i * 3 * scale);
        stroker.setJoinStyle(Qt::RoundJoin);
        p.drawPath(stroker.createStroke(text).translated(drop));
    }
    // The filled glyphs at the same offset form the dense core of the shadow.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(text.translated(drop));
    QLinearGradient fill(0, text.boundingRect().top(), 0, text.boundingRect().bottom());
    fill.setColorAt(0, QColor(255, 255, 255));
    // The fill runs from white at the top of the letters to the lightened accent at the bottom.
    fill.setColorAt(1, accent.lighter(170));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.5 * scale));
    p.drawPath(text);
    // save and restore leave the caller's pen and brush as they were.
    p.restore();
}

void drawSubtitle(QPainter &p, QSize size, const QString &line, double y)
{
    const double scale = size.height() / 720.0;
    QFont font("DejaVu Sans");
    // 26 pixels at a 720-pixel height, never under 6, with letters spaced to 115 percent.
    font.setPixelSize(std::max(6, int(26 * scale)));
    font.setLetterSpacing(QFont::PercentageSpacing, 115);
    p.save();
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 200));
    // Unlike drawTitle, y is the top of the line, not its middle.
    p.drawText(QRectF(0, y, size.width(), 40 * scale), Qt::AlignHCenter | Qt::AlignTop, line);
    p.restore();
}

// Takes the picture's own generator, so the stars depend on how many numbers were drawn before
// them.
void drawStars(QPainter &p, QSize size, QRandomGenerator &rng, int count, double maxY)
{
    p.save();
    p.setPen(Qt::NoPen);
    const double scale = size.height() / 720.0;
    for (int i = 0; i < count; ++i) {
        // Stars fall within [0, width) by [0, maxY), with a radius of 0.5 to 1.8 pixels times
        // scale and alpha 60 to 239.
        const double x = rng.bounded(double(size.width()));
        const double y = rng.bounded(maxY);
        const double r = (0.5 + rng.bounded(1.3)) * scale;
        p.setBrush(QColor(255, 255, 255, 60 + rng.bounded(180)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

// A gentle darkening towards the corners that pulls the eye to the middle.
void vignette(QPainter &p, QSize size, int strength)
{
    // The radius is 0.75 of the width; the image stays clear out to 45 percent of it, then darkens
    // towards strength. At 1280 by 720 a corner lies about 734 pixels out, 76 percent of the
    // 960-pixel radius, so it gets roughly (0.76 - 0.45) / 0.55, some 57 percent, of strength.
    QRadialGradient g(size.width() / 2.0, size.height() / 2.0, size.width() * 0.75);
    g.setColorAt(0.45, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, strength));
    p.fillRect(QRect(QPoint(0, 0), size), g);
}

} // namespace

QImage DrawAurora(QSize size, const QString &title, const QString &subtitle)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    // With a fixed seed, the aurora's stars come out the same on each run.
    QRandomGenerator rng(11);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor("#020814"));
    sky.setColorAt(0.55, QColor("#0a2540"));
    sky.setColorAt(1, QColor("#12455a"));
    p.fillRect(image.rect(), sky);
    drawStars(p, size, rng, 260, h * 0.7);

    // Curtains of light: wavy bands, bright at their lower edge and fading upwards.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // Plus mode adds colours, so the 14 faint layers of each band, and the bands where they
    // overlap, build up brightness instead of covering one another.
    const QColor colours[] = {QColor(60, 255, 160), QColor(80, 220, 255), QColor(190, 90, 255)};
    for (int band = 0; band < 3; ++band) {
        const double base = h * (0.42 + 0.08 * band);
        const double phase = band * 1.7;
        for (int layer = 0; layer < 14; ++layer) {
            QPainterPath curtain;
            // Each layer reaches higher: at a 720-pixel height the top edge of layer 0 is 72
            // pixels above the base, and that of layer 13 about 306.
            const double lift = h * (0.10 + 0.025 * layer);
            // The path runs left to right along the wavy lower edge, then back along the upper
            // edge, forming one closed band.
            curtain.moveTo(0, base);
            for (int x = 0; x <= int(w); x += 8) {
                const double t = x / w;
                const double y = base + h * 0.07 * std::sin(t * 2 * kPi * 1.3 + phase) +
                                 h * 0.03 * std::sin(t * 2 * kPi * 3.7 + phase * 2 + layer * 0.08);
                curtain.lineTo(x, y);
            }
            for (int x = int(w); x >= 0; x -= 8) {
                const double t = x / w;
                const double y = base - lift + h * 0.06 * std::sin(t * 2 * kPi * 1.1 + phase + 0.5);
                curtain.lineTo(x, y);
            }
            curtain.closeSubpath();
            // The glow is clear at the upper edge, reaches alpha 14 at 85 percent and clears again
            // just below the lower edge, so each band is brightest near its bottom.
            QLinearGradient glow(0, base - lift, 0, base + h * 0.08);
            QColor top = colours[band];
            top.setAlpha(0);
            QColor bottom = colours[band];
            bottom.setAlpha(14);
            glow.setColorAt(0, top);
            glow.setColorAt(0.85, bottom);
            glow.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillPath(curtain, glow);
        }
    }
    // Back to normal painting; otherwise the dark hills would add to the glow instead of hiding
    // it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Hills in front, two layers for depth.
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath hills;
        hills.moveTo(0, h);
        for (int x = 0; x <= int(w); x += 10) {
            const double t = x / w;
            const double y = h * (0.78 + 0.07 * layer) -
                             h * 0.08 * std::sin(t * kPi * (2.2 + layer) + layer) -
                             h * 0.03 * std::sin(t * kPi * 9 + layer * 2);
            hills.lineTo(x, y);
        }
        hills.lineTo(w, h);
        hills.closeSubpath();
        // The second layer is drawn later, lower and darker, so it stands in front.
        p.fillPath(hills, layer == 0 ? QColor("#06131c") : QColor("#02070b"));
    }

    drawTitle(p, size, title, h * 0.28, QColor(60, 255, 160));
    drawSubtitle(p, size, subtitle, h * 0.38);
    vignette(p, size, 120);
    return image;
}

QImage DrawSunset(QSize size, const QString &title, const QString &subtitle)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    // The horizon at 64 percent of the height splits the sky from the sea.
    const double horizon = h * 0.64;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor("#1b0b3f"));
    sky.setColorAt(0.45, QColor("#8e1e63"));
    sky.setColorAt(0.78, QColor("#f4603e"));
    sky.setColorAt(1, QColor("#ffc857"));
    p.fillRect(QRectF(0, 0, w, horizon), sky);

    // The sun, half sunk, with a wide halo.
    const QPointF sun(w * 0.5, horizon);
    const double r = h * 0.17;
    QRadialGradient halo(sun, r * 3.2);
    halo.setColorAt(0, QColor(255, 230, 140, 150));
    halo.setColorAt(1, QColor(255, 120, 60, 0));
    // The halo fills only the sky, so it stops sharply at the horizon.
    p.fillRect(QRectF(0, 0, w, horizon), halo);
    p.save();
    // The clip hides the lower half of the disc, which lies below the horizon.
    p.setClipRect(QRectF(0, 0, w, horizon));
    // The gradient centre is raised by 0.3 r, so the disc is lightest above its middle.
    QRadialGradient disc(sun - QPointF(0, r * 0.3), r * 1.1);
    disc.setColorAt(0, QColor("#fffbe0"));
    disc.setColorAt(1, QColor("#ffb020"));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(sun, r, r);
    p.restore();

    // Clouds: soft flat ellipses lit from below.
    QRandomGenerator rng(5);
    // The same generator then places the strokes on the water, so changing the number of clouds
    // moves those strokes too.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const double cx = rng.bounded(w), cy = h * (0.12 + rng.bounded(0.3));
        const double cw = w * (0.08 + rng.bounded(0.16)), ch = h * (0.015 + rng.bounded(0.025));
        QLinearGradient lit(0, cy - ch, 0, cy + ch);
        lit.setColorAt(0, QColor(90, 30, 90, 150));
        lit.setColorAt(1, QColor(255, 140, 110, 170));
        p.setBrush(lit);
        p.drawEllipse(QPointF(cx, cy), cw, ch);
    }

    QLinearGradient sea(0, horizon, 0, h);
    sea.setColorAt(0, QColor("#6a1b5a"));
    sea.setColorAt(1, QColor("#12082a"));
    p.fillRect(QRectF(0, horizon, w, h - horizon), sea);
    // The sun's path on the water: broken golden strokes, narrower towards the horizon.
    for (int i = 0; i < 40; ++i) {
        const double t = i / 40.0;
        // t squared packs strokes near the horizon and spreads them further apart towards the
        // bottom, as perspective does.
        const double y = horizon + 4 + t * t * (h - horizon);
        // The half-width grows from 0.3 r to about 1.9 r with t, times a random 0.6 to 1.1, so
        // strokes widen towards the viewer.
        const double half = r * (0.3 + 1.6 * t) * (0.6 + rng.bounded(0.5));
        const double x = w * 0.5 + (rng.bounded(2.0) - 1.0) * r * 0.25 * t;
        // Alpha falls from 200 at the horizon to about 63 for the last stroke.
        p.setPen(QPen(QColor(255, 200, 90, int(200 * (1 - t * 0.7))),
                      std::max(1.0, h * 0.006 * (0.5 + t)), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x - half, y), QPointF(x + half, y));
    }

    drawTitle(p, size, title, h * 0.2, QColor(255, 170, 80));
    drawSubtitle(p, size, subtitle, h * 0.3);
    vignette(p, size, 110);
    return image;
}

QImage DrawOcean(QSize size, const QString &title, const QString &subtitle)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();

    QLinearGradient water(0, 0, 0, h);
    water.setColorAt(0, QColor("#3fd0e0"));
    water.setColorAt(0.35, QColor("#0a6fa8"));
    water.setColorAt(1, QColor("#021a3a"));
    p.fillRect(image.rect(), water);

    // Rays of light from the surface.
    QRandomGenerator rng(23);
    // The generator seeded with 23 supplies, in order, the rays, the bubbles and the sea grass.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        // Each ray is 0.03 of the width wide at the surface and ends wider and 0.12 of the width
        // further right, so it slants.
        const double x = w * (0.05 + 0.11 * i) + rng.bounded(w * 0.04);
        const double spread = w * (0.04 + rng.bounded(0.05));
        QPolygonF ray;
        ray << QPointF(x, 0) << QPointF(x + w * 0.03, 0) << QPointF(x + spread + w * 0.12, h)
            << QPointF(x - spread + w * 0.12, h);
        QLinearGradient fade(0, 0, 0, h);
        fade.setColorAt(0, QColor(255, 255, 255, 46));
        fade.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(fade);
        p.drawPolygon(ray);
    }

    // Rolling swell near the surface.
    for (int layer = 0; layer < 4; ++layer) {
        QPainterPath wave;
        // Each swell fills from the top edge down to a wave near y0. The four regions overlap, so
        // the water is lightest just under the surface.
        const double y0 = h * (0.06 + 0.05 * layer);
        wave.moveTo(0, 0);
        for (int x = 0; x <= int(w); x += 8)
            wave.lineTo(x, y0 + h * 0.015 * std::sin(x / w * 2 * kPi * (3 + layer) + layer));
        wave.lineTo(w, 0);
        wave.closeSubpath();
        p.fillPath(wave, QColor(255, 255, 255, 18));
    }

    // Bubbles rising, glassy: a rim and a small highlight.
    for (int i = 0; i < 70; ++i) {
        const double r = h * (0.006 + rng.bounded(0.035));
        // Bubbles stay in the lower 80 percent of the image, below the swell.
        const QPointF c(rng.bounded(w), h * 0.2 + rng.bounded(h * 0.8));
        // The offset gradient centre puts the highlight up and to the left, and alpha rising again
        // at the edge draws the rim.
        QRadialGradient glass(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
        glass.setColorAt(0, QColor(255, 255, 255, 90));
        glass.setColorAt(0.7, QColor(255, 255, 255, 12));
        glass.setColorAt(1, QColor(255, 255, 255, 70));
        p.setBrush(glass);
        p.setPen(QPen(QColor(255, 255, 255, 110), std::max(1.0, r * 0.06)));
        p.drawEllipse(c, r, r);
    }

    // Sea grass swaying at the bottom.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 38; ++i) {
        const double x = rng.bounded(w);
        const double tall = h * (0.12 + rng.bounded(0.22));
        QPainterPath blade;
        // Each blade bends one way and then the other, ending up to 0.02 of the width either side
        // of its root.
        blade.moveTo(x, h);
        blade.cubicTo(x + w * 0.03, h - tall * 0.4, x - w * 0.03, h - tall * 0.7,
                      x + w * (rng.bounded(0.04) - 0.02), h - tall);
        p.setPen(QPen(QColor(10, 60 + rng.bounded(60), 50, 220), h * 0.008, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(blade);
    }

    drawTitle(p, size, title, h * 0.45, QColor(80, 210, 255));
    drawSubtitle(p, size, subtitle, h * 0.55);
    vignette(p, size, 140);
    return image;
}

QImage DrawGeometry(QSize size, const QString &title, const QString &subtitle)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    QRandomGenerator rng(42);

    // A low-polygon field: a jittered grid cut into triangles, each coloured by its place.
    const int cols = 16, rows = 9;
    // 17 by 10 points bound 16 by 9 cells; point (i, j) is stored at j * (cols + 1) + i.
    std::vector<QPointF> pts((cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const bool edgeX = i == 0 || i == cols, edgeY = j == 0 || j == rows;
            // Border points are not jittered, so the triangles still cover the whole image; inner
            // points move up to 0.35 of a cell either way.
            const double jx = edgeX ? 0 : (rng.bounded(0.7) - 0.35) * w / cols;
            const double jy = edgeY ? 0 : (rng.bounded(0.7) - 0.35) * h / rows;
            pts[j * (cols + 1) + i] = QPointF(i * w / cols + jx, j * h / rows + jy);
        }
    p.setPen(Qt::NoPen);
    auto shade = [&](const QPointF &c) {
        // Hue follows the centroid across and down the image, wrapped into [0, 1). Lightness falls
        // towards the bottom, gets a random lift and is capped at 0.75. The rng call means each
        // triangle consumes one number.
        const double hue = std::fmod(0.55 + 0.45 * c.x() / w + 0.15 * c.y() / h, 1.0);
        const double light = 0.30 + 0.25 * (1 - c.y() / h) + rng.bounded(0.12);
        return QColor::fromHslF(float(hue), 0.75f, float(std::min(light, 0.75)));
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const QPointF a = pts[j * (cols + 1) + i], b = pts[j * (cols + 1) + i + 1];
            const QPointF c = pts[(j + 1) * (cols + 1) + i], d = pts[(j + 1) * (cols + 1) + i + 1];
            // Each cell splits along its a-d diagonal into two triangles.
            const QPointF t1[] = {a, b, d}, t2[] = {a, d, c};
            p.setBrush(shade((a + b + d) / 3));
            p.drawPolygon(t1, 3);
            p.setBrush(shade((a + d + c) / 3));
            p.drawPolygon(t2, 3);
        }

    // Floating outlined shapes over the field.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 12; ++i) {
        const QPointF c(rng.bounded(w), rng.bounded(h));
        const double r = h * (0.03 + rng.bounded(0.09));
        p.setPen(QPen(QColor(255, 255, 255, 90 + rng.bounded(90)), h * 0.004));
        p.save();
        // Translating first makes the rotation turn the shape about its own centre.
        p.translate(c);
        p.rotate(rng.bounded(360.0));
        // i % 3 cycles through circle, square and triangle, giving four of each.
        switch (i % 3) {
        case 0:
            p.drawEllipse(QPointF(0, 0), r, r);
            break;
        case 1:
            p.drawRect(QRectF(-r, -r, 2 * r, 2 * r));
            break;
        default: {
            // 0.87 is about half the square root of 3, which makes the triangle equilateral and
            // centred on the origin.
            const QPointF tri[] = {QPointF(0, -r), QPointF(r * 0.87, r * 0.5), QPointF(-r * 0.87, r * 0.5)};
            p.drawPolygon(tri, 3);
        }
        }
        p.restore();
    }

    // A dark band behind the title keeps it readable over the bright field.
    QLinearGradient band(0, h * 0.3, 0, h * 0.7);
    // The band is clear at 30 and 70 percent of the height and densest at 50, where the title and
    // subtitle sit.
    band.setColorAt(0, QColor(0, 0, 0, 0));
    band.setColorAt(0.5, QColor(10, 10, 30, 150));
    band.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, h * 0.3, w, h * 0.4), band);
    drawTitle(p, size, title, h * 0.47, QColor(255, 120, 200));
    drawSubtitle(p, size, subtitle, h * 0.57);
    vignette(p, size, 100);
    return image;
}

QImage DrawCityLights(QSize size, const QString &title, const QString &subtitle)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    QRandomGenerator rng(7);

    QLinearGradient night(0, 0, 0, h);
    night.setColorAt(0, QColor("#0b0221"));
    night.setColorAt(0.7, QColor("#2b1055"));
    night.setColorAt(1, QColor("#7a2e6d"));
    p.fillRect(image.rect(), night);
    // Stars fill only the top 40 percent of the image.
    drawStars(p, size, rng, 90, h * 0.4);

    // Out-of-focus lights: discs of warm and neon colours, added on top of each other.
    const QColor palette[] = {QColor("#ff6ec7"), QColor("#ffd319"), QColor("#ff901f"),
                              QColor("#2de2e6"), QColor("#f222ff")};
    // Additive mode makes overlapping lights brighter where they meet.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        const double r = h * (0.02 + rng.bounded(0.08));
        const QPointF c(rng.bounded(w), h * 0.15 + rng.bounded(h * 0.6));
        QColor inner = palette[rng.bounded(5)];
        QColor outer = inner;
        inner.setAlpha(40 + rng.bounded(50));
        outer.setAlpha(0);
        // Each light is solid out to 80 percent of its radius, then fades: a flat disc with a soft
        // rim.
        QRadialGradient disc(c, r);
        disc.setColorAt(0, inner);
        disc.setColorAt(0.8, inner);
        disc.setColorAt(1, outer);
        p.setBrush(disc);
        p.drawEllipse(c, r, r);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The skyline with lit windows.
    double x = 0;
    // Buildings are 0.03 to 0.09 of the width wide with 0.004 gaps. The loop stops once x reaches
    // the width, so the last building may run past the edge, where painting clips it.
    while (x < w) {
        const double bw = w * (0.03 + rng.bounded(0.06));
        const double bh = h * (0.12 + rng.bounded(0.3));
        const QRectF building(x, h - bh, bw, bh);
        p.fillRect(building, QColor("#07020f"));
        // Windows have a 2-pixel floor; rows step three window heights and columns 2.6 widths,
        // clear of the building's right side and the ground. About 28 in 100 are lit, and a lit
        // window costs one more number for its colour.
        const double win = std::max(2.0, h * 0.008);
        for (double wy = building.top() + win * 2; wy < h - win * 2; wy += win * 3)
            for (double wx = building.left() + win; wx < building.right() - win * 2; wx += win * 2.6)
                if (rng.bounded(100) < 28)
                    p.fillRect(QRectF(wx, wy, win * 1.2, win * 1.5),
                               QColor(255, 210 + rng.bounded(40), 120, 200));
        x += bw + w * 0.004;
    }

    drawTitle(p, size, title, h * 0.3, QColor(255, 110, 199));
    drawSubtitle(p, size, subtitle, h * 0.4);
    vignette(p, size, 90);
    return image;
}

QImage DrawSpectrum(QSize size, const QString &title, const QString &subtitle)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    const QPointF centre(w / 2, h / 2);

    // The wheel starts at 90 degrees. Its 13 stops run from hue 0 back to hue 0 (i % 12), so the
    // last colour meets the first without a seam.
    QConicalGradient wheel(centre, 90);
    for (int i = 0; i <= 12; ++i)
        wheel.setColorAt(i / 12.0, QColor::fromHsvF(float(i % 12) / 12.0f, 0.85f, 1.0f));
    p.fillRect(image.rect(), wheel);

    // Concentric rings, alternately darker and lighter, widening outwards.
    p.setBrush(Qt::NoBrush);
    // Half the diagonal, so rings continue out to the corners.
    const double maxR = std::hypot(w, h) / 2;
    double r = h * 0.05;
    for (int i = 0; r < maxR; ++i) {
        // Each ring is 35 percent per step wider than the first, and the radius grows by 1.8 times
        // the width. At 720 pixels the first ring sits at 36 with a width of about 8.6, and the
        // second at about 51.6.
        const double width = h * 0.012 * (1 + i * 0.35);
        // Odd rings are light and even ones dark.
        p.setPen(QPen(i % 2 ? QColor(255, 255, 255, 55) : QColor(0, 0, 0, 60), width));
        p.drawEllipse(centre, r, r);
        r += width * 1.8;
    }

    // A dark core fading out, where the title sits.
    QRadialGradient core(centre, h * 0.5);
    // The core covers the middle, where the title sits, starting at alpha 230 and fading out at
    // half the height from the centre.
    core.setColorAt(0, QColor(10, 10, 20, 230));
    core.setColorAt(0.6, QColor(10, 10, 20, 140));
    core.setColorAt(1, QColor(10, 10, 20, 0));
    p.fillRect(image.rect(), core);

    drawTitle(p, size, title, h * 0.47, QColor(200, 200, 255));
    drawSubtitle(p, size, subtitle, h * 0.57);
    vignette(p, size, 150);
    return image;
}

QImage DrawBackdrop(QSize size)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    // The radius is half the diagonal, so the corners reach the darkest colour.
    QRadialGradient glow(w / 2, h / 2, std::hypot(w, h) / 2);
    glow.setColorAt(0, QColor("#2e3442"));
    glow.setColorAt(1, QColor("#0b0c10"));
    p.fillRect(image.rect(), glow);
    // Fine diagonal lines give the dark surface some texture.
    p.setPen(QPen(QColor(255, 255, 255, 10), std::max(1.0, h / 360)));
    // Each line climbs at 45 degrees from (x, h) to (x + h, 0). Starting at x = -h fills the left
    // corner, and at 720 pixels the lines fall 18 pixels apart.
    for (double x = -h; x < w; x += h / 40)
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    return image;
}

QImage DrawLogo(QSize size, const QString &text)
{
    QImage image = canvas(size);
    QPainter p(&image);
    smooth(p);
    const double w = size.width(), h = size.height();
    QLinearGradient sweep(0, 0, w, 0);
    sweep.setColorAt(0, QColor("#1e3c72"));
    sweep.setColorAt(0.6, QColor("#2a5298"));
    sweep.setColorAt(1, QColor("#4ec3e0"));
    p.fillRect(image.rect(), sweep);

    // Rings on the right, echoing the spectrum slide.
    p.setBrush(Qt::NoBrush);
    // Six rings centred at 88 percent of the width, each larger and more opaque; at 96 pixels high
    // the largest is cut off at top and bottom.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 40 + 15 * i), h * 0.03));
        p.drawEllipse(QPointF(w * 0.88, h * 0.5), h * (0.12 + 0.09 * i), h * (0.12 + 0.09 * i));
    }

    QFont font("DejaVu Sans");
    font.setBold(true);
    // 0.42 of the height, which is 40 pixels in the 96-pixel logo.
    font.setPixelSize(int(h * 0.42));
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 90));
    // The text starts 0.35 of the height from the left and is centred vertically.
    const QRectF area(h * 0.35, 0, w, h);
    // The shadow copy is drawn first, 2 right and 3 down, so the white text covers it.
    p.drawText(area.translated(2, 3), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text);
    return image;
}
