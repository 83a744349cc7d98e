#pragma once
// Narrow fills over one row range (a gradient's column bands) wait here and are completed row by
// row, so each row of the image is written once and in order instead of once per band. Filling
// the spans one after another into the image is the plain form; the picture box tests compare the
// two.
//
// Spans that each end where the ones before them begin (bands laid from right to left) are
// written straight into a row as they come: a run, with nothing kept per span. The first span
// that does not continue the run is kept, and so is every one after it; such a row is composed
// plainly (zeroed, the run and every kept span filled in turn, then checked pixel by pixel for
// cover) unless every span touched the ones before it: then the row is covered by construction
// and neither the zeroing nor the check is needed. The span queue test compares the forms on the
// same spans.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {

class SpanQueue {
  public:
    bool empty() const { return runX0_ == runX1_ && spans_.empty(); }
    int32_t top() const { return top_; }
    int32_t bottom() const { return bottom_; }
    // Whether a fill of rows [top, bottom) can join the spans waiting.
    bool joins(int32_t top, int32_t bottom) const {
        return !empty() && top == top_ && bottom == bottom_;
    }
    // Whether a fill of rows [top, bottom) ending at column x1 continues the run: nothing kept
    // after it, and it ends where the run begins.
    bool continuesRun(int32_t top, int32_t bottom, int32_t x1) const {
        return x1 == runX0_ && top == top_ && bottom == bottom_ && spans_.empty() &&
               runX0_ != runX1_;
    }
    void start(int32_t top, int32_t bottom) {
        clear();
        top_ = top, bottom_ = bottom;
        touching_ = true;
    }
    // A span of columns [x0, x1), 0 <= x0 < x1: continuing the run, starting it, or kept.
    void push(int32_t x0, int32_t x1, uint32_t argb) {
        if (empty() && x0 >= 0)
            startRun(x0, x1, argb);
        else if (x0 >= 0 && continuesRun(top_, bottom_, x1))
            extendRun(x0, argb);
        else
            keep(x0, x1, argb);
    }
    // The span [x0, runX0) continuing the run (continuesRun said so).
    void extendRun(int32_t x0, uint32_t argb) {
        uint32_t* p = run_.data();
        const int32_t end = runX0_;  // held here: the stores below could otherwise change it
        for (int32_t x = x0; x < end; ++x) p[x] = argb;
        runX0_ = x0;
    }
    // The run grown to begin at column x0 (0 <= x0 <= where it begins now): the buffer, whose
    // columns [x0, the old beginning) the caller writes, as extendRun would one span at a time.
    uint32_t* growRun(int32_t x0) {
        runX0_ = x0;
        return run_.data();
    }
    // A run of columns [x0, x1) (0 <= x0 < x1) whose pixels the caller writes at their own
    // columns of the buffer returned: the row that spans each touching the ones before them make,
    // composed elsewhere and handed over at once. kRunSlack columns past x1 may be written too
    // (and are never read), so a narrow span can be stored whole and its excess overwritten.
    static constexpr int32_t kRunSlack = 8;
    uint32_t* openRun(int32_t x0, int32_t x1) {
        const size_t size = static_cast<size_t>(x1) + kRunSlack;
        if (run_.size() < size) run_.resize(size);
        runX0_ = x0, runX1_ = x1;
        ux0_ = x0, ux1_ = x1;
        touching_ = true;
        return run_.data();
    }
    // The plain form of push: the span is kept whatever it is, no run started or extended.
    [[gnu::noinline]] void keep(int32_t x0, int32_t x1, uint32_t argb);
    void clear() {
        spans_.clear();
        runX0_ = runX1_ = 0;
    }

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
    Row compose() {
        if (spans_.empty()) return {runX0_, runX1_, runX0_ < runX1_, run_.data() + runX0_};
        return touching_ ? composeTouching() : composePlain();
    }
    // The general form, for any spans.
    Row composePlain();
    // For spans each touching the union of those before it; the row composePlain makes.
    Row composeTouching();

  private:
    struct Span {
        int32_t x0, x1;
        uint32_t argb;
    };
    [[gnu::noinline]] void startRun(int32_t x0, int32_t x1, uint32_t argb);
    void fillRunAndSpans(int32_t x0);
    std::vector<Span> spans_;  // the spans after the run, in the order they came
    int32_t top_ = 0, bottom_ = 0;
    int32_t ux0_ = 0, ux1_ = 0;  // the union of the run's and the spans' columns while they touch
    bool touching_ = true;
    // The run's pixels at their own columns: [runX0_, runX1_) of run_ are written.
    int32_t runX0_ = 0, runX1_ = 0;
    std::vector<uint32_t> run_;
    std::vector<uint32_t> row_;
};

}  // namespace host
