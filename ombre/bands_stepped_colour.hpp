#pragma once
// A band run's colours without dividing, as the stepped loops step them (bands_stepped.cpp says
// why they equal the plain loop's).

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>

#include "ombre/bands.hpp"

namespace ombre::bands {

using Lanes = int32_t __attribute__((vector_size(16)));  // red, green, blue, and 0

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

    // The same colour, stepping two steps at a time: q and r of twice the change, the second
    // remainder carried (2 dr < 4n, so at most once).
    SteppedColour doubled() const {
        SteppedColour d = *this;
        d.dr_ = dr_ + dr_;
        const Lanes carry = d.dr_ >= twoN_;
        d.dq_ = dq_ + dq_ - carry;
        d.dr_ -= twoN_ & carry;
        return d;
    }
    // The colour `other` (of the same run, any step) is at now.
    void takeColourOf(const SteppedColour& other) {
        q_ = other.q_;
        r_ = other.r_;
    }

  private:
    Lanes value() const {
        return q_ & ~((r_ == 0) & 1);
    }

    Lanes q_, r_;        // 2nx + n = q_ * 2n + r_, 0 <= r_ < 2n
    Lanes dq_{}, dr_{};  // the same for one step's change, 2 * step * delta
    Lanes twoN_;
};

}  // namespace ombre::bands
