#pragma once
// A rectangle known to be drawn all over with opaque pixels. Fills are opaque, so what is known
// drawn only grows; it is kept as one rectangle, taking a new one when one contains the other or
// when they stack with the same left and right edges, else the larger of the two.
//
// note is the plain form; noteStacked and stackAbove are its short cuts for the case a
// gradient's row bands make, one rectangle after another stacked straight onto the area.

#include <cstdint>

#include "host/scale.hpp"

namespace host {

class OpaqueArea {
  public:
    const PixelRect& rect() const { return rect_; }
    void clear() { rect_ = {}; }
    void note(const PixelRect& r) {
        if (r.empty()) return;
        const PixelRect& o = rect_;
        if (o.empty() || (r.x0 <= o.x0 && r.y0 <= o.y0 && r.x1 >= o.x1 && r.y1 >= o.y1)) {
            rect_ = r;
        } else if (r.x0 == o.x0 && r.x1 == o.x1 && r.y0 <= o.y1 && r.y1 >= o.y0) {
            rect_ = o.unite(r);
        } else if (r.width() * static_cast<int64_t>(r.height()) >
                   o.width() * static_cast<int64_t>(o.height())) {
            const bool inside = r.x0 >= o.x0 && r.y0 >= o.y0 && r.x1 <= o.x1 && r.y1 <= o.y1;
            if (!inside) rect_ = r;
        }
    }

    // Where `r` (not empty) lies straight above or below the area, over the same columns: grows
    // the area by it, as note does, and answers true. Otherwise changes nothing: false.
    bool noteStacked(const PixelRect& r) {
        PixelRect& o = rect_;
        if (r.x0 != o.x0 || r.x1 != o.x1 || o.y0 >= o.y1) return false;
        if (r.y1 == o.y0) {
            o.y0 = r.y0;
            return true;
        }
        if (r.y0 == o.y1) {
            o.y1 = r.y1;
            return true;
        }
        return false;
    }

    // note({x0, top, x1, y0}) for the area's own columns, straight above it (the area not empty,
    // top above it): the area reaches up to top.
    void stackAbove(int32_t top) { rect_.y0 = top; }

  private:
    PixelRect rect_;
};

}  // namespace host
