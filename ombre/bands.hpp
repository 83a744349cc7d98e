#pragma once
// The band loop both painters share: solid bands laid from the far edge toward the start edge,
// each band's colour worked out after the band before it was filled. The plain loop is the
// reference; the stepped loop gives the same colours without dividing, and paintBands picks it
// wherever it is known to agree, handing a picture box the bands a run at a time.

#include <cstdint>

#include "host/gdi.hpp"
#include "host/gdi_band_run.hpp"
#include "ombre/state.hpp"

namespace ombre::bands {

// One run of bands over positions i = n, n - step, ... down to 0. A band's near edge is `step`
// pixels short of its far edge; the next band starts where this one ended. The first band has
// the colour in `cur`; after each fill `cur` becomes round(((n - i) * delta) / n + start) for
// the band's i, so the last value is computed but never drawn.
struct BandRun {
    host::HDC dc = 0;
    int32_t host::RECT::*nearEdge = &host::RECT::left;
    int32_t host::RECT::*farEdge = &host::RECT::right;
    int32_t n = 0;
    int32_t step = 1;
    Channels start, delta;
};

inline host::COLORREF colourOf(const Channels& c) {
    return static_cast<host::COLORREF>(c.red + 256 * static_cast<int32_t>(c.green) +
                                       65536 * static_cast<int32_t>(c.blue));
}

// One solid band: the brush lives only for its fill, so at most one exists at a time.
inline void fillBand(host::HDC dc, const host::RECT& band, host::COLORREF colour) {
    const host::HBRUSH brush = host::CreateSolidBrush(colour);
    host::FillRect(dc, &band, brush);
    host::DeleteObject(brush);
}

// The colour arithmetic in double precision, as written: n = 0 fails as 0 / 0 does, after the
// first band.
void paintPlain(const BandRun& run, host::RECT& band, Channels& cur);

// The same colours from integers stepped along the run. Only for runs where steppedAgrees.
void paintStepped(const BandRun& run, host::RECT& band, Channels& cur);

// The stepped colours a run at a time, the bands a picture box takes at once handed to the
// run-time in one call (host::fillBandRun), the rest filled one by one. Only for runs where
// steppedAgrees.
void paintHandedOver(const BandRun& run, host::RECT& band, Channels& cur);

// Where the stepped loop is known to agree: bands laid right to left or bottom up (the two ways
// the painters lay them), 1 to 2^29 - 1 pixels, a step from 1 to the size, and both ends of
// every channel in 0..255.
bool steppedAgrees(const BandRun& run);

// The one place the loop is chosen: bands handed over where the device context can take them.
inline void paintBands(const BandRun& run, host::RECT& band, Channels& cur) {
    if (!steppedAgrees(run))
        paintPlain(run, band, cur);
    else if (host::takesBandRuns(run.dc))
        paintHandedOver(run, band, cur);
    else
        paintStepped(run, band, cur);
}

}  // namespace ombre::bands
