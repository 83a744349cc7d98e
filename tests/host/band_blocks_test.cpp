// Row bands' blocks written in one pass of wide stores against filling each block in turn: the
// same pixels, and nothing written before the first block or past the last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/controls/band_blocks.hpp"

namespace host {
namespace {

TEST(BandBlocksTest, WideFormFillsAsThePlainOne) {
    if (!widePixelsAvailable()) GTEST_SKIP() << "no wide stores on this processor";
    constexpr size_t kGuard = 16;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    const size_t blocks[] = {1, 7, 8, 9, 15, 16, 17, 24, 40, 80, 100, 160};
    const size_t counts[] = {1, 2, 3, 5, 300};
    for (size_t block : blocks)
        for (size_t count : counts)
            for (size_t offset = 0; offset < 8; ++offset) {  // pixels past a 32-byte boundary
                std::vector<COLORREF> colours(count);
                for (size_t k = 0; k < count; ++k)
                    colours[k] = static_cast<COLORREF>((k * 2654435761u) ^ (k << 28));
                const size_t size = 8 + offset + kGuard + block * count + kGuard;
                std::vector<uint32_t> wide(size, kUntouched), plain(size, kUntouched);
                auto endIn = [&](std::vector<uint32_t>& v) {
                    uint32_t* base = reinterpret_cast<uint32_t*>(
                        (reinterpret_cast<uintptr_t>(v.data()) + 31) & ~uintptr_t{31});
                    return base + offset + kGuard + block * count;
                };
                fillBlocksWide(endIn(wide), block, colours.data(), count);
                fillBlocksPlain(endIn(plain), block, colours.data(), count);
                const std::string what = "block " + std::to_string(block) + ", count " +
                                         std::to_string(count) + ", offset " +
                                         std::to_string(offset);
                // Compared from each buffer's own boundary, where the two lie apart.
                const size_t window = offset + kGuard + block * count + kGuard;
                const uint32_t* w0 = endIn(wide) - (offset + kGuard + block * count);
                const uint32_t* p0 = endIn(plain) - (offset + kGuard + block * count);
                ASSERT_EQ(std::vector<uint32_t>(w0, w0 + window),
                          std::vector<uint32_t>(p0, p0 + window))
                    << what;
                // The plain form itself: each block its colour, the guards untouched.
                const uint32_t* end = endIn(plain);
                for (size_t k = 0; k < count; ++k)
                    for (size_t i = 1; i <= block; ++i)
                        ASSERT_EQ(end[-static_cast<ptrdiff_t>(k * block + i)],
                                  argbFromColorref(colours[k]))
                            << what << ", block " << k;
                for (size_t i = 0; i < kGuard; ++i) {
                    ASSERT_EQ(end[i], kUntouched) << what;
                    ASSERT_EQ(end[-static_cast<ptrdiff_t>(block * count + 1 + i)], kUntouched)
                        << what;
                }
            }
}

}  // namespace
}  // namespace host
