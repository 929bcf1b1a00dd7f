#pragma once
// Colour checks on rendered and grabbed pictures.
#include <QColor>
#include <QImage>

#include <cstdlib>

// Every channel of a within tolerance of b.
inline bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline bool Near(QRgb a, const QColor &b, int tolerance)
{
    return Near(a, b.rgb(), tolerance);
}

// Without this, Qt::red would be taken as the number it is, not as a colour.
inline bool Near(QRgb a, Qt::GlobalColor b, int tolerance)
{
    return Near(a, QColor(b), tolerance);
}

inline bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
inline bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60; }

// Left edge of the red square of the test movies in a picture, or -1.
inline int RedSquareLeft(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (IsRed(image.pixel(x, y)))
                return x;
    return -1;
}
