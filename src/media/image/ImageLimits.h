#pragma once
// Fixed limits shared by every picture reader: a reader refuses a picture whose pixel count is
// above kMaxPicturePixels, or whose working memory would pass kPictureMemoryBudget, before it
// allocates anything for the pixels.
#include <cstdint>

inline constexpr int64_t kMaxPicturePixels = 100'000'000;
// Longest edge any reader accepts; also keeps width * 4 well inside a signed 32-bit stride.
inline constexpr int64_t kMaxPictureEdge = 65'535;
// Memory one picture may hold while it is read, whatever the input.
inline constexpr int64_t kPictureMemoryBudget = 256LL << 20;

inline bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureEdge && height <= kMaxPictureEdge &&
           width * height <= kMaxPicturePixels;
}

// True when a reader that keeps bytesPerPixel bytes per pixel of a width x height picture (all
// its buffers together) stays inside the memory budget.
inline bool PictureMemoryAllowed(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    return PictureSizeAllowed(width, height) &&
           width * height * bytesPerPixel <= kPictureMemoryBudget;
}
