#pragma once
// JPEG decoding with libjpeg-turbo.
#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>

// Reads only the frame header; false for data that is not a readable JPEG header.
bool ReadJpegSize(const uint8_t *data, size_t size, QSize *out);

// Decodes JPEG data into a Format_RGB32 image. With a non-empty atLeast the decoder scales by
// M/8 (M = 1..8) in the DCT, choosing the smallest scale whose result is still at least atLeast
// in both dimensions (the full size when even that is smaller). Grayscale, RGB, YCbCr, CMYK and
// YCCK data are handled. Corrupt or truncated data, more than kMaxPicturePixels output pixels
// and runaway progressive streams give a null image; the decoder never exits the process.
QImage DecodeJpeg(const uint8_t *data, size_t size, QSize atLeast = {});

// The scale numerator M (over 8) DecodeJpeg picks for a picture of the given size.
int JpegScaleFor(QSize full, QSize atLeast);
