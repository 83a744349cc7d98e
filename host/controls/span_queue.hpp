#pragma once
// Narrow fills over one row range (a gradient's column bands) wait here and are completed row by
// row, so each row of the image is written once and in order instead of once per band. Filling
// the spans one after another into the image is the plain form; the picture box tests compare the
// two.
//
// The row is composed plainly (zeroed, every span filled in turn, then checked pixel by pixel
// for cover) unless every span touched the ones before it: then the row is covered by
// construction and neither the zeroing nor the check is needed. The span queue test compares
// the two on the same spans.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {

class SpanQueue {
  public:
    bool empty() const { return spans_.empty(); }
    int32_t top() const { return top_; }
    int32_t bottom() const { return bottom_; }
    // Whether a fill of rows [top, bottom) can join the spans waiting.
    bool joins(int32_t top, int32_t bottom) const {
        return !spans_.empty() && top == top_ && bottom == bottom_;
    }
    void start(int32_t top, int32_t bottom) {
        spans_.clear();
        top_ = top, bottom_ = bottom;
        touching_ = true;
    }
    void push(int32_t x0, int32_t x1, uint32_t argb) {
        if (spans_.empty()) {
            ux0_ = x0, ux1_ = x1;
        } else {
            touching_ &= x0 <= ux1_ && x1 >= ux0_;  // no gap between it and the union so far
            ux0_ = std::min(ux0_, x0), ux1_ = std::max(ux1_, x1);
        }
        spans_.push_back({x0, x1, argb});
    }
    void clear() { spans_.clear(); }

    // One row as the waiting spans make it, filled in the order they came; pixels no span
    // reached have alpha 0.
    struct Row {
        int32_t x0 = 0, x1 = 0;
        bool covered = false;  // every pixel of [x0, x1) reached by some span
        const uint32_t* pixels = nullptr;
    };
    // Whether every span so far touched the union of those before it.
    bool touching() const { return touching_; }
    // The row through whichever form fits the spans.
    Row compose() { return touching_ ? composeTouching() : composePlain(); }
    // The general form, for any spans.
    Row composePlain();
    // For spans each touching the union of those before it; the row composePlain makes.
    Row composeTouching();

  private:
    struct Span {
        int32_t x0, x1;
        uint32_t argb;
    };
    void fillSpans(int32_t x0);
    std::vector<Span> spans_;
    int32_t top_ = 0, bottom_ = 0;
    int32_t ux0_ = 0, ux1_ = 0;  // the union of the spans' columns while they touch
    bool touching_ = true;
    std::vector<uint32_t> row_;
};

}  // namespace host
