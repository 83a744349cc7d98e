#pragma once
// The one place where a container's scale maps to twips and twips to pixels.
//
// A container reports its children's positions in its scale: twips by default, or a user scale
// from the top-left once ScaleWidth/ScaleHeight are set. Children keep their physical place
// (twips from the container's client origin), so a scale change only changes the numbers they
// report; a container with a user scale keeps its scale extents when resized.

#include <cmath>
#include <cstdint>

namespace host {

class ScaleAxis {
  public:
    ScaleAxis() = default;
    ScaleAxis(bool user, double origin, double extent, double clientTwips)
        : user_(user), origin_(origin), extent_(extent), clientTwips_(clientTwips) {
        // Twips per unit. Over an empty client a user scale maps units to twips one to one: a
        // reference of a twip or less would turn every size measured in it into a huge number
        // (a caption some hundred twips high into a hundred thousand units). Computed once:
        // painting maps many coordinates through the same axis.
        perUnit_ = user && clientTwips > 0 ? clientTwips / extent : 1.0;
    }

    double twipsPerUnit() const { return perUnit_; }
    double origin() const { return origin_; }
    double positionToTwips(double units) const { return (units - origin_) * perUnit_; }
    double twipsToPosition(double twips) const { return twips / perUnit_ + origin_; }
    double sizeToTwips(double units) const { return units * perUnit_; }
    double twipsToSize(double twips) const { return twips / perUnit_; }
    // What ScaleWidth / ScaleHeight report.
    double reportedExtent() const { return user_ ? extent_ : clientTwips_; }

  private:
    bool user_ = false;       // false: units are twips
    double origin_ = 0;       // ScaleLeft / ScaleTop
    double extent_ = 0;       // ScaleWidth / ScaleHeight when user
    double clientTwips_ = 0;  // the client area's extent along this axis
    double perUnit_ = 1.0;
};

// A pixel edge: twips rounded to the nearest pixel boundary (halves up), so rectangles that
// share an edge in twips or scale units share it in pixels: no gap and no overlap.
inline int32_t pixelEdge(double twips, double twipsPerPixel) {
    const double v = twips / twipsPerPixel + 0.5;
    // Inside the clamp range the floor is the truncation, one less for a negative fraction:
    // cheaper than std::floor where the compiler has no rounding instruction to use.
    if (v > -1e9 && v < 1e9) {
        const auto i = static_cast<int32_t>(v);
        return i - (static_cast<double>(i) > v ? 1 : 0);
    }
    double px = std::floor(v);
    if (!(px > -1e9)) return -1000000000;  // also NaN
    if (px > 1e9) return 1000000000;
    return static_cast<int32_t>(px);
}

// Pixel rectangles: [x0, x1) x [y0, y1).
struct PixelRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    int32_t width() const { return x1 - x0; }
    int32_t height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    PixelRect intersect(const PixelRect& o) const {
        PixelRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                    y1 < o.y1 ? y1 : o.y1};
        if (r.empty()) r = {};
        return r;
    }
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1,
                y1 > o.y1 ? y1 : o.y1};
    }
    PixelRect offset(int32_t dx, int32_t dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace host
