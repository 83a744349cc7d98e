// Min, Max, Value, Orientation and Percent, and PositionCover, which turns the value into a
// whole percentage and slides the cover there.

#include "host/error.hpp"
#include "ombre/cover.hpp"
#include "ombre/ombre.hpp"

namespace ombre {

using host::ResumeNext;
using host::Variant;

// The limit check stands before ResumeNext, so its error reaches the caller with Value and
// PreviousValue untouched; errors in the later steps are ignored one by one, and a failed cover
// move still lets the notification go out.
void Ombre::let_Value(int32_t New_Value) {
    if (New_Value > state_.Max) host::raise(kValueAboveMax, kValueAboveMaxText);
    ResumeNext run;
    bool unchanged = false;
    run([&] {
        state_.PreviousValue = state_.Value;
        state_.Value = New_Value;
    });
    // PreviousValue was overwritten just above, so assigning 40 over 40 leaves both at 40 and
    // returns with no cover move or notification.
    run([&] { unchanged = New_Value == state_.PreviousValue; });
    if (unchanged) return;
    run([&] { PositionCover(New_Value, state_.Min, state_.Max); });
    run([&] { PropertyChanged("Value"); });
}

void Ombre::let_Min(int32_t New_Min) {
    ResumeNext run;
    run([&] { state_.Min = New_Min; });
    // Must precede PositionCover, which hands this same state to the positioning functions; Value
    // itself has not changed here.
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
    // No ResumeNext here: an error raised by the notification would leave the new orientation
    // stored but skip the resize.
    state_.Orientation = Variant(New_Orientation);
    PropertyChanged("Orientation");
    UserControl_Resize();
}

void Ombre::let_Percent(int32_t /*New_Percent*/) {
    // Read-only in effect; the run-time supplies the standard texts.
    host::raise(AmbientUserMode() ? host::err::NotSettableAtRunTime
                                  : host::err::NotSettableAtDesignTime);
}

void Ombre::PositionCover(int32_t Value, int32_t Min, int32_t Max) {
    // The plain form runs only when the numeric one returns false.
    if (!positionCoverNumeric(state_, *Picture3, Value, Min, Max))
        positionCoverPlain(state_, *Picture3, Value, Min, Max);
}

}  // namespace ombre
