#include "media/image/DibImage.h"

#include <vector>

QImage DibToImage(TDibImage &&dib, bool premultiplied)
{
    if (dib.width <= 0 || dib.height <= 0 ||
        dib.pixels.size() != size_t(dib.width) * size_t(dib.height))
        return {};
    // The vector moves to the heap and is freed by Qt when the last copy of the image goes.
    auto *holder = new std::vector<uint32_t>(std::move(dib.pixels));
    const QImage::Format format = !dib.hasAlpha ? QImage::Format_RGB32
                                  : premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_ARGB32;
    return QImage(
        reinterpret_cast<uchar *>(holder->data()), dib.width, dib.height,
        qsizetype(dib.width) * 4, format,
        [](void *info) { delete static_cast<std::vector<uint32_t> *>(info); }, holder);
}
