#include "host/wide_pixels.hpp"

#include <cstring>

namespace host {

namespace {

typedef uint32_t V8 __attribute__((vector_size(32)));

// Pixels from p to the next 32-byte boundary (0 to 7): the stores after a first unaligned one
// start there, so none of them straddles two cache lines.
size_t toBoundary(const uint32_t* p) {
    return ((32 - (reinterpret_cast<uintptr_t>(p) & 31)) & 31) / 4;
}

}  // namespace

const bool kWidePixels = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// From 8 pixels on, the first 8 and the last 8 are stored unaligned; the pixels stores overlap
// get the same value again. Up to 128 pixels (a band of one to three rows of a narrow image)
// the rest are as many unaligned stores again from each end, with no loop: about 20
// instructions for two rows of 40 pixels where the aligned loops take 50. Beyond, the rest are
// aligned.
__attribute__((target("avx2"))) void fillPixelsWide(uint32_t* p, size_t n, uint32_t value) {
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) p[i] = value;
        return;
    }
    const V8 v = {value, value, value, value, value, value, value, value};
    std::memcpy(p, &v, 32);
    std::memcpy(p + n - 8, &v, 32);
    if (n <= 128) {
        if (n <= 16) return;
        std::memcpy(p + 8, &v, 32);
        std::memcpy(p + n - 16, &v, 32);
        if (n <= 32) return;
        std::memcpy(p + 16, &v, 32);
        std::memcpy(p + 24, &v, 32);
        std::memcpy(p + n - 32, &v, 32);
        std::memcpy(p + n - 24, &v, 32);
        if (n <= 64) return;
        std::memcpy(p + 32, &v, 32);
        std::memcpy(p + 40, &v, 32);
        std::memcpy(p + 48, &v, 32);
        std::memcpy(p + 56, &v, 32);
        std::memcpy(p + n - 64, &v, 32);
        std::memcpy(p + n - 56, &v, 32);
        std::memcpy(p + n - 48, &v, 32);
        std::memcpy(p + n - 40, &v, 32);
        return;
    }
    size_t i = toBoundary(p);
    for (; i + 32 <= n; i += 32) {
        std::memcpy(p + i, &v, 32);
        std::memcpy(p + i + 8, &v, 32);
        std::memcpy(p + i + 16, &v, 32);
        std::memcpy(p + i + 24, &v, 32);
    }
    for (; i + 8 <= n; i += 8) std::memcpy(p + i, &v, 32);
}

// As the fill, aligned to the destination: the buffers do not overlap, so pixels copied twice
// are the same.
__attribute__((target("avx2"))) void copyPixelsWide(uint32_t* d, const uint32_t* s, size_t n) {
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
        return;
    }
    V8 first;
    std::memcpy(&first, s, 32);
    std::memcpy(d, &first, 32);
    size_t i = toBoundary(d);
    for (; i + 32 <= n; i += 32) {
        V8 a, b, c, e;
        std::memcpy(&a, s + i, 32);
        std::memcpy(&b, s + i + 8, 32);
        std::memcpy(&c, s + i + 16, 32);
        std::memcpy(&e, s + i + 24, 32);
        std::memcpy(d + i, &a, 32);
        std::memcpy(d + i + 8, &b, 32);
        std::memcpy(d + i + 16, &c, 32);
        std::memcpy(d + i + 24, &e, 32);
    }
    for (; i + 8 <= n; i += 8) {
        V8 a;
        std::memcpy(&a, s + i, 32);
        std::memcpy(d + i, &a, 32);
    }
    if (i < n) {
        V8 a;
        std::memcpy(&a, s + n - 8, 32);
        std::memcpy(d + n - 8, &a, 32);
    }
}

// The first and the last 8 pixels of each row stored unaligned, as in the copy; between them,
// blocks of 64 pixels (eight registers) aligned to the first row's 32-byte boundary, then single
// registers for what is left. Rows whose stride is not a multiple of 8 pixels lie differently
// on the boundaries, and their stores straddle lines: the same pixels, only slower.
__attribute__((target("avx2"))) void copyRowsWide(uint32_t* d, size_t stride, size_t rows,
                                                  const uint32_t* s, size_t n) {
    if (n < 8) {
        for (size_t r = 0; r < rows; ++r) copyPixelsWide(d + r * stride, s, n);
        return;
    }
    V8 head, tail;
    std::memcpy(&head, s, 32);
    std::memcpy(&tail, s + n - 8, 32);
    for (size_t r = 0; r < rows; ++r) {
        std::memcpy(d + r * stride, &head, 32);
        std::memcpy(d + r * stride + n - 8, &tail, 32);
    }
    size_t i = toBoundary(d);
    for (; i + 64 <= n; i += 64) {
        V8 a, b, c, e, f, g, h, k;
        std::memcpy(&a, s + i, 32);
        std::memcpy(&b, s + i + 8, 32);
        std::memcpy(&c, s + i + 16, 32);
        std::memcpy(&e, s + i + 24, 32);
        std::memcpy(&f, s + i + 32, 32);
        std::memcpy(&g, s + i + 40, 32);
        std::memcpy(&h, s + i + 48, 32);
        std::memcpy(&k, s + i + 56, 32);
        uint32_t* p = d + i;
        for (size_t r = 0; r < rows; ++r, p += stride) {
            std::memcpy(p, &a, 32);
            std::memcpy(p + 8, &b, 32);
            std::memcpy(p + 16, &c, 32);
            std::memcpy(p + 24, &e, 32);
            std::memcpy(p + 32, &f, 32);
            std::memcpy(p + 40, &g, 32);
            std::memcpy(p + 48, &h, 32);
            std::memcpy(p + 56, &k, 32);
        }
    }
    for (; i + 8 <= n; i += 8) {
        V8 a;
        std::memcpy(&a, s + i, 32);
        uint32_t* p = d + i;
        for (size_t r = 0; r < rows; ++r, p += stride) std::memcpy(p, &a, 32);
    }
}

}  // namespace host
