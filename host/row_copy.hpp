#pragma once
// One row copied into several rows below one another, as a band of alike rows is filled from
// its first row. copyRowIntoRows chooses the block form (copyRowsWide, wide_pixels.hpp) or the
// plain one beside it; the pixels are the same either way. Inline, as fillPixels and
// copyPixels are: a narrow band's flush is a few rows, and a call more measurably costs.

#include <cstddef>
#include <cstdint>

#include "host/image.hpp"
#include "host/wide_pixels.hpp"

namespace host {

// n pixels from s into each of `rows` rows, the first at d and each `stride` pixels after the
// one before. None of them overlaps s.
inline void copyRowIntoRowsPlain(uint32_t* d, size_t stride, size_t rows, const uint32_t* s,
                                 size_t n) {
    for (size_t r = 0; r < rows; ++r) copyPixels(d + r * stride, s, n);
}

// Whether copyRowIntoRows takes the block form: rows of a block (64 pixels) or more that all
// lie alike on 32-byte boundaries. Where they do not, the block's stores straddle cache lines
// in some rows; below a block, the copy a row is as fast.
inline bool copiesRowsInBlocks(size_t stride, size_t n) {
    return widePixelsAvailable() && n >= 64 && stride % 8 == 0;
}

inline void copyRowIntoRows(uint32_t* d, size_t stride, size_t rows, const uint32_t* s, size_t n) {
    if (copiesRowsInBlocks(stride, n))
        copyRowsWide(d, stride, rows, s, n);
    else
        copyRowIntoRowsPlain(d, stride, rows, s, n);
}

}  // namespace host
