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
    // Past this many, everything merges into one, so adding stays cheap.
    static constexpr size_t kMaxRects = 32;

    void add(const host::PixelRect& r);
    void clipTo(const host::PixelRect& bounds);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<host::PixelRect>& rects() const { return rects_; }
    host::PixelRect bounds() const;

  private:
    std::vector<host::PixelRect> rects_;
};

}  // namespace form
