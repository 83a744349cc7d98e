#pragma once
// Source-over of a row of premultiplied ARGB pixels onto another: the plain per-pixel form, the
// reference, and a fast form that copies opaque stretches whole, as a control's pixels mostly
// are. overRow() is the one place that chooses.

#include <cstddef>
#include <cstdint>

namespace form {

// d = s + d * (255 - alpha(s)) / 255, per pixel.
void overRowPlain(uint32_t* dst, const uint32_t* src, size_t n);
void overRowFast(uint32_t* dst, const uint32_t* src, size_t n);

// The same over a row of one opaque colour, which `dst` need not hold beforehand.
void overColorPlain(uint32_t* dst, const uint32_t* src, size_t n, uint32_t under);
void overColorFast(uint32_t* dst, const uint32_t* src, size_t n, uint32_t under);

inline void overRow(uint32_t* dst, const uint32_t* src, size_t n) {
    overRowFast(dst, src, n);
}
inline void overColor(uint32_t* dst, const uint32_t* src, size_t n, uint32_t under) {
    overColorFast(dst, src, n, under);
}

}  // namespace form
