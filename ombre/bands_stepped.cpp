// The stepped band loop. A colour is x = start + t * delta / n at t = n - i, a multiple of 1/n;
// unless it is exactly a half, it lies at least 1/(2n) > 2^-30 from one, while the double form
// errs by under 2^-40 for ends in 0..255. So rounding the double form half to even gives the
// exactly rounded x, which is kept here as quotient and remainder of 2nx + n by 2n, moved by
// a fixed amount per band: floor(x + 1/2), one less on an odd tie. The three channels move side
// by side in 32-bit lanes, which hold every remainder while 4n < 2^31.

#include "ombre/bands.hpp"
#include "ombre/bands_stepped_colour.hpp"

namespace ombre::bands {

namespace {

// The edges fixed at compile time, and the run, band and colour kept in locals: the fill is a
// call the compiler cannot see through, so anything it could reach would be reloaded per band.
template <int32_t host::RECT::*NearEdge, int32_t host::RECT::*FarEdge>
void stepped(const BandRun& run, host::RECT& bandOut, Channels& curOut) {
    const host::HDC dc = run.dc;
    const int32_t n = run.n, step = run.step;
    SteppedColour next(run);
    host::RECT band = bandOut;
    host::COLORREF colour = colourOf(curOut);
    int32_t far = band.*FarEdge;
    for (int32_t i = n;;) {
        band.*NearEdge = far - step;
        band.*FarEdge = far;
        fillBand(dc, band, colour);
        far -= step;
        i -= step;
        if (i < 0) break;
        colour = next.colour();
        next.advance();
    }
    band.*FarEdge = far;
    bandOut = band;
    curOut = next.channels();  // worked out after the last band, as the plain loop does
}

constexpr int32_t kMaxSteppedSize = (1 << 29) - 1;

bool isByte(int32_t v) {
    return v >= 0 && v <= 255;
}

}  // namespace

bool steppedAgrees(const BandRun& run) {
    using host::RECT;
    const bool across = run.nearEdge == &RECT::left && run.farEdge == &RECT::right;
    const bool upward = run.nearEdge == &RECT::top && run.farEdge == &RECT::bottom;
    auto bytes = [](int16_t start, int16_t delta) {
        return isByte(start) && isByte(start + delta);
    };
    return (across || upward) && run.n > 0 && run.n <= kMaxSteppedSize && run.step > 0 &&
           run.step <= run.n && bytes(run.start.red, run.delta.red) &&
           bytes(run.start.green, run.delta.green) && bytes(run.start.blue, run.delta.blue);
}

void paintStepped(const BandRun& run, host::RECT& band, Channels& cur) {
    using host::RECT;
    if (run.nearEdge == &RECT::left)
        stepped<&RECT::left, &RECT::right>(run, band, cur);
    else
        stepped<&RECT::top, &RECT::bottom>(run, band, cur);
}

}  // namespace ombre::bands
