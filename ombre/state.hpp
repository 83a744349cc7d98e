#pragma once
// The instance state record of Ombre: every field zero, empty or False at creation.

#include <array>
#include <cstdint>
#include <vector>

#include "host/variant.hpp"

namespace ombre {

// Channel values of a gradient colour, as the painter keeps them.
struct Channels {
    int16_t red = 0, green = 0, blue = 0;
};

struct State {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Value = 0;
    int32_t PreviousValue = 0;  // Value before the last accepted assignment of Value
    int32_t Percent = 0;        // the percentage last applied to the cover
    host::Variant Orientation;  // as received: Long from the setter, Integer 1 when new, or
                                // whatever type the property bag delivered
    int32_t Shift = 0;          // inset of the gradient surface, in twips
    host::Variant CaptionVisible;
    bool ShowPercent = false;
    bool CoverForced = false;  // the next PositionCover moves the cover even if unchanged
    // Painter scratch: the far-edge (A) and near-edge (B) colour channels of PaintGradient.
    Channels GradientA, GradientB;
    // Colour stops of the last MultiGradient call: rows 0..n, columns red, green, blue.
    std::vector<std::array<int16_t, 3>> StopTable;
};

}  // namespace ombre
