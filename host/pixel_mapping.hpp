#pragma once
// A scale axis composed with the screen's twips per pixel into one multiply-add, for drawing that
// maps many points through the same scale. The plain mapping (units to twips, twips to a pixel
// edge) stays the reference: where the multiply-add lands too near a pixel boundary for its
// rounding to be sure, the plain mapping decides, so the two never differ.

#include <cmath>
#include <cstdint>

#include "host/scale.hpp"

namespace host {

class PixelMapping {
  public:
    PixelMapping() = default;
    PixelMapping(const ScaleAxis& axis, double twipsPerPixel)
        : axis_(axis),
          twipsPerPixel_(twipsPerPixel),
          scale_(axis.twipsPerUnit() / twipsPerPixel),
          offset_(axis.positionToTwips(0) / twipsPerPixel + 0.5) {}

    // The pixel edge of a position in the axis's units.
    int32_t edge(double units) const {
        const double v = units * scale_ + offset_;
        if (v > -1e8 && v < 1e8) {
            const auto i = static_cast<int32_t>(v);
            const int32_t floor = i - (static_cast<double>(i) > v ? 1 : 0);
            const double frac = v - floor;
            // Far more than the few roundings by which the two computations can differ, in
            // proportion to the magnitudes they pass through.
            const double guard = 1e-11 * (std::fabs(units * scale_) + std::fabs(offset_) + 1);
            if (frac > guard && frac < 1 - guard) return floor;
        }
        return plainEdge(units);
    }
    int32_t plainEdge(double units) const {
        return pixelEdge(axis_.positionToTwips(units), twipsPerPixel_);
    }

  private:
    ScaleAxis axis_;
    double twipsPerPixel_ = 15;
    double scale_ = 1.0 / 15;
    double offset_ = 0.5;
};

}  // namespace host
