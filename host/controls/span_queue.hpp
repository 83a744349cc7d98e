#pragma once
// Narrow fills over one row range (a gradient's column bands) wait here and are completed row by
// row, so each row of the image is written once and in order instead of once per band. Filling
// the spans one after another into the image is the plain form; the picture box tests compare the
// two.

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
    }
    void push(int32_t x0, int32_t x1, uint32_t argb) { spans_.push_back({x0, x1, argb}); }
    void clear() { spans_.clear(); }

    // One row as the waiting spans make it, filled in the order they came; pixels no span
    // reached have alpha 0.
    struct Row {
        int32_t x0 = 0, x1 = 0;
        bool covered = false;  // every pixel of [x0, x1) reached by some span
        const uint32_t* pixels = nullptr;
    };
    Row compose();

  private:
    struct Span {
        int32_t x0, x1;
        uint32_t argb;
    };
    std::vector<Span> spans_;
    int32_t top_ = 0, bottom_ = 0;
    std::vector<uint32_t> row_;
};

}  // namespace host
