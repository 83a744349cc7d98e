#pragma once
// A small GDI-like layer: device contexts onto a picture box's persistent image, solid brushes
// and FillRect, with a handle table and counters for tests and benchmarks.
//
// Handles are 32-bit numbers as callers written against the platform expect; a stale or foreign
// handle is refused (0 / FALSE), never dereferenced.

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
};

// For the run-time: a device context onto a surface, valid until released.
HDC createDC(DrawSurface* surface);
void releaseDC(HDC dc);

HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HGDIOBJ object);
// Fills the left and top edges and excludes the right and bottom ones, clipped to the surface.
// Returns non-zero on success, 0 for an invalid device context or brush.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

struct GdiCounters {
    uint64_t fills = 0;         // FillRect calls that reached a valid surface, and box fills
                                // drawn with PictureBox::Line
    uint32_t brushesAlive = 0;  // brushes created and not yet deleted
    uint32_t peakBrushes = 0;   // most brushes alive at once since the last reset
};
const GdiCounters& gdiCounters();
// Zeroes the fill count and sets the peak to the brushes alive now.
void resetGdiCounters();
// For the run-time's own fills that do not go through FillRect (PictureBox::Line with box fill),
// so the counter answers "how many fills were issued" whichever way they came.
void countFill();

}  // namespace host
