#pragma once
// Photoshop documents (the flattened composite image), read with stb_image.
#include <QImage>

#include <cstddef>
#include <cstdint>

// Format_ARGB32 (alpha as the document has it); null for data that is not a readable PSD or
// that is above kMaxPicturePixels, which is checked from the header before decoding.
QImage DecodePsd(const uint8_t *data, size_t size);
