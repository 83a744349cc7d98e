// Min, Max, Value, Orientation and Percent, and PositionCover, which turns the value into a
// whole percentage and slides the cover there.

#include <cmath>

#include "host/error.hpp"
#include "ombre/ombre.hpp"

namespace ombre {

using host::ResumeNext;
using host::Variant;

void Ombre::let_Value(int32_t New_Value) {
    if (New_Value > state_.Max) host::raise(kValueAboveMax, kValueAboveMaxText);
    ResumeNext run;
    bool unchanged = false;
    run([&] {
        state_.PreviousValue = state_.Value;
        state_.Value = New_Value;
    });
    run([&] { unchanged = New_Value == state_.PreviousValue; });
    if (unchanged) return;
    run([&] { PositionCover(New_Value, state_.Min, state_.Max); });
    run([&] { PropertyChanged("Value"); });
}

void Ombre::let_Min(int32_t New_Min) {
    ResumeNext run;
    run([&] { state_.Min = New_Min; });
    run([&] { state_.CoverForced = true; });
    run([&] { PositionCover(state_.Value, state_.Min, state_.Max); });
    run([&] { PropertyChanged("Min"); });
}

void Ombre::let_Max(int32_t New_Max) {
    ResumeNext run;
    run([&] { state_.Max = New_Max; });
    run([&] { state_.CoverForced = true; });
    run([&] { PositionCover(state_.Value, state_.Min, state_.Max); });
    run([&] { PropertyChanged("Max"); });
}

int32_t Ombre::get_Orientation() const {
    return state_.Orientation.toLong();
}

void Ombre::let_Orientation(int32_t New_Orientation) {
    state_.Orientation = Variant(New_Orientation);
    PropertyChanged("Orientation");
    UserControl_Resize();
}

void Ombre::let_Percent(int32_t /*New_Percent*/) {
    // Read-only in effect; the run-time supplies the standard texts.
    host::raise(AmbientUserMode() ? host::err::NotSettableAtRunTime
                                  : host::err::NotSettableAtDesignTime);
}

// All arithmetic in double precision, in this order: the quotient is rounded to double before
// the product with 100, so with Min 0 and Max 100 the value 29 gives 0.29 * 100 =
// 28.999999999999996 and floors to 28 (likewise 57 -> 56, 58 -> 57).
void Ombre::PositionCover(int32_t Value, int32_t Min, int32_t Max) {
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
            std::floor(host::fdiv(static_cast<double>(state_.PreviousValue) - Min, range) * 100);
    });
    bool same = false;
    run([&] { same = host::bagEqual(oldPercent, newPercent); });
    if (same && !state_.CoverForced) return;
    run([&] {
        switch (state_.Orientation.toLong()) {
            case Vertical:
                Picture3->setTop(newPercent.toSingle());
                break;
            case Horizontal:
                Picture3->setLeft(newPercent.toSingle());
                break;
            default:
                break;  // the cover stays where it is
        }
    });
    run([&] { state_.Percent = newPercent.toLong(); });
    run([&] { state_.CoverForced = false; });
}

}  // namespace ombre
