// The cover's move in doubles, for a non-empty range: what the plain steps compute then, without
// a Variant per percentage nor the general conversions.

#include <cmath>

#include "host/error.hpp"
#include "ombre/cover.hpp"
#include "ombre/enums.hpp"

namespace ombre {

bool positionCoverNumeric(State& state, host::Control& cover, int32_t Value, int32_t Min,
                          int32_t Max) {
    const double range = static_cast<double>(Max) - static_cast<double>(Min);
    if (range == 0) return false;
    // With 32-bit operands and a range of at least 1 in magnitude, neither quotient fails nor
    // leaves the finite numbers, and the percentage (at most about 4.3e11 in magnitude) fits a
    // Single: the plain steps' checks cannot fire.
    const double newPercent = std::floor((static_cast<double>(Value) - Min) / range * 100);
    const double oldPercent =
        std::floor((static_cast<double>(state.PreviousValue) - Min) / range * 100);
    if (oldPercent == newPercent && !state.CoverForced) return true;
    host::ResumeNext run;
    run([&] {
        switch (state.Orientation.toLong()) {
            case Vertical:
                cover.setTop(static_cast<float>(newPercent));
                break;
            case Horizontal:
                cover.setLeft(static_cast<float>(newPercent));
                break;
            default:
                break;  // the cover stays where it is
        }
    });
    // A whole number already: rounding to Long keeps it, and one outside Long's range overflows,
    // which leaves the recorded percentage as it was.
    if (newPercent >= -2147483648.0 && newPercent <= 2147483647.0)
        state.Percent = static_cast<int32_t>(newPercent);
    state.CoverForced = false;
    return true;
}

}  // namespace ombre
