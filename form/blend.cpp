/*
 * Blends rows of premultiplied ARGB pixels over a row or over one colour. The plain forms compute
 * pixel by pixel; the fast forms share one loop that copies opaque blocks of sixteen and blends
 * the rest through the same per-pixel function, so both give the same result. The block test uses
 * SSE2 where the target has it and ordinary integer code elsewhere.
 */
#include "form/blend.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/codec/pixels.hpp"

namespace form {

namespace {
inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    // Alpha 0 leaves the destination as it is, whatever the colour bits of the source hold.
    if (a == 0) return d;
    const uint32_t k = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Channels are summed without a clamp. This relies on premultiplied input, where no
        // channel exceeds its alpha: with alpha 128 a channel adds at most 128 to at most 127, so
        // nothing carries into the next one.
        out |= (((s >> shift) & 0xFF) + host::codec::mulDiv255((d >> shift) & 0xFF, k)) << shift;
    }
    return out;
}
}  // namespace

void overRowPlain(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = over(src[i], dst[i]);
}

void overColorPlain(uint32_t* dst, const uint32_t* src, size_t n, uint32_t under) {
    // The colour is laid down before the source is read, so the two rows must not share memory.
    for (size_t i = 0; i < n; ++i) dst[i] = under;
    overRowPlain(dst, src, n);
}

namespace {
// Whether the 16 pixels at `src` are all opaque, copying them to `dst` if so.
inline bool copyIfOpaque16(uint32_t* dst, const uint32_t* src) {
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // A bit survives the AND only if it is set in all inputs, so one comparison of the alpha bytes
    // answers for all sixteen pixels.
    const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
    // The mask has one bit per byte, and 0xFFFF means that all four lanes matched. Nothing has
    // been written to dst when the test fails.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), d);
    return true;
#else
    uint32_t all = src[0];
    for (size_t k = 1; k < 16; ++k) all &= src[k];
    if ((all >> 24) != 255) return false;
    std::memcpy(dst, src, 64);
    return true;
#endif
}

// Copies the source while it stays opaque, sixteen pixels at a time, and hands each pixel of a
// block that is not to `blend`; one pass over both rows.
template <class Blend>
inline void copyOpaqueRuns(uint32_t* dst, const uint32_t* src, size_t n, Blend blend) {
    size_t i = 0;
    while (i < n) {
        while (i + 16 <= n && copyIfOpaque16(dst + i, src + i)) i += 16;
        // Covers the block that failed the test, or a tail of fewer than sixteen pixels. With n =
        // 20 and all pixels opaque, sixteen are copied as a block and the last four go through
        // here one by one.
        const size_t end = i + 16 <= n ? i + 16 : n;
        for (; i < end; ++i) dst[i] = (src[i] >> 24) == 255 ? src[i] : blend(src[i], dst[i]);
    }
}
}  // namespace

void overRowFast(uint32_t* dst, const uint32_t* src, size_t n) {
    copyOpaqueRuns(dst, src, n, [](uint32_t s, uint32_t d) { return over(s, d); });
}

void overColorFast(uint32_t* dst, const uint32_t* src, size_t n, uint32_t under) {
    // The destination pixel passed in is ignored, so its old content has no effect on the result.
    copyOpaqueRuns(dst, src, n, [under](uint32_t s, uint32_t) { return over(s, under); });
}

}  // namespace form
