#include "form/blend.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace form {
namespace {

// Rows of every kind a control's pixels hold: opaque stretches of each length around the fast
// form's block of sixteen, transparent and translucent pixels between them, at every offset.
TEST(BlendTest, FastRowAgreesWithThePlainOne) {
    const uint32_t kinds[] = {0xFF102030u, 0x00000000u, 0x80402010u,
                              0x01010101u, 0xFEFEFEFEu, 0xFFFFFFFFu};
    const uint32_t under = 0xFF80C0E0u;
    for (size_t n : {0, 1, 7, 15, 16, 17, 31, 32, 33, 70}) {
        for (size_t hole = 0; hole <= n; ++hole) {
            for (const uint32_t odd : kinds) {
                SCOPED_TRACE(testing::Message()
                             << n << " pixels, " << std::hex << odd << " at " << std::dec << hole);
                std::vector<uint32_t> src(n + 1, 0xFF336699u);
                src[hole] = odd;
                if (hole + 3 < n) src[hole + 3] = 0x40202020u;
                std::vector<uint32_t> fast(n + 1, under), plain(n + 1, under);
                // One pixel past the end stays as it was.
                overRowFast(fast.data(), src.data(), n);
                overRowPlain(plain.data(), src.data(), n);
                EXPECT_EQ(fast, plain);
                EXPECT_EQ(fast[n], under);
                // Over a colour the row did not hold: the same as over that colour's row.
                std::vector<uint32_t> onColor(n + 1, 0x12345678u);
                overColorFast(onColor.data(), src.data(), n, under);
                onColor[n] = under;
                EXPECT_EQ(onColor, plain);
                std::vector<uint32_t> onColorPlain(n + 1, 0x12345678u);
                overColorPlain(onColorPlain.data(), src.data(), n, under);
                onColorPlain[n] = under;
                EXPECT_EQ(onColorPlain, plain);
            }
        }
    }
}

}  // namespace
}  // namespace form
