#pragma once
// Sliding the cover to the value's whole percentage: the plain steps over Variants, and a
// numeric path beside them for a non-empty range, where neither percentage can be empty.

#include <cstdint>

#include "host/controls/control.hpp"
#include "ombre/state.hpp"

namespace ombre {

// The reference: every step as the value model states it, each one's error skipped.
void positionCoverPlain(State& state, host::Control& cover, int32_t Value, int32_t Min,
                        int32_t Max);

// The same in doubles; false (and nothing done) when Max = Min, which the plain steps handle.
bool positionCoverNumeric(State& state, host::Control& cover, int32_t Value, int32_t Min,
                          int32_t Max);

}  // namespace ombre
