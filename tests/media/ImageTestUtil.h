#pragma once
// Helpers of the picture tests: pictures made in the test, their bytes, colour comparisons.
#include "common/Colours.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <vector>

// A picture of four coloured quadrants: red top left, green top right, blue bottom left,
// white bottom right.
inline QImage Quadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 255));
    return img;
}

inline std::vector<uint8_t> Encode(const QImage &img, const char *format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format, quality);
    return {bytes.begin(), bytes.end()};
}

// JPEG data with an EXIF block (APP1, big-endian TIFF) saying orientation (1..8), inserted
// right after the start-of-image marker, as cameras write it.
inline std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t> &jpeg, int orientation)
{
    const std::vector<uint8_t> app1 = {
        0xFF, 0xE1, 0x00, 34,                     // APP1, length 34
        'E',  'x',  'i',  'f',  0,    0,          // EXIF header
        'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, // TIFF header, first IFD at 8
        0x00, 0x01,                               // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, // Orientation, SHORT, 1 value
        0x00, uint8_t(orientation), 0x00, 0x00,   // the value
        0x00, 0x00, 0x00, 0x00};                  // no next IFD
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), app1.begin(), app1.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}
