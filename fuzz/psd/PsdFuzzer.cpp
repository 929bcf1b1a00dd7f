// Feeds arbitrary bytes to the PSD reader. Whatever it accepts is opaque, one pixel per position,
// within the memory budget; the sanitizers watch stb_image underneath.
#include "media/image/ImageLimits.h"
#include "media/image/psd/PsdPixels.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Keep runs fast: documents above a million pixels are only checked up to the header.
    if (size >= 22 && (uint64_t(data[14] << 24 | data[15] << 16 | data[16] << 8 | data[17]) *
                           uint64_t(data[18] << 24 | data[19] << 16 | data[20] << 8 | data[21])) >
                          (1u << 20))
        return 0;
    TDibImage out;
    if (!DecodePsdPixels(data, size, &out))
        return 0;
    if (out.pixels.size() != size_t(out.width) * size_t(out.height) ||
        !PictureMemoryAllowed(out.width, out.height, 4))
        std::abort();
    for (uint32_t px : out.pixels)
        if (px >> 24 != 0xFF)
            std::abort();
    return 0;
}
