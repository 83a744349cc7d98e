// The stepped band loop. A colour is x = start + t * delta / n at t = n - i, a multiple of 1/n;
// unless it is exactly a half, it lies at least 1/(2n) > 2^-30 from one, while the double form
// errs by under 2^-40 for ends in 0..255. So rounding the double form half to even gives the
// exactly rounded x, which is kept here as quotient and remainder of 2nx + n by 2n, moved by
// a fixed amount per band: floor(x + 1/2), one less on an odd tie. The three channels move side
// by side in 32-bit lanes, which hold every remainder while 4n < 2^31.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ombre/bands.hpp"

namespace ombre::bands {

namespace {

using Lanes = int32_t __attribute__((vector_size(16)));  // red, green, blue, and 0

constexpr int32_t kMaxSteppedSize = (1 << 29) - 1;

class SteppedColour {
  public:
    explicit SteppedColour(const BandRun& run)
        : q_{run.start.red, run.start.green, run.start.blue, 0},
          r_{run.n, run.n, run.n, 0},
          twoN_{2 * run.n, 2 * run.n, 2 * run.n, 2 * run.n} {
        const int16_t delta[3] = {run.delta.red, run.delta.green, run.delta.blue};
        for (int k = 0; k < 3; ++k) {
            // 2 * step * delta = dq * 2n + dr with 0 <= dr < 2n; |dq| <= 256 as step <= n.
            const int64_t inc = 2 * static_cast<int64_t>(run.step) * delta[k];
            int64_t dq = inc / (2 * run.n), dr = inc % (2 * run.n);
            if (dr < 0) dr += 2 * run.n, --dq;
            dq_[k] = static_cast<int32_t>(dq);
            dr_[k] = static_cast<int32_t>(dr);
        }
    }

    // Each channel rounded, as red + 256 * green + 65536 * blue: with every lane in 0..255,
    // the lanes' low bytes side by side.
    host::COLORREF colour() const {
        const Lanes v = value();
#if defined(__SSE2__)
        const __m128i words = _mm_packs_epi32(__m128i(v), __m128i(v));
        return static_cast<host::COLORREF>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
        return static_cast<host::COLORREF>(v[0] + 256 * v[1] + 65536 * v[2]);
#endif
    }
    Channels channels() const {
        const Lanes v = value();
        return {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]), static_cast<int16_t>(v[2])};
    }

    void advance() {
        q_ += dq_;
        r_ += dr_;
        const Lanes carry = r_ >= twoN_;  // -1 where the remainder reached 2n
        q_ -= carry;
        r_ -= twoN_ & carry;
    }

  private:
    Lanes value() const {
        return q_ & ~((r_ == 0) & 1);
    }

    Lanes q_, r_;        // 2nx + n = q_ * 2n + r_, 0 <= r_ < 2n
    Lanes dq_{}, dr_{};  // the same for one step's change, 2 * step * delta
    Lanes twoN_;
};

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
