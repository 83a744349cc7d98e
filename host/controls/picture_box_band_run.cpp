// A painter's run of bands handed over at once: the bands fillBand would write without a call
// (the row the bands before them wrote, continued; or rows straight above the ones filled
// last), written in one pass with the checks made once for the whole run. fillBand, one band
// at a time, is the plain form; the band run test compares the two on picture boxes.

#include <algorithm>
#include <cstring>

#include "host/controls/picture_box.hpp"

namespace host {

int32_t PictureBox::fillBandRun(const RECT& first, int32_t step, bool upward,
                                const COLORREF* colours, int32_t count) {
    // fillBand's condition for its inline way, for the first band; each later band is the one
    // before it moved toward the start edge, so only that edge has to be checked again.
    const ClientSize& c = clientSize_;
    if (count <= 0 || step <= 0 || c.version != geometryVersion() ||
        c.density != densityBits(*c.screen) || !isDirty() || first.left < 0 ||
        first.left >= first.right || first.right > c.width || first.bottom > c.height)
        return 0;
    if (upward) {
        // Each band whole rows, straight above the one before: every one stacks as the first
        // (nothing waits in the queue, so none continues a run instead).
        if (first.bottom - first.top != step || first.top < 0 || !drawing_.stacksRowsUp(first))
            return 0;
        const int32_t n = std::min(count, first.top / step + 1);  // those with top >= 0
        drawing_.fillRowsUpRun(first, step, colours, n);
        return n;
    }
    // Each band ends where the one before it began: every one continues the run as the first.
    if (first.right - first.left != step || !drawing_.continuesRun(first)) return 0;
    const int32_t n = std::min(count, first.right / step);  // those with left >= 0
    const int32_t x0 = first.right - n * step;
    uint32_t* __restrict p = drawing_.growRun(x0);
    int32_t x = first.right;
    if (step == 1) {
        for (int32_t k = 0; k < n; ++k) p[x - 1 - k] = argbFromColorref(colours[k]);
        return n;
    }
    int32_t k = 0;
    if (step <= 8) {
        // A band stored as the 4 or 8 pixels ending where it ends: the bands after it, further
        // left, write over what reaches past its start. Only while that stays inside the run.
        typedef uint32_t V4 __attribute__((vector_size(16)));
        for (; k < n && x - 8 >= x0; ++k, x -= step) {
            const uint32_t argb = argbFromColorref(colours[k]);
            const V4 v = {argb, argb, argb, argb};
            std::memcpy(p + x - 4, &v, 16);
            if (step > 4) std::memcpy(p + x - 8, &v, 16);
        }
    }
    for (; k < n; ++k, x -= step) {
        const uint32_t argb = argbFromColorref(colours[k]);
        for (int32_t i = x - step; i < x; ++i) p[i] = argb;
    }
    return n;
}

}  // namespace host
