#include "host/controls/band_blocks.hpp"

#include <cstring>

namespace host {

void fillBlocksPlain(uint32_t* end, size_t block, const COLORREF* colours, size_t count) {
    for (size_t k = 0; k < count; ++k)
        fillPixels(end - (k + 1) * block, block, argbFromColorref(colours[k]));
}

// Each block: one unaligned store at its start, then aligned ones to its end. The last of those
// may reach into the next block up in memory, which is written after it and starts with a store
// covering that; the block at the top end stops at its own end instead.
__attribute__((target("avx2"))) void fillBlocksWide(uint32_t* end, size_t block,
                                                    const COLORREF* colours, size_t count) {
    typedef uint32_t V8 __attribute__((vector_size(32)));
    if (block < 8) {
        fillBlocksPlain(end, block, colours, count);
        return;
    }
    uint32_t* s = end - count * block;
    for (size_t k = count; k-- > 0; s += block) {
        const uint32_t argb = argbFromColorref(colours[k]);
        const V8 v = {argb, argb, argb, argb, argb, argb, argb, argb};
        uint32_t* const e = s + block;
        std::memcpy(s, &v, 32);
        // The first 32-byte boundary past s.
        uint32_t* q =
            reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(s) + 32) & ~uintptr_t{31});
        if (k != 0) {
            for (; q < e; q += 8) *reinterpret_cast<V8*>(q) = v;
        } else {
            for (; q + 8 <= e; q += 8) *reinterpret_cast<V8*>(q) = v;
            std::memcpy(e - 8, &v, 32);
        }
    }
}

}  // namespace host
