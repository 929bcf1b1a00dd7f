#include "media/image/psd/PsdPixels.h"

#include "media/image/ImageLimits.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

// Only the PSD reader of stb_image, private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PSD
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 65535
#include <stb/stb_image.h>

namespace {

uint32_t Be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t Be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The document as stb_image is given it: a header that names three colour channels, and the
// data with the row-length entries of the other channels left out. Read through callbacks, so
// nothing is copied.
struct TSegments {
    std::array<uint8_t, 26> header{};
    struct Part {
        const uint8_t *data;
        size_t size;
    };
    std::array<Part, 3> parts{};
    size_t count = 0; // parts in use
    size_t part = 0, at = 0;

    void Add(const uint8_t *data, size_t size)
    {
        if (size > 0)
            parts[count++] = {data, size};
    }

    int Read(char *dst, int want)
    {
        int done = 0;
        while (done < want && part < count) {
            const Part &p = parts[part];
            const size_t n = std::min(p.size - at, size_t(want - done));
            std::memcpy(dst + done, p.data + at, n);
            done += int(n);
            at += n;
            if (at == p.size) {
                ++part;
                at = 0;
            }
        }
        return done;
    }
    void Skip(int n)
    {
        while (n > 0 && part < count) {
            const size_t step = std::min(parts[part].size - at, size_t(n));
            at += step;
            n -= int(step);
            if (at == parts[part].size) {
                ++part;
                at = 0;
            }
        }
    }
    bool End() const { return part >= count; }
};

int ReadCb(void *user, char *data, int size)
{
    return static_cast<TSegments *>(user)->Read(data, size);
}
void SkipCb(void *user, int n)
{
    if (n > 0)
        static_cast<TSegments *>(user)->Skip(n);
}
int EofCb(void *user)
{
    return static_cast<TSegments *>(user)->End() ? 1 : 0;
}

} // namespace

bool DecodePsdPixels(const uint8_t *data, size_t size, TDibImage *out)
{
    if (!data || !out || size < 26 + 12 || size > size_t(INT_MAX))
        return false;
    if (std::memcmp(data, "8BPS", 4) != 0 || Be16(data + 4) != 1)
        return false;
    const uint32_t channels = Be16(data + 12), height = Be32(data + 14), width = Be32(data + 18);
    const uint32_t depth = Be16(data + 22), mode = Be16(data + 24);
    if (channels < 1 || channels > 16 || mode != 3 || (depth != 8 && depth != 16))
        return false;
    // stb_image keeps its output (and, for 16 bits, an 8-bit copy), then the pixels come here.
    if (!PictureMemoryAllowed(width, height, depth == 16 ? 16 : 8))
        return false;
    // Colour mode data, image resources, layer and mask information: each a length and bytes.
    size_t at = 26;
    for (int section = 0; section < 3; ++section) {
        if (size - at < 4)
            return false;
        const size_t length = Be32(data + at);
        at += 4;
        if (length > size - at)
            return false;
        at += length;
    }
    if (size - at < 2)
        return false;
    const uint32_t compression = Be16(data + at);
    at += 2;
    const uint32_t used = std::min<uint32_t>(channels, 3); // the colour channels stb reads
    const size_t rows = size_t(height) * used, bytes = depth / 8;
    TSegments s;
    std::memcpy(s.header.data(), data, 26);
    s.header[12] = 0;
    s.header[13] = uint8_t(used);
    s.Add(s.header.data(), s.header.size());
    if (compression == 0) {
        // Raw planes, one after the other: the colour planes must all be there.
        if ((size - at) / bytes / width / height < used)
            return false;
        s.Add(data + 26, size - 26);
    } else if (compression == 1) {
        // PackBits: a 16-bit length per row and channel, then the rows. At least two bytes
        // per 128 pixels of every colour row must follow.
        const size_t table = size_t(height) * channels * 2;
        if (table > size - at)
            return false;
        size_t packed = 0;
        for (size_t r = 0; r < rows; ++r)
            packed += Be16(data + at + 2 * r);
        const size_t rest = size - at - table;
        if (packed > rest || rest / rows < 2 * ((size_t(width) + 127) / 128))
            return false;
        s.Add(data + 26, at + rows * 2 - 26);
        s.Add(data + at + table, rest);
    } else {
        return false;
    }

    const stbi_io_callbacks io{ReadCb, SkipCb, EofCb};
    int w = 0, h = 0, comp = 0;
    stbi_uc *pixels = stbi_load_from_callbacks(&io, &s, &w, &h, &comp, 4);
    if (!pixels)
        return false;
    if (w != int(width) || h != int(height)) {
        stbi_image_free(pixels);
        return false;
    }
    out->width = w;
    out->height = h;
    out->hasAlpha = false;
    out->bottomUp = false;
    out->pixels.resize(size_t(w) * size_t(h));
    const stbi_uc *in = pixels;
    for (uint32_t &px : out->pixels) {
        px = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        in += 4;
    }
    stbi_image_free(pixels);
    return true;
}
