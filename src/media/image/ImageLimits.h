#pragma once
// Fixed limits shared by every picture reader: a reader refuses a picture whose pixel count is
// above kMaxPicturePixels before it allocates anything for the pixels.
#include <cstdint>

inline constexpr int64_t kMaxPicturePixels = 100'000'000;
// Longest edge any reader accepts; also keeps width * 4 well inside a signed 32-bit stride.
inline constexpr int64_t kMaxPictureEdge = 65'535;

inline bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureEdge && height <= kMaxPictureEdge &&
           width * height <= kMaxPicturePixels;
}
