#include "host/controls/persistent_drawing.hpp"

#include <algorithm>
#include <cstring>

#include "host/row_copy.hpp"

namespace host {

void PersistentDrawing::clear() {
    rowsTop_ = kNoRows;
    queue_.clear();
    if (!drawn_.empty()) blank_ = true;
    opaque_.clear();
    alike_.clear();
}

const Image* PersistentDrawing::image() {
    flush();
    if (drawn_.empty() || blank_) return nullptr;
    stale_.zeroAll(drawn_);
    return &drawn_;
}

// The first drawing allocates the client area as it is then (the area drawing can reach);
// later drawing past it grows the image. Shrinking the box never crops what was drawn, so
// growing back shows it again.
void PersistentDrawing::allocateToCover(int32_t width, int32_t height) {
    alike_.clear();
    int32_t sw, sh;
    surface_->surfaceSize(sw, sh);
    if (blank_) {
        // What a first drawing allocates; the pixels kept through a clear serve if the size is
        // the same, their rows zeroed only where drawing does not cover them.
        blank_ = false;
        const int32_t w = std::max(width, sw);
        const int32_t h = std::max(height, sh);
        if (w == drawn_.width() && h == drawn_.height()) {
            stale_.markAll(drawn_);
            return;
        }
        drawn_ = Image();
    }
    if (width <= drawn_.width() && height <= drawn_.height()) return;
    stale_.zeroAll(drawn_);
    const int32_t w = std::max({width, drawn_.width(), sw});
    const int32_t h = std::max({height, drawn_.height(), sh});
    Image grown(w, h, 0);
    for (int32_t y = 0; y < drawn_.height(); ++y)
        std::memcpy(grown.row(y), drawn_.row(y), static_cast<size_t>(drawn_.width()) * 4);
    drawn_ = std::move(grown);
    stale_.track(drawn_);
}

void PersistentDrawing::fillRowsAcrossPlain(const RECT& r, uint32_t argb) {
    rowsTop_ = kNoRows;
    stale_.drawnAcross(r.top, r.bottom);
    fillPixels(drawn_.row(r.top),
               static_cast<size_t>(r.bottom - r.top) * static_cast<size_t>(drawn_.width()), argb);
    opaque_.note({r.left, r.top, r.right, r.bottom});
    alike_.wrote(r.top, r.bottom, true);
}

void PersistentDrawing::fillRowsElsewhere(const RECT& r, uint32_t argb) {
    if (stale_.keepsRange(r.top, r.bottom) && alike_.beside(r.top, r.bottom) &&
        opaque_.noteStacked({r.left, r.top, r.right, r.bottom})) {
        stale_.drawnAcrossRange(r.top, r.bottom);
        alike_.wroteBeside(r.top, r.bottom);
        fillPixels(drawn_.row(r.top),
                   static_cast<size_t>(r.bottom - r.top) * static_cast<size_t>(drawn_.width()),
                   argb);
    } else {
        fillRowsAcrossPlain(r, argb);
    }
    // Rows stacked straight above these take every short cut if the opaque area (not empty, as
    // these rows were noted) is these columns from these rows down, no alike row lies above
    // them, and the stale rows stay one range however far up the rows go.
    const PixelRect& o = opaque_.rect();
    const bool up = o.x0 == r.left && o.x1 == r.right && o.y0 == r.top && alike_.noneAbove(r.top) &&
                    stale_.keepsRangeUpFrom(r.top);
    rowsTop_ = up ? r.top : kNoRows;
}

void PersistentDrawing::start(const RECT& r, uint32_t argb) {
    rowsTop_ = kNoRows;
    flush();
    if (r.right - r.left <= kNarrow && r.bottom - r.top > 1) {
        queue_.start(r.top, r.bottom);
        queue_.push(r.left, r.right, argb);
        return;
    }
    fillNow(r, argb);
}

void PersistentDrawing::fillNow(const RECT& r, uint32_t argb) {
    ensureCovers(r.right, r.bottom);
    if (r.left <= 0 && r.right >= drawn_.width()) {
        fillRowsAcross(r, argb);
        return;
    }
    stale_.zeroBeforeDrawing(drawn_, r.top, r.bottom);
    drawn_.fillRect(r.left, r.top, r.right, r.bottom, argb);
    opaque_.note({r.left, r.top, r.right, r.bottom});
    alike_.wrote(r.top, r.bottom, false);
}

// The waiting spans' row written into every row of their range: the same pixels as filling
// each span in turn.
void PersistentDrawing::flush() {
    if (queue_.empty()) return;
    rowsTop_ = kNoRows;
    const SpanQueue::Row row = queue_.compose();
    const int32_t top = queue_.top(), bottom = queue_.bottom();
    ensureCovers(row.x1, bottom);
    const size_t width = static_cast<size_t>(row.x1 - row.x0);
    const bool across = row.covered && row.x0 <= 0 && row.x1 >= drawn_.width();
    if (across)
        stale_.drawnAcross(top, bottom);
    else
        stale_.zeroBeforeDrawing(drawn_, top, bottom);
    if (row.covered && bottom > top) {
        // Rows after the first copied from the first: the same pixels, and measurably faster
        // than copying from the queue's buffer (probably its loads aliasing the stores' low
        // address bits).
        uint32_t* first = drawn_.row(top) + row.x0;
        const size_t stride = static_cast<size_t>(drawn_.strideBytes() / 4);
        copyPixels(first, row.pixels, width);
        copyRowIntoRows(first + stride, stride, static_cast<size_t>(bottom - top - 1), first,
                        width);
    } else if (!row.covered) {
        for (int32_t y = top; y < bottom; ++y) {
            uint32_t* d = drawn_.row(y) + row.x0;
            for (size_t i = 0; i < width; ++i) d[i] = (row.pixels[i] >> 24) ? row.pixels[i] : d[i];
        }
    }
    if (row.covered) opaque_.note({row.x0, top, row.x1, bottom});
    alike_.wrote(top, bottom, across);
    queue_.clear();
}

}  // namespace host
