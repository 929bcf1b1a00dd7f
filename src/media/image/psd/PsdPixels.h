#pragma once
// Photoshop documents (the flattened composite image), read with stb_image. Free of Qt.
#include "media/image/metafile/Dib.h"

#include <cstddef>
#include <cstdint>

// Decodes an RGB document of 8 or 16 bits per channel into opaque 0xFFRRGGBB pixels. Documents
// with transparency store their colours already laid over white, which is how the program shows
// transparent parts, so those colours are taken as they are. False for data that is not a
// readable PSD, whose pixel data is shorter than the header says, or whose decoding would pass
// kMaxPicturePixels or the picture memory budget; all checked before any pixel is allocated.
bool DecodePsdPixels(const uint8_t *data, size_t size, TDibImage *out);
