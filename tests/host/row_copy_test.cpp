// A row copied into the rows below it, in column blocks and through the choice, against the plain
// copy a row: the same pixels, and nothing written before, between or after the rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/row_copy.hpp"
#include "host/wide_pixels.hpp"

namespace host {
namespace {

typedef void (*CopyRows)(uint32_t*, size_t, size_t, const uint32_t*, size_t);

// Lengths around a register and a block, row counts up to a 40-row band, strides that keep every
// row alike on 32-byte boundaries (pads 0 and 8 from widths that are multiples of 8) and ones
// that do not, at every pixel offset from a 64-byte boundary and from sources at two offsets.
TEST(RowCopyTest, BlockCopiesMatchThePlainOne) {
    constexpr size_t kGuard = 16, kLine = 16;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    const size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 63, 64, 65, 72, 127, 128, 129, 263, 1920};
    const size_t rowCounts[] = {0, 1, 2, 3, 5, 39};
    const size_t pads[] = {0, 1, 3, 8, 13};
    std::vector<uint32_t> source(kLine + 2000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
    std::vector<CopyRows> fast = {copyRowIntoRows};
    if (widePixelsAvailable()) fast.push_back(copyRowsWide);
    for (size_t n : lengths)
        for (size_t rows : rowCounts)
            for (size_t pad : pads)
                for (size_t offset = 0; offset < kLine; ++offset)
                    for (size_t from : {size_t{0}, size_t{5}}) {
                        const size_t stride = n + pad;
                        const size_t size = 2 * kGuard + kLine + rows * stride;
                        // Room to start at a 64-byte boundary.
                        std::vector<uint32_t> plain(size + kLine, kUntouched), got(plain);
                        auto start = [&](std::vector<uint32_t>& v) {
                            uint32_t* p = v.data();
                            while (reinterpret_cast<uintptr_t>(p) % 64) ++p;
                            return p;
                        };
                        copyRowIntoRowsPlain(start(plain) + kGuard + offset, stride, rows,
                                             source.data() + from, n);
                        for (CopyRows copy : fast) {
                            std::fill(got.begin(), got.end(), kUntouched);
                            copy(start(got) + kGuard + offset, stride, rows, source.data() + from,
                                 n);
                            EXPECT_TRUE(std::equal(start(got), start(got) + size, start(plain)))
                                << (copy == copyRowsWide ? "blocks" : "chosen") << ": " << n
                                << " pixels into " << rows << " rows " << stride
                                << " apart at offset " << offset << " from " << from;
                        }
                    }
}

}  // namespace
}  // namespace host
