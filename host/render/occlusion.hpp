#pragma once
// What a constituent paints over completely, so that whatever lies under it and is drawn before
// it need not be painted at all. The renderer draws everything when asked for its plain path;
// the tests compare the two.

#include "host/scale.hpp"

namespace host {

class Control;

// The pixels (of the user control) that `control` overwrites with opaque ones wherever it is
// drawn: a picture box, a check box and an opaque label; empty for anything that lets what is
// below show (or that is hidden).
PixelRect opaqueCover(const Control& control);

// Of two holes, the one hiding more of `area`.
inline PixelRect largerHole(const PixelRect& a, const PixelRect& b, const PixelRect& area) {
    const PixelRect ia = a.intersect(area), ib = b.intersect(area);
    return int64_t{ia.width()} * ia.height() >= int64_t{ib.width()} * ib.height() ? a : b;
}

// Calls f(part) for each of the (at most four) rectangles that cover `r` outside `hole`.
template <class F>
void forEachOutside(const PixelRect& r, const PixelRect& hole, F&& f) {
    if (r.empty()) return;
    const PixelRect h = hole.intersect(r);
    if (h.empty()) {
        f(r);
        return;
    }
    const PixelRect parts[4] = {{r.x0, r.y0, r.x1, h.y0},
                                {r.x0, h.y0, h.x0, h.y1},
                                {h.x1, h.y0, r.x1, h.y1},
                                {r.x0, h.y1, r.x1, r.y1}};
    for (const PixelRect& p : parts)
        if (!p.empty()) f(p);
}

// True when `hole` hides all of `r`.
inline bool hides(const PixelRect& hole, const PixelRect& r) {
    return r.empty() || (hole.x0 <= r.x0 && hole.y0 <= r.y0 && hole.x1 >= r.x1 && hole.y1 >= r.y1);
}

}  // namespace host
