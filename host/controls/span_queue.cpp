#include "host/controls/span_queue.hpp"

#include <algorithm>

#include "host/image.hpp"

namespace host {

void SpanQueue::fillSpans(int32_t x0) {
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
    if (spans_.empty()) return r;
    r.x0 = spans_.front().x0, r.x1 = spans_.front().x1;
    for (const Span& s : spans_) r.x0 = std::min(r.x0, s.x0), r.x1 = std::max(r.x1, s.x1);
    row_.assign(static_cast<size_t>(r.x1 - r.x0), 0);  // alpha 0: not covered by any span
    fillSpans(r.x0);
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
    if (spans_.empty()) return r;
    r.x0 = ux0_, r.x1 = ux1_;
    row_.resize(static_cast<size_t>(r.x1 - r.x0));
    fillSpans(r.x0);
    r.covered = true;
    r.pixels = row_.data();
    return r;
}

}  // namespace host
