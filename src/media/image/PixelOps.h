#pragma once
// Small kernels over 32-bit pixels (0xAARRGGBB, as QImage::Format_RGB32 and
// Format_ARGB32_Premultiplied hold them). Used by the resampler and the transition effects;
// no Qt here so that they stay plain loops the compiler can vectorise.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixelops {

// a * (256 - w) / 256 + b * w / 256 on each of the four bytes; w in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t iw = 256 - w;
    const uint32_t rb = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8;
    const uint32_t ag = ((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// Each byte times w / 256; w in 0..256.
inline uint32_t Scale(uint32_t a, uint32_t w)
{
    const uint32_t rb = ((a & 0x00FF00FFu) * w) >> 8;
    const uint32_t ag = ((a >> 8) & 0x00FF00FFu) * w;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// out[i] = Lerp(a[i], b[i], w) for n pixels. out may equal a or b.
inline void LerpRow(uint32_t *out, const uint32_t *a, const uint32_t *b, size_t n, uint32_t w)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(int16_t(w));
    const __m128i wa = _mm_set1_epi16(int16_t(256 - w));
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
        lo = _mm_srli_epi16(lo, 8);
        hi = _mm_srli_epi16(hi, 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        out[i] = Lerp(a[i], b[i], w);
}

// out[i] = Scale(a[i], w) with the top byte kept at 0xFF (opaque pixels faded to black).
inline void ScaleRowOpaque(uint32_t *out, const uint32_t *a, size_t n, uint32_t w)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ww = _mm_set1_epi16(int16_t(w));
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), ww), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), ww), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#endif
    for (; i < n; ++i)
        out[i] = Scale(a[i], w) | 0xFF000000u;
}

// out[i] = Lerp(a[i], c, w) with a constant colour c (fading towards white, for instance).
inline void LerpRowToColour(uint32_t *out, const uint32_t *a, size_t n, uint32_t c, uint32_t w)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = Lerp(a[i], c, w);
}

// Average of four pixels, rounded, byte by byte.
inline uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint32_t rb = ((a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) +
                         (d & 0x00FF00FFu) + 0x00020002u) >> 2;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) +
                         ((c >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu) + 0x00020002u) >> 2;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

} // namespace pixelops
