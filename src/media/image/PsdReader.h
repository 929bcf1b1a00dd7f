#pragma once
// Photoshop documents (the flattened composite image) as Qt images.
#include <QImage>

#include <cstddef>
#include <cstdint>

// Format_RGB32, transparent parts over white as the document stores them; null for data that
// DecodePsdPixels refuses.
QImage DecodePsd(const uint8_t *data, size_t size);
