#pragma once
// Resampling and placing of 32-bit pictures in memory.
#include <QImage>
#include <QSize>

// The picture stretched over the whole target size with a bilinear filter. Large reductions
// first halve the picture with a 2x2 box filter until it is less than twice the target, so every
// source pixel still counts. Equal sizes give a plain copy. The result is Format_RGB32 for
// opaque sources and Format_ARGB32_Premultiplied for sources with alpha; a null image for a null
// source or an empty target. Large targets are split over two threads.
QImage ResampleImage(const QImage &src, QSize target);

// Fills dest with tile repeated from its top left corner (0, 0); the last column and row are
// cut at dest's edges. dest must be a 32-bit image; tile is converted to dest's format.
void TileImage(QImage &dest, const QImage &tile);

// Copies src onto dest with its top left corner at (x, y), clipped to dest; x and y may be
// negative. Pixels are copied, not blended. dest must be a 32-bit image.
void PlaceImage(QImage &dest, const QImage &src, int x, int y);
