/*
 * Keeps account of which image rows still hold old pixels, so that they are zeroed only when
 * needed. The stale rows are one range, lo_ to hi_, until marked_ is set; from then on a byte per
 * row says it, with count_ as their sum. Zeroing everything returns to the range form.
 */
#include "host/controls/stale_rows.hpp"

#include <algorithm>
#include <cstring>

namespace host {

// Starts with no row stale. Later row bounds are clipped to the height taken here, so the images
// passed afterwards must be as tall.
void StaleRows::track(const Image& image) {
    stale_.assign(static_cast<size_t>(image.height()), 0);
    count_ = 0;
    marked_ = false;
    lo_ = hi_ = 0;
}

void StaleRows::toMarks() {
    if (marked_) return;
    // The bytes are not kept up while the range is in use, so old marks go first.
    std::fill(stale_.begin(), stale_.end(), uint8_t{0});
    const int32_t lo = std::max(lo_, 0);
    const int32_t hi = std::min<int32_t>(hi_, static_cast<int32_t>(stale_.size()));
    for (int32_t y = lo; y < hi; ++y) stale_[static_cast<size_t>(y)] = 1;
    // A range 2 to 5 over 4 rows marks rows 2 and 3 and counts 2.
    count_ = std::max(hi - lo, 0);
    marked_ = true;
}

void StaleRows::drawnAcrossMarked(int32_t top, int32_t bottom) {
    toMarks();
    if (!count_) return;
    top = std::max(top, 0), bottom = std::min<int32_t>(bottom, static_cast<int32_t>(stale_.size()));
    for (int32_t y = top; y < bottom; ++y) {
        // A mark is 0 or 1, so a row already drawn lowers the count by nothing.
        count_ -= stale_[static_cast<size_t>(y)];
        stale_[static_cast<size_t>(y)] = 0;
    }
}

void StaleRows::zeroBeforeDrawing(Image& image, int32_t top, int32_t bottom) {
    if (!marked_) {
        // The stale rows it reaches are one block: zeroed at once, then no longer stale.
        const int32_t y0 = std::max(top, lo_), y1 = std::min(bottom, hi_);
        if (y0 >= y1) return;
        std::memset(image.row(y0), 0,
                    static_cast<size_t>(y1 - y0) * static_cast<size_t>(image.width()) * 4);
        drawnAcross(top, bottom);
        return;
    }
    // With no marks left, the row walk is skipped.
    if (!count_) return;
    top = std::max(top, 0), bottom = std::min<int32_t>(bottom, static_cast<int32_t>(stale_.size()));
    for (int32_t y = top; y < bottom; ++y) {
        if (!stale_[static_cast<size_t>(y)]) continue;
        std::memset(image.row(y), 0, static_cast<size_t>(image.width()) * 4);
        stale_[static_cast<size_t>(y)] = 0;
        --count_;
    }
}

void StaleRows::zeroAll(Image& image) {
    if (!marked_) {
        // One block: the rows are contiguous.
        if (lo_ < hi_)
            std::memset(image.row(lo_), 0,
                        static_cast<size_t>(hi_ - lo_) * static_cast<size_t>(image.width()) * 4);
        lo_ = hi_ = 0;
        return;
    }
    zeroBeforeDrawing(image, 0, static_cast<int32_t>(stale_.size()));
    marked_ = false, lo_ = hi_ = 0;  // nothing stale: one empty range again
}

}  // namespace host
