#pragma once
// Pixel fills and copies in 32-byte stores, for processors that have them. fillPixels and
// copyPixels (image.hpp) choose these or the plain 16-byte forms beside them; the pixels are
// the same either way. A store stream as wide as memset's matters where a row is copied into
// every row of a band (a gradient's column bands): at 16 bytes it takes twice the stores.

#include <cstddef>
#include <cstdint>

namespace host {

// Whether the processor runs the wide forms, checked as the program starts (false until then,
// so anything drawn before uses the plain forms).
extern const bool kWidePixels;
inline bool widePixelsAvailable() {
    return kWidePixels;
}

// The same as fillPixelsPlain and copyPixelsPlain; only where widePixelsAvailable().
void fillPixelsWide(uint32_t* p, size_t n, uint32_t value);
void copyPixelsWide(uint32_t* d, const uint32_t* s, size_t n);
// The same as copyRowIntoRowsPlain (row_copy.hpp), in column blocks: each block of the source
// is loaded into registers once and stored into every row, so the stores run with no loads
// between them, as memset's do. A copy a row takes a load for every store, and measured about a
// fifth slower than memset where this is as fast.
void copyRowsWide(uint32_t* d, size_t stride, size_t rows, const uint32_t* s, size_t n);

}  // namespace host
