#pragma once
// What was drawn into a picture box: an image that keeps its pixels until cleared, grown to what
// drawing reaches. Fills arrive one call at a time (a gradient sends hundreds of narrow bands);
// the short cuts that make them cheap live in their own units beside their plain forms: the
// queue of narrow fills over one row range (SpanQueue), the rows kept through a clear instead of
// a new zero-filled image (StaleRows), and the area known opaque (OpaqueArea). Reading the image
// completes whatever waits.

#include <cstdint>

#include "host/controls/alike_rows.hpp"
#include "host/controls/band_blocks.hpp"
#include "host/controls/opaque_area.hpp"
#include "host/controls/span_queue.hpp"
#include "host/controls/stale_rows.hpp"
#include "host/gdi_surface.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"

namespace host {

class PersistentDrawing {
  public:
    // `surface` gives the area a first drawing allocates: its size as it is then.
    explicit PersistentDrawing(const DrawSurface& surface) : surface_(&surface) {}
    PersistentDrawing(const PersistentDrawing&) = delete;
    PersistentDrawing& operator=(const PersistentDrawing&) = delete;

    // Whether anything was drawn since the last clear, or waits to be.
    bool holdsDrawing() const { return !drawn_.empty() || !queue_.empty(); }
    // Nothing shows until drawn again; the pixels stay allocated for the repaint that usually
    // follows.
    void clear();
    // An opaque fill of `r`, already clipped to the surface and not empty. Every fill comes
    // here, one call per band of a gradient, so it stays small and inline: a narrow band over
    // the rows of the one before only joins the queue, and one ending where the bands before it
    // begin is written straight into their row.
    void fill(const RECT& r, uint32_t argb) {
        if (continuesRun(r))
            queue_.extendRun(r.left, argb);
        else if (queue_.joins(r.top, r.bottom))
            queue_.keep(r.left, r.right, argb);
        else if (fillsRowsAcross(r))
            fillRowsAcross(r, argb);
        else
            start(r, argb);
    }
    // Whether the fill `r` (clipped, not empty) covers whole rows of the image as it is, with
    // nothing waiting: fillRowsAcross then draws it at once.
    bool fillsRowsAcross(const RECT& r) const {
        return r.left == 0 && r.right == drawn_.width() && r.bottom <= drawn_.height() && !blank_ &&
               queue_.empty();
    }
    // Whole rows are one block of pixels, and no stale row among them needs zeroing. A
    // gradient's row bands come one beside the next, most often each straight above the one
    // before: those take fillRowsUp, the rest fillRowsElsewhere.
    void fillRowsAcross(const RECT& r, uint32_t argb) {
        if (r.bottom == rowsTop_)
            fillRowsUp(r, argb);
        else
            fillRowsElsewhere(r, argb);
    }
    // The plain form, for any whole rows.
    [[gnu::noinline]] void fillRowsAcrossPlain(const RECT& r, uint32_t argb);

    // Fills over the rows of `first` (clipped, not empty, the first of them), each touching the
    // ones before it and together covering columns [x0, x1): where fill would only queue them,
    // the run they make, for the caller to write at its own columns; null where the first would
    // take another way, and then nothing changed.
    uint32_t* queueTouching(const RECT& first, int32_t x0, int32_t x1) {
        if (!queue_.empty() || fillsRowsAcross(first) || first.right - first.left > kNarrow ||
            first.bottom - first.top <= 1)
            return nullptr;
        queue_.start(first.top, first.bottom);
        return queue_.openRun(x0, x1);
    }

    // Whether the fill `r` (clipped, not empty) ends where the narrow fills waiting begin, over
    // the same rows: extendRun then takes it.
    bool continuesRun(const RECT& r) const { return queue_.continuesRun(r.top, r.bottom, r.right); }
    void extendRun(int32_t left, uint32_t argb) { queue_.extendRun(left, argb); }

