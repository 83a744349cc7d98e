#include "host/controls/span_queue.hpp"

#include <algorithm>

#include "host/image.hpp"

namespace host {

void SpanQueue::startRun(int32_t x0, int32_t x1, uint32_t argb) {
    // Kept at the widest run so far, so a repaint of the same size allocates nothing.
    if (run_.size() < static_cast<size_t>(x1)) run_.resize(static_cast<size_t>(x1));
    fillPixels(run_.data() + x0, static_cast<size_t>(x1 - x0), argb);
    runX0_ = x0, runX1_ = x1;
    ux0_ = x0, ux1_ = x1;
    touching_ = true;
}

void SpanQueue::keep(int32_t x0, int32_t x1, uint32_t argb) {
    if (empty()) {
        ux0_ = x0, ux1_ = x1;
        touching_ = true;
    } else {
        if (spans_.empty()) ux0_ = runX0_;      // the run's start moved as it grew
        touching_ &= x0 <= ux1_ && x1 >= ux0_;  // no gap between it and the union so far
        ux0_ = std::min(ux0_, x0), ux1_ = std::max(ux1_, x1);
    }
    spans_.push_back({x0, x1, argb});
}

// The run first (it came before every kept span), then the kept spans in turn, into row_ from
// column x0.
void SpanQueue::fillRunAndSpans(int32_t x0) {
    if (runX0_ < runX1_)
        copyPixels(row_.data() + (runX0_ - x0), run_.data() + runX0_,
                   static_cast<size_t>(runX1_ - runX0_));
    for (const Span& s : spans_) {
        uint32_t* p = row_.data() + (s.x0 - x0);
        const size_t n = static_cast<size_t>(s.x1 - s.x0);
        if (n <= 8) {
            // A gradient's bands are a few pixels wide: a call per band would cost more.
            for (size_t i = 0; i < n; ++i) p[i] = s.argb;
        } else {
            fillPixels(p, n, s.argb);
        }
    }
}

SpanQueue::Row SpanQueue::composePlain() {
    Row r;
    if (empty()) return r;
    if (runX0_ < runX1_) {
        r.x0 = runX0_, r.x1 = runX1_;
    } else {
        r.x0 = spans_.front().x0, r.x1 = spans_.front().x1;
    }
    for (const Span& s : spans_) r.x0 = std::min(r.x0, s.x0), r.x1 = std::max(r.x1, s.x1);
    row_.assign(static_cast<size_t>(r.x1 - r.x0), 0);  // alpha 0: not covered by any span
    fillRunAndSpans(r.x0);
    bool covered = true;
    for (uint32_t p : row_) covered &= (p >> 24) != 0;
    r.covered = covered;
    r.pixels = row_.data();
    return r;
}

// Spans that each touch the union before them leave no gap in it, and every span is opaque, so
// each pixel of the union is written: nothing to zero first, nothing to check after.
SpanQueue::Row SpanQueue::composeTouching() {
    Row r;
    if (empty()) return r;
    if (spans_.empty()) ux0_ = runX0_;  // the run's start moved as it grew
    r.x0 = ux0_, r.x1 = ux1_;
    row_.resize(static_cast<size_t>(r.x1 - r.x0));
    fillRunAndSpans(r.x0);
    r.covered = true;
    r.pixels = row_.data();
    return r;
}

}  // namespace host
