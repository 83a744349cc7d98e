#pragma once
// Small checks the control tests share: pixel values as text, and the number of a run-time error.

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/error.hpp"

namespace test_support {

// An opaque pixel of the given channels, as the renderer writes it.
inline uint32_t rgbPixel(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// Pixels compare as text so a failure prints them readably.
inline std::string hex(uint32_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", p);
    return buf;
}

// The number of the run-time error `f` raises, or 0 when it succeeds.
template <class F>
int errorNumberOf(F&& f) {
    try {
        f();
    } catch (const host::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace test_support
