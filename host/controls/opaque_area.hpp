#pragma once
// A rectangle known to be drawn all over with opaque pixels. Fills are opaque, so what is known
// drawn only grows; it is kept as one rectangle, taking a new one when one contains the other or
// when they stack with the same left and right edges, else the larger of the two.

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

  private:
    PixelRect rect_;
};

}  // namespace host
