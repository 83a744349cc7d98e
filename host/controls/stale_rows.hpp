#pragma once
// The rows of an image kept through a Cls that still hold what was drawn before it. The image is
// reused rather than freed and allocated again; a stale row is zeroed only when something draws
// part of it or the image is read, and a row drawn all across is never zeroed at all. The plain
// form is a new zero-filled image; the picture box tests compare the two.
//
// After a clear every row is stale, and bands drawn from one edge toward the other keep the stale
// rows one range: it is kept as that range while it stays one, and as a mark per row once drawing
// splits it.

#include <cstdint>
#include <vector>

#include "host/image.hpp"

namespace host {

class StaleRows {
  public:
    // A new image, none of its rows stale; its marks are allocated now, so a repaint after a
    // clear allocates nothing.
    void track(const Image& image);
    // Every row of `image` is stale.
    void markAll(const Image& image) {
        lo_ = 0, hi_ = image.height();
        marked_ = false;
    }
    bool any() const { return marked_ ? count_ > 0 : lo_ < hi_; }
    // Rows [top, bottom) are about to be drawn all across: no need to zero them.
    void drawnAcross(int32_t top, int32_t bottom) {
        if (keepsRange(top, bottom))
            drawnAcrossRange(top, bottom);
        else
            drawnAcrossMarked(top, bottom);
    }
    // Whether the stale rows are one range and stay one after drawnAcross(top, bottom): rows
    // drawn from either end of the range, or outside it.
    bool keepsRange(int32_t top, int32_t bottom) const {
        return !marked_ && (top <= lo_ || bottom >= hi_);
    }
    // Whether rows drawn across upward from row y, each block ending where the one before it
    // began, all keep the stale rows one range (keepsRange holds for each in turn).
    bool keepsRangeUpFrom(int32_t y) const { return !marked_ && (hi_ <= y || y <= lo_); }
    // drawnAcross where keepsRange.
    void drawnAcrossRange(int32_t top, int32_t bottom) {
        if (bottom <= lo_ || top >= hi_) return;
        if (top <= lo_)
            lo_ = bottom < hi_ ? bottom : hi_;
        else
            hi_ = top;
    }
    // Rows [top, bottom) are about to be drawn in part: the stale ones are zeroed first.
    void zeroBeforeDrawing(Image& image, int32_t top, int32_t bottom);
    // Zeroes every row still stale.
    void zeroAll(Image& image);

  private:
    [[gnu::noinline]] void drawnAcrossMarked(int32_t top, int32_t bottom);
    // The range as a mark per row, for drawing that splits it.
    void toMarks();
    // While not marked_: rows [lo_, hi_) are stale and no other.
    bool marked_ = false;
    int32_t lo_ = 0, hi_ = 0;
    std::vector<uint8_t> stale_;
    int32_t count_ = 0;
};

}  // namespace host
