// The plain band loop: each colour interpolated in double precision and rounded half to even.

#include "host/variant.hpp"
#include "ombre/bands.hpp"

namespace ombre::bands {

namespace {

// round(((n - i) * delta) / n + start), in double precision in exactly this order, to a 16-bit
// integer with halves to even; n = 0 fails as 0 / 0 does.
int16_t interpolate(int32_t n, int32_t i, double delta, int16_t start) {
    return host::cint(host::fdiv((static_cast<double>(n) - i) * delta, n) + start);
}

}  // namespace

void paintPlain(const BandRun& run, host::RECT& band, Channels& cur) {
    const int32_t n = run.n, step = run.step;
    const double dr = run.delta.red, dg = run.delta.green, db = run.delta.blue;
    for (int32_t i = n; i >= 0; i -= step) {
        band.*run.nearEdge = band.*run.farEdge - step;
        fillBand(run.dc, band, colourOf(cur));
        band.*run.farEdge = band.*run.nearEdge;
        cur.red = interpolate(n, i, dr, run.start.red);
        cur.green = interpolate(n, i, dg, run.start.green);
        cur.blue = interpolate(n, i, db, run.start.blue);
    }
}

}  // namespace ombre::bands
