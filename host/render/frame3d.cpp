#include "host/render/frame3d.hpp"

namespace host {

void drawFrame3D(Image& target, const PixelRect& rect, const Frame3D& frame, const PixelRect& clip,
                 int32_t width) {
    PixelRect r = rect;
    const int32_t thickness[2] = {width - width / 2, width / 2};
    for (size_t i = 0; i < frame.rings.size(); ++i) {
        const EdgeRing& ring = frame.rings[i];
        const uint32_t tl = argbFromColorref(translateColor(0x80000000u | ring.topLeft));
        const uint32_t br = argbFromColorref(translateColor(0x80000000u | ring.bottomRight));
        auto fill = [&](PixelRect side, uint32_t c) {
            side = side.intersect(clip);
            if (!side.empty()) target.fillRect(side.x0, side.y0, side.x1, side.y1, c);
        };
        for (int32_t k = 0; k < thickness[i]; ++k) {
            if (r.empty()) return;
            fill({r.x0, r.y0, r.x1 - 1, r.y0 + 1}, tl);  // top
            fill({r.x0, r.y0, r.x0 + 1, r.y1 - 1}, tl);  // left
            fill({r.x0, r.y1 - 1, r.x1, r.y1}, br);      // bottom
            fill({r.x1 - 1, r.y0, r.x1, r.y1}, br);      // right
            r = {r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
        }
    }
}

}  // namespace host
