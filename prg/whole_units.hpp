// CLng of a Single, as the caption's centring rounds its extents to whole units. The conversion
// instruction rounds half to even as CLng does, so a value well inside the 32-bit range takes it
// alone, without CLng's rounding by addition; the rest (near or past the range, NaN) takes CLng
// itself, which raises its overflow.
#pragma once

#if defined(__SSE__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstdint>

#include "host/variant.hpp"

namespace prg {

// The largest Single below 2^31 is 2^31 - 128; anything smaller in size converts exactly.
inline int32_t wholeUnits(float v) {
#if defined(__SSE__)
    if (std::fabs(v) < 2147483520.0f) return _mm_cvtss_si32(_mm_set_ss(v));
#endif
    return host::clng(v);
}

}  // namespace prg
