#include "host/stream_pixels.hpp"

#include <cstdio>

#include "host/image.hpp"
#include "host/wide_pixels.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace host {

namespace {

constexpr size_t kLinePixels = 16;  // 64 bytes
constexpr size_t kFallbackThreshold = size_t{16} << 20;

// The size of the largest cache level of the first processor, in bytes, from sysfs (sysconf's
// figure is wrong on some virtual machines); 0 when it cannot be read.
size_t lastLevelCacheBytes() {
    size_t best = 0;
    int bestLevel = 0;
    for (int index = 0; index < 8; ++index) {
        char path[96];
        std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/", index);
        auto read = [&](const char* name, const char* format, auto* out) {
            char file[128];
            std::snprintf(file, sizeof file, "%s%s", path, name);
            FILE* f = std::fopen(file, "r");
            if (!f) return false;
            const bool ok = std::fscanf(f, format, out) == 1;
            std::fclose(f);
            return ok;
        };
        int level = 0;
        char type[16] = {};
        unsigned long kib = 0;
        if (!read("level", "%d", &level)) break;
        if (!read("type", "%15s", type) || type[0] == 'I') continue;  // instructions only
        char unit = 0;
        char size[32] = {};
        if (!read("size", "%31s", size) || std::sscanf(size, "%lu%c", &kib, &unit) < 1) continue;
        size_t bytes = kib;
        if (unit == 'K') bytes <<= 10;
        if (unit == 'M') bytes <<= 20;
        if (level > bestLevel) best = bytes, bestLevel = level;
    }
    return best;
}

size_t startingThreshold() {
    if (!streamPixelsAvailable()) return SIZE_MAX;
    const size_t cache = lastLevelCacheBytes();
    return cache ? cache / 2 : kFallbackThreshold;
}

// Read when first asked, so that images made while the program starts stream as they will later.
size_t& threshold() {
    static size_t bytes = startingThreshold();
    return bytes;
}

// Pixels from p to the next 64-byte boundary.
size_t toLine(const void* p) {
    return ((64 - (reinterpret_cast<uintptr_t>(p) & 63)) & 63) / 4;
}

// A run of n pixels starting `head` pixels before a 64-byte boundary, split into the partial
// lines at its ends, written by `ordinary(from, count)`, and the whole lines between them,
// written by `lines(from, count of lines)`; a run with no whole line is all ordinary.
template <class Ordinary, class Lines>
void byLines(size_t head, size_t n, Ordinary ordinary, Lines lines) {
    if (n < head + kLinePixels) {
        ordinary(0, n);
        return;
    }
    const size_t whole = (n - head) / kLinePixels;
    ordinary(0, head);
    lines(head, whole);
    const size_t done = head + whole * kLinePixels;
    ordinary(done, n - done);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void streamLinesWide(uint32_t* p, size_t lines, uint32_t value) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    for (size_t i = 0; i < lines; ++i, p += kLinePixels) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p + 8), v);
    }
}
void streamLinesNarrow(uint32_t* p, size_t lines, uint32_t value) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (size_t i = 0; i < lines; ++i, p += kLinePixels)
        for (size_t k = 0; k < kLinePixels; k += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(p + k), v);
}
__attribute__((target("avx2"))) void streamCopyWide(uint32_t* d, const uint32_t* s, size_t lines) {
    for (size_t i = 0; i < lines; ++i, d += kLinePixels, s += kLinePixels) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), a);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 8), b);
    }
}
void streamCopyNarrow(uint32_t* d, const uint32_t* s, size_t lines) {
    for (size_t i = 0; i < lines; ++i, d += kLinePixels, s += kLinePixels)
        for (size_t k = 0; k < kLinePixels; k += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)));
}
#endif

}  // namespace

bool streamPixelsAvailable() {
#if defined(__x86_64__)
    return true;
#else
    return false;
#endif
}

bool streamsWrites(size_t bytes) {
    return bytes > 0 && bytes >= threshold();
}

size_t streamThresholdBytes() {
    return threshold();
}

size_t setStreamThresholdBytes(size_t bytes) {
    const size_t before = threshold();
    threshold() = streamPixelsAvailable() ? bytes : SIZE_MAX;
    return before;
}

void fillPixelsStream(uint32_t* p, size_t n, uint32_t value) {
    byLines(
        toLine(p), n, [&](size_t at, size_t count) { fillPixels(p + at, count, value); },
        [&](size_t at, size_t lines) {
#if defined(__x86_64__)
            if (widePixelsAvailable())
                streamLinesWide(p + at, lines, value);
            else
                streamLinesNarrow(p + at, lines, value);
#else
            fillPixels(p + at, lines * kLinePixels, value);  // no streaming stores: the same pixels
#endif
        });
}

void copyPixelsStream(uint32_t* d, const uint32_t* s, size_t n) {
    byLines(
        toLine(d), n, [&](size_t at, size_t count) { copyPixels(d + at, s + at, count); },
        [&](size_t at, size_t lines) {
#if defined(__x86_64__)
            if (widePixelsAvailable())
                streamCopyWide(d + at, s + at, lines);
            else
                streamCopyNarrow(d + at, s + at, lines);
#else
            copyPixels(d + at, s + at, lines * kLinePixels);
#endif
        });
}

void streamFence() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

}  // namespace host
