#pragma once
// Checks of fast pixel paths against their plain forms: row fills and copies over lengths and
// offsets with guard pixels, and whole images compared pixel by pixel over a patterned
// background.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "host/image.hpp"
#include "scene_fixture.hpp"

namespace host::testing {

// The fast fill and copy against fillPixelsPlain and copyPixelsPlain: at every length given and
// every pixel offset from a 64-byte boundary, copies from sources at several offsets (so their
// loads are unaligned), the same pixels, and nothing written into the guard pixels on either
// side. `settle` runs after each fast write, before the comparison (a fence, for streaming stores).
template <class FastFill, class FastCopy, class Settle>
void expectRunsMatchPlain(std::span<const size_t> lengths, FastFill fastFill, FastCopy fastCopy,
                          Settle settle) {
    constexpr size_t kGuard = 16;  // pixels, a multiple of 64 bytes
    constexpr size_t kLine = 16;   // pixels in 64 bytes
    constexpr size_t kMost = 3000;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    struct alignas(64) Pixels {
        uint32_t at[kGuard + kLine + kMost + kGuard];
    };
    auto source = std::make_unique<Pixels>();
    for (size_t i = 0; i < std::size(source->at); ++i)
        source->at[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
    auto fast = std::make_unique<Pixels>(), plain = std::make_unique<Pixels>();
    auto reset = [&] {
        std::fill(std::begin(fast->at), std::end(fast->at), kUntouched);
        std::fill(std::begin(plain->at), std::end(plain->at), kUntouched);
    };
    auto same = [&] { return std::equal(std::begin(fast->at), std::end(fast->at), plain->at); };
    for (size_t n : lengths)
        for (size_t offset = 0; offset < kLine; ++offset) {
            ASSERT_LE(n, kMost);
            reset();
            fastFill(fast->at + kGuard + offset, n, 0xFF123456u);
            fillPixelsPlain(plain->at + kGuard + offset, n, 0xFF123456u);
            settle();
            EXPECT_TRUE(same()) << "fill of " << n << " at offset " << offset;
            for (size_t from : {size_t{0}, kLine - 1 - offset, size_t{5}}) {
                reset();
                fastCopy(fast->at + kGuard + offset, source->at + kGuard + from, n);
                copyPixelsPlain(plain->at + kGuard + offset, source->at + kGuard + from, n);
                settle();
                EXPECT_TRUE(same())
                    << "copy of " << n << " at offset " << offset << " from " << from;
            }
        }
}

// A background no drawing produces, so a pixel a path leaves alone shows.
inline Image patterned(int32_t w, int32_t h) {
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img.setPixel(x, y, 0x12000000u | uint32_t(x * 977 + y));
    return img;
}

inline void expectSamePixels(const Image& fast, const Image& plain, const std::string& what) {
    ASSERT_EQ(fast.width(), plain.width());
    ASSERT_EQ(fast.height(), plain.height());
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x)
            if (fast.pixel(x, y) != plain.pixel(x, y))
                FAIL() << what << " at (" << x << "," << y << "): " << argbText(fast.pixel(x, y))
                       << " instead of " << argbText(plain.pixel(x, y));
}

}  // namespace host::testing
