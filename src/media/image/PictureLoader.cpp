#include "media/image/PictureLoader.h"

#include "media/image/DibImage.h"
#include "media/image/ExifOrientation.h"
#include "media/image/ImageLimits.h"
#include "media/image/JpegDecoder.h"
#include "media/image/MetafileRenderer.h"
#include "media/image/PsdReader.h"
#include "media/image/metafile/Dib.h"
#include "media/image/metafile/Metafile.h"
#include "platform/FileSystem.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <unistd.h>

namespace {

// Opaque Format_RGB32; transparent parts are laid over white.
QImage Opaque(const QImage &img)
{
    if (img.isNull())
        return {};
    if (img.format() == QImage::Format_RGB32)
        return img;
    if (!img.hasAlphaChannel())
        return img.convertToFormat(QImage::Format_RGB32);
    QImage out(img.size(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    p.end();
    return out;
}

// Qt's reader for one format (or by content when format is empty). The size in the header is
// checked before any pixel is allocated.
QImage ReadWithQt(const uchar *data, size_t size, const char *format)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                               qsizetype(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, QByteArray(format ? format : ""));
    reader.setAutoTransform(false);
    // The image Qt reads and its opaque copy share the picture's memory budget (in MB here).
    reader.setAllocationLimit(int(kPictureMemoryBudget >> 21));
    if (!reader.canRead())
        return {};
    const QSize size0 = reader.size();
    if (size0.isValid() && !PictureMemoryAllowed(size0.width(), size0.height(), 8))
        return {};
    QImage img = reader.read();
    if (img.isNull() || !PictureSizeAllowed(img.width(), img.height()))
        return {};
    return img;
}

} // namespace

QImage LoadPictureData(const uchar *data, size_t size, const QString &ext, QSize atLeast)
{
    if (!data || size == 0)
        return {};
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif")
        return DecodeUprightJpeg(data, size, atLeast);
    if (ext == u"bmp" || ext == u"rle" || ext == u"dib") {
        TDibImage dib;
        TDibOptions options;
        options.atLeastWidth = atLeast.width();
        options.atLeastHeight = atLeast.height();
        if (!DecodeBmpFile(data, size, options, &dib))
            return {};
        return Opaque(DibToImage(std::move(dib)));
    }
    if (ext == u"wmf" || ext == u"emf") {
        metafile::TPicture picture;
        if (!metafile::ParseMetafile(data, size, &picture))
            return {};
        return RenderMetafile(picture);
    }
    if (ext == u"psd")
        return Opaque(DecodePsd(data, size));
    if (ext == u"gif")
        return Opaque(ReadWithQt(data, size, "gif"));
    if (ext == u"tif" || ext == u"tiff")
        return Opaque(ReadWithQt(data, size, "tiff"));
    return Opaque(ReadWithQt(data, size, nullptr));
}

QImage LoadPicture(const QString &path, QSize atLeast)
{
    // Regular files only, opened without blocking (a FIFO would hang the open for good).
    const int fd = OpenRegularFile(QFile::encodeName(path).toStdString());
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    const qint64 size = file.size();
    if (size <= 0)
        return {};
    // Mapped rather than read: a large file costs address space, not memory.
    uchar *data = file.map(0, size);
    QByteArray copy;
    if (!data) {
        copy = file.readAll();
        data = reinterpret_cast<uchar *>(copy.data());
        if (copy.size() != size)
            return {};
    }
    const QString ext = QFileInfo(path).suffix().toLower();
    QImage img = LoadPictureData(data, size_t(size), ext, atLeast);
    return img;
}

QImage LoadPicture(const QString &path)
{
    return LoadPicture(path, QSize());
}
