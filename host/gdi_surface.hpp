#pragma once
// What the GDI layer draws on and counts: rectangles, the surface a device context fills, and
// the counters every fill and brush moves. Apart from the handles and calls (host/gdi.hpp) so
// that surfaces can be declared without them.

#include <algorithm>
#include <cstdint>

#include "host/color.hpp"

namespace host {

using HDC = uint32_t;
using HBRUSH = uint32_t;
using HGDIOBJ = uint32_t;
using BOOL = int32_t;

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What a device context draws on: a pixel surface of a given size. Rectangles reaching it are
// already clipped to 0..width x 0..height and non-empty.
class DrawSurface {
  public:
    virtual ~DrawSurface() = default;
    virtual int32_t surfaceWidth() const = 0;
    virtual int32_t surfaceHeight() const = 0;
    // Both at once; FillRect asks for it on every fill, so surfaces may answer from a cache.
    virtual void surfaceSize(int32_t& width, int32_t& height) const {
        width = surfaceWidth();
        height = surfaceHeight();
    }
    virtual void fillSolid(const RECT& r, COLORREF color) = 0;
    // A rectangle as FillRect receives it: clipped here to the surface, and filled if anything
    // is left. One call per fill; a surface may override it to clip and fill without the two
    // calls above.
    virtual void fillClipped(const RECT& rect, COLORREF color);
};

// `r` clipped to a surface of `width` x `height` pixels; empty() tells whether anything is left.
inline RECT clipToSurface(const RECT& r, int32_t width, int32_t height) {
    return {std::max<int32_t>(r.left, 0), std::max<int32_t>(r.top, 0),
            std::min<int32_t>(r.right, width), std::min<int32_t>(r.bottom, height)};
}
inline bool isEmpty(const RECT& r) {
    return !(r.left < r.right && r.top < r.bottom);
}

// Not inlined: FillRect would otherwise guess the surface's type and carry this body into every
// painter's loop, though every surface that matters overrides it.
[[gnu::noinline]] inline void DrawSurface::fillClipped(const RECT& rect, COLORREF color) {
    int32_t width, height;
    surfaceSize(width, height);
    const RECT r = clipToSurface(rect, width, height);
    if (!isEmpty(r)) fillSolid(r, color);
}

struct GdiCounters {
    uint64_t fills = 0;         // FillRect calls that reached a valid surface, and box fills
                                // drawn with PictureBox::Line
    uint32_t brushesAlive = 0;  // brushes created and not yet deleted
    uint32_t peakBrushes = 0;   // most brushes alive at once since the last reset
};

namespace detail {
// Hidden: every binary linking the run-time keeps its own counters, as a library's internal
// state would be.
[[gnu::visibility("hidden")]] inline GdiCounters gCounters;
}  // namespace detail

inline const GdiCounters& gdiCounters() {
    return detail::gCounters;
}
// Zeroes the fill count and sets the peak to the brushes alive now.
inline void resetGdiCounters() {
    detail::gCounters.fills = 0;
    detail::gCounters.peakBrushes = detail::gCounters.brushesAlive;
}
// For the run-time's own fills that do not go through FillRect (PictureBox::Line with box fill),
// so the counter answers "how many fills were issued" whichever way they came.
inline void countFill() {
    ++detail::gCounters.fills;
}

}  // namespace host
