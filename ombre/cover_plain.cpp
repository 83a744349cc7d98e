// The cover's move as plain steps over Variants, each one's error skipped.

#include <cmath>

#include "host/error.hpp"
#include "ombre/cover.hpp"
#include "ombre/enums.hpp"

namespace ombre {

using host::ResumeNext;
using host::Variant;

// All arithmetic in double precision, in this order: the quotient is rounded to double before
// the product with 100, so with Min 0 and Max 100 the value 29 gives 0.29 * 100 =
// 28.999999999999996 and floors to 28 (likewise 57 -> 56, 58 -> 57).
void positionCoverPlain(State& state, host::Control& cover, int32_t Value, int32_t Min,
                        int32_t Max) {
    ResumeNext run;
    // Empty until computed: an empty range (Max = Min) leaves both percentages empty.
    Variant newPercent, oldPercent;
    double range = 0;
    run([&] { range = static_cast<double>(Max) - static_cast<double>(Min); });
    run([&] {
        newPercent = std::floor(host::fdiv(static_cast<double>(Value) - Min, range) * 100);
    });
    run([&] {
        oldPercent =
            std::floor(host::fdiv(static_cast<double>(state.PreviousValue) - Min, range) * 100);
    });
    bool same = false;
    run([&] { same = host::bagEqual(oldPercent, newPercent); });
    if (same && !state.CoverForced) return;
    run([&] {
        switch (state.Orientation.toLong()) {
            case Vertical:
                cover.setTop(newPercent.toSingle());
                break;
            case Horizontal:
                cover.setLeft(newPercent.toSingle());
                break;
            default:
                break;  // the cover stays where it is
        }
    });
    run([&] { state.Percent = newPercent.toLong(); });
    run([&] { state.CoverForced = false; });
}

}  // namespace ombre
