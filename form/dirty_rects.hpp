#pragma once
// The changed parts of a picture as separate rectangles: two far-apart changes are redrawn as
// two small areas, not as the large one spanning both. Rectangles that overlap or nearly touch
// are merged, as redrawing them together costs less than twice.

#include <vector>

#include "host/scale.hpp"

namespace form {

class DirtyRects {
  public:
    // Rectangles closer than this many pixels are merged.
    static constexpr int32_t kNear = 8;

    // Kept as they come, however many: settle() merges them.
    void add(const host::PixelRect& r) {
        if (!r.empty()) rects_.push_back(r);
    }
    void settle();
    void clipTo(const host::PixelRect& bounds);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<host::PixelRect>& rects() const { return rects_; }
    host::PixelRect bounds() const;

  private:
    std::vector<host::PixelRect> rects_;
};

// Whether two rectangles overlap or lie closer than kNear pixels.
bool nearEachOther(const host::PixelRect& a, const host::PixelRect& b);

// Merges rectangles near each other until none are, the plain way and the reference: each in
// turn merged with every one near it, again while a merge brings it near others.
void mergeNearPlain(std::vector<host::PixelRect>& rects);
// The same by a sweep over the rectangles sorted by their left edge, each compared only with
// those starting before it ends. mergeNear() is the one place that chooses.
void mergeNearFast(std::vector<host::PixelRect>& rects);
inline void mergeNear(std::vector<host::PixelRect>& rects) {
    mergeNearFast(rects);
}

}  // namespace form
