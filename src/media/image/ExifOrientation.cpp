#include "media/image/ExifOrientation.h"

#include "media/image/JpegDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QTransform>

QImageIOHandler::Transformations JpegOrientation(const uint8_t *data, size_t size)
{
    if (!data || size < 4 || size > 0x7FFFFFFFu)
        return QImageIOHandler::TransformationNone;
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImageIOHandler::TransformationNone;
    // Reads the header and its APP1 (EXIF) segment only; the pixels are ours to decode.
    QImageReader reader(&buffer, "jpeg");
    return reader.transformation();
}

QImage ApplyOrientation(QImage image, QImageIOHandler::Transformations t)
{
    if (image.isNull() || t == QImageIOHandler::TransformationNone)
        return image;
    // Mirror first, then the quarter turn, as the EXIF orientations are defined.
    if (t == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(t & QImageIOHandler::TransformationMirror,
                           t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QSize OrientedSize(QSize size, QImageIOHandler::Transformations t)
{
    return (t & QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
}

QImage DecodeUprightJpeg(const uint8_t *data, size_t size, QSize atLeast)
{
    const QImageIOHandler::Transformations t = JpegOrientation(data, size);
    // The stored picture lies on its side: so does the size it must keep.
    const QImage stored = DecodeJpeg(data, size, OrientedSize(atLeast, t));
    return ApplyOrientation(stored, t);
}

bool ReadUprightJpegSize(const uint8_t *data, size_t size, QSize *out)
{
    QSize stored;
    if (!ReadJpegSize(data, size, &stored))
        return false;
    if (out)
        *out = OrientedSize(stored, JpegOrientation(data, size));
    return true;
}