    // The run grown to begin at column x0, for the caller to write up to where it began
    // (continuesRun held for a fill ending there): SpanQueue::growRun.
    uint32_t* growRun(int32_t x0) { return queue_.growRun(x0); }
    // Whether fillRowsAcross would take the fill `r` (clipped, not empty) as rows straight above
    // the ones filled last.
    bool stacksRowsUp(const RECT& r) const { return fillsRowsAcross(r) && r.bottom == rowsTop_; }
    // Row fills `step` rows high, the first `first` (stacksRowsUp held for it) and each next one
    // straight above the one before, all inside the image, in colours[k]: fillRowsAcross for each
    // in turn, with nothing asked between them.
    // The units are told as fillRowsUp tells them, band by band; the pixels, which none of them
    // reads, are written after, in one pass.
    void fillRowsUpRun(const RECT& first, int32_t step, const COLORREF* colours, int32_t count) {
        RECT r = first;
        for (int32_t k = 0; k < count; ++k) {
            noteRowsUp(r);
            r.bottom = r.top;
            r.top -= step;
        }
        const size_t block = static_cast<size_t>(step) * static_cast<size_t>(drawn_.width());
        fillBlocks(drawn_.row(first.top) + block, block, colours, static_cast<size_t>(count));
    }

    // The pixels, or null while nothing was drawn since the last clear. Pixels never drawn are
    // 0 (transparent), drawn ones are opaque.
    const Image* image();
    // A rectangle of the image known to be drawn all over.
    PixelRect opaqueArea() {
        flush();
        return opaque_.rect();
    }
    // Rows of the image known to hold the same pixels.
    const AlikeRows& alikeRows() {
        flush();
        return alike_;
    }

  private:
    static constexpr int32_t kNarrow = 32;  // wider fills are row-friendly already
    [[gnu::noinline]] void start(const RECT& r, uint32_t argb);
    void fillNow(const RECT& r, uint32_t argb);
    void flush();
    void ensureCovers(int32_t width, int32_t height) {
        // Most fills land inside what is allocated: the rest is asked only when that may change.
        if (!blank_ && width <= drawn_.width() && height <= drawn_.height()) return;
        allocateToCover(width, height);
    }
    [[gnu::noinline]] void allocateToCover(int32_t width, int32_t height);
    // Rows straight above the ones filled last, nothing else drawn since: the units are known to
    // be in the states where each takes its short cut without asking (see fillRowsElsewhere), and
    // the pixels are written last, so nothing is kept across that call.
    void fillRowsUp(const RECT& r, uint32_t argb) {
        noteRowsUp(r);
        fillPixels(drawn_.row(r.top),
                   static_cast<size_t>(r.bottom - r.top) * static_cast<size_t>(drawn_.width()),
                   argb);
    }
    // fillRowsUp's bookkeeping, without the pixels.
    void noteRowsUp(const RECT& r) {
        stale_.drawnAcrossRange(r.top, r.bottom);
        opaque_.stackAbove(r.top);
        alike_.wroteBeside(r.top, r.bottom);
        rowsTop_ = r.top;
    }
    // Other whole rows: where they lie beside what is known, each unit's short cut; otherwise
    // the plain form. Then whether rows straight above may take fillRowsUp.
    [[gnu::noinline]] void fillRowsElsewhere(const RECT& r, uint32_t argb);

    const DrawSurface* surface_;
    Image drawn_;
    // After a clear: drawn_ is kept but shows nothing until drawn again, and then its rows still
    // holding the old pixels are zeroed where drawing leaves them.
    bool blank_ = false;
    StaleRows stale_;
    SpanQueue queue_;
    OpaqueArea opaque_;
    AlikeRows alike_;
    // The top of the rows filled last while rows straight above them may take fillRowsUp;
    // kNoRows once anything else is drawn (start, or flush for what queued without it) or
    // cleared.
    static constexpr int32_t kNoRows = INT32_MIN;
    int32_t rowsTop_ = kNoRows;
};

}  // namespace host
