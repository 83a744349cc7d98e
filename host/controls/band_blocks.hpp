#pragma once
// Blocks of pixels one below the other, each in a colour of its own: a gradient's row bands,
// whole rows each, handed over a run at a time. The plain form fills each block in turn; the
// wide form writes them in one pass of 32-byte stores, where the processor has them. The band
// blocks test compares the two.

#include <cstddef>
#include <cstdint>

#include "host/color.hpp"
#include "host/image.hpp"
#include "host/wide_pixels.hpp"

namespace host {

// Block k is the `block` pixels ending at end - k * block, in colours[k] (as FillRect draws a
// COLORREF); k from 0 to count - 1.
void fillBlocksPlain(uint32_t* end, size_t block, const COLORREF* colours, size_t count);
// The same pixels, written from the lowest address up; only where widePixelsAvailable().
void fillBlocksWide(uint32_t* end, size_t block, const COLORREF* colours, size_t count);

// The one place the two are chosen.
inline void fillBlocks(uint32_t* end, size_t block, const COLORREF* colours, size_t count) {
    if (kWidePixels)
        fillBlocksWide(end, block, colours, count);
    else
        fillBlocksPlain(end, block, colours, count);
}

}  // namespace host
