#pragma once
// Lines and edges the run-time draws (3D edges, single-line borders, frame outlines) are as
// wide as the screen's density asks: their width at 96 dpi (15 twips per pixel) times
// dpi / 96, rounded, and never thinner than one pixel. At 96 dpi they keep their width.

#include <cmath>
#include <cstdint>

namespace host {

inline int32_t scaledLineWidth(int32_t pixelsAt96, double twipsPerPixel) {
    if (pixelsAt96 <= 0) return 0;
    if (!(twipsPerPixel > 0) || !std::isfinite(twipsPerPixel)) return pixelsAt96;
    const double w = std::round(pixelsAt96 * 15.0 / twipsPerPixel);
    if (w < 1) return 1;
    return w > 1e6 ? 1000000 : static_cast<int32_t>(w);
}

}  // namespace host
