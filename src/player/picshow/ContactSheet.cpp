#include "player/picshow/ContactSheet.h"

#include "player/picshow/Transition.h"
#include "player/picshow/TransitionTable.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Draws an orange-to-red sky, a pale sun of radius height/5 at three quarters across and one third
// down, dark hills along the bottom, and a white "A" centred in the left half.
QImage ContactSheetOldPicture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(250, 200, 80));
    sky.setColorAt(1, QColor(200, 60, 30));
    p.fillRect(img.rect(), sky);
    p.setBrush(QColor(255, 245, 170));
    p.setPen(Qt::NoPen);
    const int r = size.height() / 5;
    p.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), r, r);
    p.setBrush(QColor(90, 30, 20));
    QPainterPath hills;
    hills.moveTo(0, size.height());
    hills.lineTo(0, size.height() * 0.7);
    hills.quadTo(size.width() * 0.3, size.height() * 0.45, size.width() * 0.6, size.height() * 0.75);
    hills.quadTo(size.width() * 0.8, size.height() * 0.9, size.width(), size.height() * 0.7);
    hills.lineTo(size.width(), size.height());
    p.drawPath(hills);
    QFont font;
    font.setPixelSize(size.height() / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 0, size.width() / 2, size.height()), Qt::AlignCenter, "A");
    return img;
}

// Stripes are a sixteenth of the width, at least 4 px: 320 px gives 16 stripes of 20 px, while 48
// px gives 4 px stripes instead of 3.
QImage ContactSheetNewPicture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int stripe = std::max(4, size.width() / 16);
    for (int x = 0; x < size.width(); x += stripe)
        p.fillRect(x, 0, stripe, size.height(),
                   (x / stripe) % 2 ? QColor(30, 90, 170) : QColor(40, 140, 200));
    p.setBrush(QColor(120, 220, 120));
    p.setPen(QPen(QColor(10, 60, 10), std::max(2, size.height() / 60)));
    p.drawRect(size.width() / 10, size.height() * 6 / 10, size.width() / 3, size.height() / 4);
    QFont font;
    font.setPixelSize(size.height() / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 0));
    // The "B" sits in the right half, opposite the old picture's "A", so each half of a frame
    // shows which picture covers it.
    p.drawText(QRect(size.width() / 2, 0, size.width() / 2, size.height()), Qt::AlignCenter, "B");
    return img;
}

// Lays one frame of each transition style onto a grid for side-by-side viewing. Each style from 1
// to kTransitionCount - 1 is rendered through RenderTransitionFrame at the same progress t. The
// frame is scaled into its cell, and its number and name are written below. The two sample
// pictures above are ordinary drawings that serve as the from and to images.
QImage RenderContactSheet(const QImage &from, const QImage &to, double t, QSize cellSize,
                          int columns)
{
    const int styles = kTransitionCount - 1;
    // Rounds up so a partial last row still gets space: 20 styles in 8 columns give (20 + 7) / 8 =
    // 3 rows.
    const int rows = (styles + columns - 1) / columns;
    const int label = 18, gap = 6;
    // Each step holds a cell plus one gap, and one more gap closes the right and bottom edges.
    // With 160 x 90 cells in 8 columns, cellW is 166, the sheet is 8 * 166 + 6 = 1334 px wide, and
    // each row is 90 + 18 + 6 = 114 px high.
    const int cellW = cellSize.width() + gap, cellH = cellSize.height() + label + gap;
    QImage sheet(columns * cellW + gap, rows * cellH + gap, QImage::Format_RGB32);
    sheet.fill(QColor(48, 48, 48));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font;
    font.setPixelSize(12);
    p.setFont(font);
    for (int style = 1; style <= styles; ++style) {
        // Styles start at 1, so style 1 lands in column 0 of row 0 and style 9 in column 0 of row
        // 1 when there are 8 columns.
        const int col = (style - 1) % columns, row = (style - 1) / columns;
        const QRect cell(gap + col * cellW, gap + row * cellH, cellSize.width(), cellSize.height());
        const QImage frame = RenderTransitionFrame(style, from, to, t);
        // Drawing into the cell's rectangle scales the full-size frame down to cellSize, smoothed
        // by the render hint set above.
        p.drawImage(cell, frame);
        p.setPen(QColor(230, 230, 230));
        // QRect::bottom is the last pixel row, so the label starts 2 px under the cell and is 16
        // px high.
        const QRect text(cell.left(), cell.bottom() + 2, cell.width(), label - 2);
        const QString caption = QStringLiteral("%1 %2").arg(style).arg(
            QString::fromLatin1(TransitionInfo(style).name));
        // Captions wider than the cell are cut with an ellipsis, so they never run into the next
        // cell.
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
    }
    return sheet;
}
