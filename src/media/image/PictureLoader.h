#pragma once
// The one picture loader of the program: backdrop pictures, image slides, the settings dialog's
// logo and the preview all load their pictures here.
#include <QImage>
#include <QSize>
#include <QString>

// Loads a picture file at its natural size. The reader is chosen by the lower-cased extension:
// bmp, rle, dib (Windows bitmaps, also without file header); jpg, jpeg, jpe, jfif; gif (first
// frame); tif, tiff; psd; wmf, emf (metafiles drawn at their natural size). Any other
// extension is tried with Qt's readers by content. Transparent parts come out white, as on a
// fresh sheet. The result is Format_RGB32; a null image on any failure, and for pictures above
// kMaxPicturePixels, which are refused before their pixels are allocated.
QImage LoadPicture(const QString &path);

// As above, but JPEG files (DCT scaling) and bitmaps (whole-factor averaging) may be decoded
// smaller as long as the result is at least atLeast in both dimensions when the picture itself
// is.
QImage LoadPicture(const QString &path, QSize atLeast);

// The same readers over bytes in memory; ext is the lower-case extension without the dot.
QImage LoadPictureData(const uchar *data, size_t size, const QString &ext, QSize atLeast = {});
