#include "form/dirty_rects.hpp"

#include <algorithm>

namespace form {

bool nearEachOther(const host::PixelRect& a, const host::PixelRect& b) {
    const int32_t n = DirtyRects::kNear;
    return a.x0 - n < b.x1 && b.x0 - n < a.x1 && a.y0 - n < b.y1 && b.y0 - n < a.y1;
}

void mergeNearPlain(std::vector<host::PixelRect>& rects) {
    std::vector<host::PixelRect> out;
    for (const host::PixelRect& r : rects) {
        if (r.empty()) continue;
        host::PixelRect merged = r;
        // A merge grows the rectangle, which may bring it near others: repeat until none is.
        for (bool again = true; again;) {
            again = false;
            for (size_t i = 0; i < out.size();) {
                if (nearEachOther(out[i], merged)) {
                    merged = merged.unite(out[i]);
                    out[i] = out.back();
                    out.pop_back();
                    again = true;
                } else {
                    ++i;
                }
            }
        }
        out.push_back(merged);
    }
    rects = std::move(out);
}

void mergeNearFast(std::vector<host::PixelRect>& rects) {
    std::erase_if(rects, [](const host::PixelRect& r) { return r.empty(); });
    // A pass merges what it finds near; a grown rectangle may reach one it passed, so passes
    // repeat until one merges nothing (mostly the first).
    for (bool again = true; again;) {
        again = false;
        std::sort(rects.begin(), rects.end(),
                  [](const host::PixelRect& a, const host::PixelRect& b) { return a.x0 < b.x0; });
        size_t kept = 0;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].empty()) continue;  // merged into an earlier one
            host::PixelRect r = rects[i];
            for (size_t j = i + 1; j < rects.size() && rects[j].x0 - DirtyRects::kNear < r.x1; ++j)
                if (!rects[j].empty() && nearEachOther(r, rects[j])) {
                    r = r.unite(rects[j]);
                    rects[j] = {};
                    again = true;
                }
            rects[kept++] = r;
        }
        rects.resize(kept);
    }
}

void DirtyRects::settle() {
    mergeNear(rects_);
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
