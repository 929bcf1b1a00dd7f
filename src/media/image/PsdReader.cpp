/*
 * Decodes Photoshop document bytes into bitmap pixels, then converts those to a QImage.
 */
#include "media/image/PsdReader.h"

#include "media/image/DibImage.h"
#include "media/image/psd/PsdPixels.h"

QImage DecodePsd(const uint8_t *data, size_t size)
{
    TDibImage pixels;
    if (!DecodePsdPixels(data, size, &pixels))
        return {};
    return DibToImage(std::move(pixels));
}
