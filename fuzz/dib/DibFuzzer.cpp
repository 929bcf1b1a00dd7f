// Feeds arbitrary bytes to the bitmap reader, as a file (also decoded smaller) and as a packed
// DIB. Whatever it accepts has exactly one pixel per position, within the pixel and memory
// limits.
#include "media/image/ImageLimits.h"
#include "media/image/metafile/Dib.h"

#include <cstdlib>

namespace {

void Check(bool ok, const TDibImage &dib)
{
    if (ok && (dib.pixels.size() != size_t(dib.width) * size_t(dib.height) ||
               !PictureMemoryAllowed(dib.width, dib.height, 4)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TDibOptions options;
    options.maxPixels = 1 << 20; // keep runs fast; the limit logic is the same
    TDibImage file;
    Check(DecodeBmpFile(data, size, options, &file), file);
    options.alphaFrom32 = size % 2;
    options.paletteIndices = size % 3 == 0;
    TDibImage packed;
    Check(DecodePackedDib(data, size, options, &packed), packed);
    // Decoded smaller: a size wish taken from the last bytes.
    if (size >= 4) {
        options.atLeastWidth = 1 + data[size - 1] % 64;
        options.atLeastHeight = 1 + data[size - 2] % 64;
        TDibImage reduced;
        Check(DecodeBmpFile(data, size, options, &reduced), reduced);
    }
    return 0;
}
