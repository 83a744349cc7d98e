#pragma once
// Rows of a picture box's drawing known to hold the same pixels from edge to edge, as a gradient
// of column bands leaves them: whoever copies them can read one row instead of each. Only rows
// written since the last clear qualify, and every write keeps the range true: a write of the
// same pixels to a set of rows leaves alike what was alike among them, one across the whole
// width makes its rows alike whatever they held. Of the pieces that stay alike, the largest is
// kept.
//
// wrote is the plain form; wroteBeside is its short cut for rows written across beside the alike
// ones, as a gradient's row bands come.

#include <algorithm>
#include <cstdint>

namespace host {

class AlikeRows {
  public:
    int32_t top() const { return top_; }
    int32_t bottom() const { return bottom_; }
    bool covers(int32_t top, int32_t bottom) const {
        return top < bottom && top >= top_ && bottom <= bottom_;
    }
    void clear() { top_ = bottom_ = 0; }
    // Rows [top, bottom) were given the same pixels over some columns; `across`: over every
    // column, so that they are alike whatever they held before.
    void wrote(int32_t top, int32_t bottom, bool across) {
        if (top >= bottom) return;
        const int32_t t = top_, b = bottom_;
        if (!across && top <= t && bottom >= b) return;  // all alike rows got the same pixels
        clear();
        keepLarger(t, std::min(b, top));
        keepLarger(std::max(t, bottom), b);
        if (across)
            keepLarger(top, bottom);
        else
            keepLarger(std::max(t, top), std::min(b, bottom));
    }

    // Whether rows [top, bottom) lie wholly outside the alike rows, some rows being alike.
    bool beside(int32_t top, int32_t bottom) const {
        return top_ < bottom_ && (bottom <= top_ || top >= bottom_);
    }
    // Whether some rows are alike and none above row y: rows written above y are beside them.
    bool noneAbove(int32_t y) const { return top_ < bottom_ && top_ >= y; }
    // wrote(top, bottom, true) where beside(top, bottom) and the rows are not empty: they are
    // kept only if they are more.
    void wroteBeside(int32_t top, int32_t bottom) {
        if (bottom - top > bottom_ - top_) top_ = top, bottom_ = bottom;
    }

  private:
    void keepLarger(int32_t top, int32_t bottom) {
        if (bottom - top > bottom_ - top_) top_ = top, bottom_ = bottom;
    }
    int32_t top_ = 0, bottom_ = 0;
};

}  // namespace host
