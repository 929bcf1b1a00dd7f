// Feeds arbitrary bytes to the metafile player and the DIB decoder. The player must stay within
// its limits and every bitmap it keeps must decode or be refused cleanly.
#include "media/image/metafile/Dib.h"
#include "media/image/metafile/Metafile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    metafile::TPicture picture;
    if (metafile::ParseMetafile(data, size, &picture)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > metafile::kMaxEdge ||
            picture.height > metafile::kMaxEdge ||
            picture.commands.size() > metafile::kMaxCommands)
            std::abort();
        TDibOptions options;
        options.maxPixels = 1 << 20; // keep runs fast; the limit logic is the same
        for (const metafile::TBitmapData &b : picture.bitmaps) {
            TDibImage dib;
            options.alphaFrom32 = b.alpha;
            options.paletteIndices = b.paletteIndices;
            if (DecodeDib(b.info.data(), b.info.size(), b.bits.data(), b.bits.size(), options, &dib) &&
                dib.pixels.size() != size_t(dib.width) * size_t(dib.height))
                std::abort();
        }
    }
    // The same bytes as a bitmap file.
    TDibImage bmp;
    TDibOptions options;
    options.maxPixels = 1 << 20;
    if (DecodeBmpFile(data, size, options, &bmp) &&
        bmp.pixels.size() != size_t(bmp.width) * size_t(bmp.height))
        std::abort();
    return 0;
}
