// The stepped colours handed over a run at a time: computed for up to kChunk bands in a loop with
// no call in it, then given to the run-time in one call, which takes the bands a picture box
// writes straight into its drawing. Every band it does not take is filled as the stepped loop
// fills it, so the fills, the band and the colour left behind are the stepped loop's.

#include <algorithm>

#include "host/gdi_band_run.hpp"
#include "ombre/bands.hpp"
#include "ombre/bands_stepped_colour.hpp"

namespace ombre::bands {

namespace {

// A two-colour painter's run is at most 510 bands (n / (n / 255) + 1): one chunk, on the stack.
constexpr int32_t kChunk = 512;

// `count` colours from where `next` is, one step apart, and `next` moved past them: as many
// colour() and advance() in turn, in two chains a step apart that each move two steps, so that
// neither waits for the other.
void stepColours(SteppedColour& next, host::COLORREF* out, int32_t count) {
    SteppedColour even = next.doubled();
    SteppedColour odd = even;
    next.advance();
    odd.takeColourOf(next);
    int32_t k = 0;
    for (; k + 1 < count; k += 2) {
        out[k] = even.colour();
        out[k + 1] = odd.colour();
        even.advance();
        odd.advance();
    }
    if (k < count) {
        out[k] = even.colour();
        next.takeColourOf(odd);
    } else {
        next.takeColourOf(even);
    }
}

template <int32_t host::RECT::*NearEdge, int32_t host::RECT::*FarEdge, host::BandOrder Order>
void handedOver(const BandRun& run, host::RECT& bandOut, Channels& curOut) {
    const host::HDC dc = run.dc;
    const int32_t step = run.step;
    SteppedColour next(run);
    host::RECT band = bandOut;
    host::COLORREF colour = colourOf(curOut);
    int32_t far = band.*FarEdge;
    int32_t left = run.n / step + 1;  // the bands at i = n, n - step, ..., down to 0
    host::COLORREF colours[kChunk];
    while (left > 0) {
        const int32_t count = std::min(left, kChunk);
        colours[0] = colour;
        stepColours(next, colours + 1, count - 1);
        left -= count;
        if (left > 0) {
            colour = next.colour();
            next.advance();
        }
        for (int32_t k = 0; k < count;) {
            band.*NearEdge = far - step;
            band.*FarEdge = far;
            const int32_t taken = host::fillBandRun(dc, band, step, Order, colours + k, count - k);
            if (taken == 0) {
                fillBand(dc, band, colours[k]);
                far -= step;
                ++k;
            } else {
                far -= taken * step;
                k += taken;
            }
        }
    }
    band.*NearEdge = far;  // the last band's near edge
    band.*FarEdge = far;
    bandOut = band;
    curOut = next.channels();  // worked out after the last band, as the plain loop does
}

}  // namespace

void paintHandedOver(const BandRun& run, host::RECT& band, Channels& cur) {
    using host::RECT;
    if (run.nearEdge == &RECT::left)
        handedOver<&RECT::left, &RECT::right, host::BandOrder::RightToLeft>(run, band, cur);
    else
        handedOver<&RECT::top, &RECT::bottom, host::BandOrder::BottomUp>(run, band, cur);
}

}  // namespace ombre::bands
