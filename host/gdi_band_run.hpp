#pragma once
// A painter's run of solid bands handed to the GDI layer in one call: what CreateSolidBrush,
// FillRect and DeleteObject band after band would do, where a picture box can take the bands at
// once (PictureBox::fillBandRun). Those three calls per band are the plain form, and stay the
// way for every band this does not take.

#include <cstdint>

#include "host/gdi_surface.hpp"

namespace host {

// How a run's bands follow each other: each `step` pixels left of the one before, or above it.
enum class BandOrder { RightToLeft, BottomUp };

// Whether fillBandRun can take bands on this device context at all (a picture box's).
bool takesBandRuns(HDC dc);

// Bands `step` pixels deep, the first `first`, each next one moved `step` pixels along `order`,
// in colours[k]. Fills the first bands exactly as a brush made, FillRect and the brush deleted
// for each in turn would (pixels, counters, the brush handles made later), and returns how many:
// from 0 to count. The caller fills the rest the plain way.
int32_t fillBandRun(HDC dc, const RECT& first, int32_t step, BandOrder order,
                    const COLORREF* colours, int32_t count);

}  // namespace host
