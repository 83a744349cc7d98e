// The stepped band loop. A colour is x = start + t * delta / n at t = n - i, a multiple of 1/n;
// unless it is exactly a half, it lies at least 1/(2n) > 2^-32 from one, while the double form
// errs by under 2^-35 for 16-bit ends. So rounding the double form half to even gives the
// exactly rounded x, which is kept here as quotient and remainder of 2nx + n by 2n, moved by
// a fixed amount per band: floor(x + 1/2), one less on an odd tie.

#include "ombre/bands.hpp"

namespace ombre::bands {

namespace {

class SteppedChannel {
  public:
    SteppedChannel(int64_t twoN, int64_t n, int16_t start, int16_t delta, int32_t step)
        : q_(start), r_(n), twoN_(twoN) {
        const int64_t inc = 2 * static_cast<int64_t>(step) * delta;
        dq_ = inc / twoN;
        dr_ = inc % twoN;
        if (dr_ < 0) dr_ += twoN, --dq_;
    }

    int16_t value() const { return static_cast<int16_t>(q_ - ((r_ == 0) & q_)); }

    void advance() {
        q_ += dq_;
        r_ += dr_;
        const bool carry = r_ >= twoN_;
        q_ += carry;
        r_ -= carry ? twoN_ : 0;
    }

  private:
    int64_t q_, r_;    // 2nx + n = q_ * 2n + r_, 0 <= r_ < 2n
    int64_t dq_, dr_;  // the same for one step's change, 2 * step * delta
    int64_t twoN_;
};

}  // namespace

bool steppedAgrees(const BandRun& run) {
    auto inRange = [](int16_t start, int16_t delta) {
        const int32_t end = start + delta;
        return end >= INT16_MIN && end <= INT16_MAX;
    };
    using host::RECT;
    const bool across = run.nearEdge == &RECT::left && run.farEdge == &RECT::right;
    const bool upward = run.nearEdge == &RECT::top && run.farEdge == &RECT::bottom;
    return (across || upward) && run.n > 0 && run.step > 0 &&
           inRange(run.start.red, run.delta.red) && inRange(run.start.green, run.delta.green) &&
           inRange(run.start.blue, run.delta.blue);
}

namespace {

// The edges fixed at compile time, and the run, band and colour kept in locals: the fill is a
// call the compiler cannot see through, so anything it could reach would be reloaded per band.
template <int32_t host::RECT::*NearEdge, int32_t host::RECT::*FarEdge>
void stepped(const BandRun& run, host::RECT& bandOut, Channels& curOut) {
    const host::HDC dc = run.dc;
    const int32_t n = run.n, step = run.step;
    const int64_t twoN = 2 * static_cast<int64_t>(n);
    SteppedChannel red(twoN, n, run.start.red, run.delta.red, step);
    SteppedChannel green(twoN, n, run.start.green, run.delta.green, step);
    SteppedChannel blue(twoN, n, run.start.blue, run.delta.blue, step);
    host::RECT band = bandOut;
    Channels cur = curOut;
    int32_t far = band.*FarEdge;
    for (int32_t i = n; i >= 0; i -= step) {
        band.*NearEdge = far - step;
        band.*FarEdge = far;
        fillBand(dc, band, cur);
        far -= step;
        cur.red = red.value();
        cur.green = green.value();
        cur.blue = blue.value();
        red.advance();
        green.advance();
        blue.advance();
    }
    band.*FarEdge = far;
    bandOut = band;
    curOut = cur;
}

}  // namespace

void paintStepped(const BandRun& run, host::RECT& band, Channels& cur) {
    using host::RECT;
    if (run.nearEdge == &RECT::left)
        stepped<&RECT::left, &RECT::right>(run, band, cur);
    else
        stepped<&RECT::top, &RECT::bottom>(run, band, cur);
}

}  // namespace ombre::bands
