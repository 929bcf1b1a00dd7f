/*
 * Paints the backdrop into a canvas it does not own. Each setter stores a changed value and calls
 * Draw, which picks a solid fill, a gradient or the picture by Style. A gradient is laid down as
 * successive bands from GradientPasses; each band sets the brush and calls the filler for the
 * direction through a member pointer, so a subclass can override the fillers.
 */
#include "Background.h"
#include "GradientBands.h"
#include "app/Globe.h"
#include "app/SystemColour.h"
#include "media/image/PictureLoader.h"
#include "platform/FileSystem.h"

#include <QPainter>

TBackground::TBackground(QImage *canvas, int32_t width, int32_t height)
    : Canvas(canvas), Width(width), Height(height)
{
}

// A setter does not pass on Draw's result, so a picture that cannot be read is not reported
// through it.
template <typename T> void TBackground::setAndDraw(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Draw();
}

void TBackground::SetStyle(uint8_t v) { setAndDraw(Style, v); }
void TBackground::SetBeginColor(uint32_t v) { setAndDraw(BeginColor, v); }
void TBackground::SetEndColor(uint32_t v) { setAndDraw(EndColor, v); }
void TBackground::SetDirection(uint8_t v) { setAndDraw(Direction, v); }
void TBackground::SetSolidColor(uint32_t v) { setAndDraw(SolidColor, v); }
void TBackground::SetPictureFile(const QString &v) { setAndDraw(PictureFile, v); }
void TBackground::SetPictureLayout(uint8_t v) { setAndDraw(PictureLayout, v); }

// Fills left..right-1 by top..bottom-1 with the brush colour, clipped to the canvas.
void TBackground::fill(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // right and bottom are exclusive, and the QRect built from two inclusive corners needs right -
    // 1 and bottom - 1; an empty or inverted span paints nothing.
    if (!Canvas || Canvas->isNull() || right <= left || bottom <= top)
        return;
    QPainter painter(Canvas);
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                     ToQColor(brush_));
}

void TBackground::FillBandFromTop(int32_t a, int32_t b)
{
    // When a equals b the band starts one row earlier, so it still paints a row: a = b = 10 fills
    // row 9 only.
    fill(0, a == b ? a - 1 : a, Width, b);
}

void TBackground::FillBandFromLeft(int32_t a, int32_t b)
{
    fill(a == b ? a - 1 : a, 0, b, Height);
}

void TBackground::FillBandFromBottom(int32_t a, int32_t b)
{
    // Mirrored from the bottom edge: with Height 100, a = 0 and b = 10 fills rows 90 to 99.
    fill(0, Height - b, Width, Height - (a == b ? a - 1 : a));
}

void TBackground::FillBandFromRight(int32_t a, int32_t b)
{
    fill(Width - b, 0, Width - (a == b ? a - 1 : a), Height);
}

void TBackground::DrawGradient(int32_t extent, BandFill band)
{
    for (const GradientBand &pass : GradientPasses(BeginColor, EndColor, extent)) {
        brush_ = uint32_t(pass.R) | uint32_t(pass.G) << 8 | uint32_t(pass.B) << 16;
        (this->*band)(pass.From, pass.To);
    }
}

bool TBackground::Draw()
{
    switch (Style) {
    case bgSolid:
        brush_ = SolidColor;
        fill(0, 0, Width, Height);
        return true;
    case bgGradient:
        switch (Direction) {
        case gdLeftToRight: DrawGradient(Width, &TBackground::FillBandFromLeft); break;
        case gdRightToLeft: DrawGradient(Width, &TBackground::FillBandFromRight); break;
        case gdTopToBottom: DrawGradient(Height, &TBackground::FillBandFromTop); break;
        case gdBottomToTop: DrawGradient(Height, &TBackground::FillBandFromBottom); break;
        default: break;
        }
        return true;
    case bgPicture:
        return drawPicture();
    // An unknown style paints nothing and reports success.
    default:
        return true;
    }
}

bool TBackground::drawPicture()
{
    if (!Canvas || Canvas->isNull())
        return true;
    const QRect whole = Canvas->rect();
    // A missing picture file is not a failure: the canvas is blanked to black and Draw reports
    // success.
    if (!PathExists(PictureFile.toStdString())) {
        QPainter(Canvas).fillRect(whole, Qt::black);
        return true;
    }
    const QImage picture = LoadPicture(PictureFile);
    if (picture.isNull())
        return false;
    QPainter painter(Canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (PictureLayout) {
    case plStretch:
        painter.drawImage(whole, picture);
        break;
    case plFit: {
        // Letterboxed: the whole area is blacked first, then the picture is drawn in the rectangle
        // FitRect gives for it within the area.
        const TRect r = FitRect(picture.width(), picture.height(), Width, Height);
        painter.fillRect(whole, Qt::black);
        painter.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), picture);
        break;
    }
    case plTile:
        // A brush made from the image repeats it from the top-left corner across the area.
        painter.fillRect(QRect(0, 0, Width, Height), QBrush(picture));
        break;
    default:
        break;
    }
    return true;
}
