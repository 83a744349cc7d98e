#pragma once
// Boxes in a container's scale to pixel rectangles of its client area, the way Line's box fill
// maps them. A painter fills hundreds of boxes in a row through one unchanged scale, so the
// transform is taken once from the axes, the screen and the client size, and each box then costs
// four edge roundings and a clip. boxPixelsPlain is the same mapping corner by corner through
// the axes; it also takes what the transform leaves to it (a coordinate no Single holds).

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/gdi_surface.hpp"
#include "host/scale.hpp"

namespace host {

// The box as written: each corner rounded to a Single, through its axis to twips, rounded to a
// pixel edge; the corners ordered and the result clipped to a `width` x `height` client area.
// May be empty; raises error 6 for a coordinate beyond a Single.
RECT boxPixelsPlain(const ScaleAxis& ax, const ScaleAxis& ay, double twipsPerPixelX,
                    double twipsPerPixelY, int32_t width, int32_t height, double x1, double y1,
                    double x2, double y2);

class BoxTransform {
  public:
    BoxTransform() = default;
    BoxTransform(const ScaleAxis& ax, const ScaleAxis& ay, double twipsPerPixelX,
                 double twipsPerPixelY, int32_t width, int32_t height)
        : x_(ax.origin(), ax.twipsPerUnit(), twipsPerPixelX),
          y_(ay.origin(), ay.twipsPerUnit(), twipsPerPixelY),
          width_(width),
          height_(height) {}

    // What boxPixelsPlain gives for the same box through the same axes and client size; false
    // (and `out` untouched) for a coordinate the plain mapping has to judge.
    bool map(double x1, double y1, double x2, double y2, RECT& out) {
        // One test for the four: finite and within a Single's range (NaN is not), so rounding
        // to a Single can neither fail nor overflow.
        constexpr double kMax = 3.4028234663852886e38;
        if (!((std::fabs(x1) <= kMax) & (std::fabs(y1) <= kMax) & (std::fabs(x2) <= kMax) &
              (std::fabs(y2) <= kMax)))
            return false;
        int32_t l = x_.edge(static_cast<float>(x1)), r = x_.edge(static_cast<float>(x2));
        int32_t t = y_.edge(static_cast<float>(y1)), b = y_.edge(static_cast<float>(y2));
        if (r < l) std::swap(l, r);
        if (b < t) std::swap(t, b);
        out = clipToSurface({l, t, r, b}, width_, height_);
        return true;
    }

    // One coordinate's pixel edge along x or y, as map rounds it (any Single: an infinity or a
    // NaN clamps as the plain mapping clamps it); and the client size boxes are clipped to.
    int32_t edgeX(float units) const { return x_.exact(units); }
    int32_t edgeY(float units) const { return y_.exact(units); }
    // The edges of n coordinates along x or y at once, each as edgeX / edgeY gives it.
    void edgesX(const float* units, size_t n, int32_t* out) const { x_.edges(units, n, out); }
    void edgesY(const float* units, size_t n, int32_t* out) const { y_.edges(units, n, out); }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

  private:
    class Axis {
      public:
        Axis() = default;
        Axis(double origin, double perUnit, double twipsPerPixel)
            : origin_(origin), perUnit_(perUnit), twipsPerPixel_(twipsPerPixel) {}
        // The edge ScaleAxis::positionToTwips and pixelEdge give, with the same operations in
        // the same order. Boxes in a row share coordinates (a band starts where the one before
        // ended and spans the same extent across), so the last two edges are remembered, by
        // the Single's bits: equal bits are the same number.
        int32_t edge(float units) {
            const uint32_t bits = std::bit_cast<uint32_t>(units);
            if (bits == seen_[0]) return edge_[0];
            if (bits == seen_[1]) return edge_[1];
            const int32_t e = exact(units);
            seen_[older_] = bits, edge_[older_] = e;
            older_ ^= 1;
            return e;
        }

        int32_t exact(float units) const {
            return pixelEdge((units - origin_) * perUnit_, twipsPerPixel_);
        }
        // Two at a time where the hardware allows, the rest through exact.
        void edges(const float* units, size_t n, int32_t* out) const;

      private:
        double origin_ = 0, perUnit_ = 1, twipsPerPixel_ = 15;
        // A NaN's bits: no coordinate mapped here has them.
        uint32_t seen_[2] = {0x7FC00000u, 0x7FC00000u};
        int32_t edge_[2] = {0, 0};
        uint32_t older_ = 0;
    };
    Axis x_, y_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace host
