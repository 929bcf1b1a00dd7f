#include "media/image/PsdReader.h"

#include "media/image/ImageLimits.h"

#include <climits>
#include <cstring>

// Only the PSD reader of stb_image, private to this file, reading from memory.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PSD
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 65535
#include <stb/stb_image.h>

QImage DecodePsd(const uint8_t *data, size_t size)
{
    if (!data || size < 26 || size > size_t(INT_MAX))
        return {};
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp) || !PictureSizeAllowed(w, h))
        return {};
    stbi_uc *pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels)
        return {};
    QImage img(w, h, QImage::Format_ARGB32);
    if (!img.isNull()) {
        for (int y = 0; y < h; ++y) {
            const stbi_uc *in = pixels + size_t(y) * size_t(w) * 4;
            auto *out = reinterpret_cast<uint32_t *>(img.scanLine(y));
            for (int x = 0; x < w; ++x, in += 4)
                out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 |
                         in[2];
        }
    }
    stbi_image_free(pixels);
    return img;
}
