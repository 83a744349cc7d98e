#pragma once
// A small GDI-like layer: device contexts onto a picture box's persistent image, solid brushes
// and FillRect, with a handle table and counters for tests and benchmarks.
//
// Handles are 32-bit numbers as callers written against the platform expect; a stale or foreign
// handle is refused (0 / FALSE), never dereferenced.

#include <cstdint>

#include "host/controls/picture_box.hpp"
#include "host/gdi_handles.hpp"
#include "host/gdi_surface.hpp"

namespace host {

namespace detail {

// A device context's surface, and the same surface as a picture box where it is one.
struct DcTarget {
    DrawSurface* surface = nullptr;
    PictureBox* box = nullptr;
};

// Hidden: every binary linking the run-time keeps its own handles, as a library's internal state
// would be.
[[gnu::visibility("hidden")]] inline HandleTable<DcTarget, kKindDC> gDCs;
[[gnu::visibility("hidden")]] inline HandleTable<COLORREF, kKindBrush> gBrushes;

}  // namespace detail

// For the run-time: a device context onto a surface, valid until released.
// A picture box is recognised here, once: its fills take the box's own way in
// (PictureBox::fillBand), which draws as its fillClipped does but writes the band that comes
// most without a call.
inline HDC createDC(DrawSurface* surface) {
    return surface ? detail::gDCs.add({surface, dynamic_cast<PictureBox*>(surface)}) : 0;
}
inline void releaseDC(HDC dc) {
    detail::gDCs.remove(dc);
}

inline HBRUSH CreateSolidBrush(COLORREF color) {
    const HBRUSH h = detail::gBrushes.add(color & 0x00FFFFFFu);
    if (h) {
        GdiCounters& c = detail::gCounters;
        ++c.brushesAlive;
        c.peakBrushes = std::max(c.peakBrushes, c.brushesAlive);
    }
    return h;
}

inline BOOL DeleteObject(HGDIOBJ object) {
    if (!detail::gBrushes.remove(object)) return 0;
    --detail::gCounters.brushesAlive;
    return 1;
}

// Fills the left and top edges and excludes the right and bottom ones, clipped to the surface.
// Returns non-zero on success, 0 for an invalid device context or brush.
inline int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    const detail::DcTarget* target = detail::gDCs.find(dc);
    const COLORREF* color = detail::gBrushes.find(brush);
    if (!target || !color || !rect) return 0;
    ++detail::gCounters.fills;
    // The one place a surface's way in is chosen.
    if (target->box)
        target->box->fillBand(*rect, *color);
    else
        target->surface->fillClipped(*rect, *color);
    return 1;
}

}  // namespace host
