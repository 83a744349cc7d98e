/*
 * Keeps a short list of changed rectangles, merging on each add so that no stored pair is near
 * unless clipping has reshaped them.
 */
#include "form/dirty_rects.hpp"

namespace form {

namespace {
bool near(const host::PixelRect& a, const host::PixelRect& b) {
    const int32_t n = DirtyRects::kNear;
    // Both axes must be close. If a ends at x 10, b starting at 17 is near (9 < 10), but at 18 it
    // is not.
    return a.x0 - n < b.x1 && b.x0 - n < a.x1 && a.y0 - n < b.y1 && b.y0 - n < a.y1;
}
}  // namespace

void DirtyRects::add(const host::PixelRect& r) {
    if (r.empty()) return;
    host::PixelRect merged = r;
    // A merge grows the rectangle, which may bring it near others: repeat until none is.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < rects_.size();) {
            if (near(rects_[i], merged)) {
                merged = merged.unite(rects_[i]);
                // The last rectangle fills the gap, so i stays put to test it too.
                rects_[i] = rects_.back();
                rects_.pop_back();
                again = true;
            } else {
                ++i;
            }
        }
    }
    rects_.push_back(merged);
    if (rects_.size() > kMaxRects) {
        const host::PixelRect all = bounds();
        rects_.assign(1, all);
    }
}

void DirtyRects::clipTo(const host::PixelRect& area) {
    size_t kept = 0;
    for (const host::PixelRect& r : rects_) {
        const host::PixelRect c = r.intersect(area);
        // Compacts in place: kept never passes the rectangle being read.
        if (!c.empty()) rects_[kept++] = c;
    }
    rects_.resize(kept);
}

host::PixelRect DirtyRects::bounds() const {
    host::PixelRect all;
    for (const host::PixelRect& r : rects_) all = all.unite(r);
    return all;
}

}  // namespace form
