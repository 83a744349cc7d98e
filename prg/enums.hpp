#pragma once
// Enumerations of the control's type library, spelled as the library spells them.

#include <cstdint>

namespace prg {

enum SetProgresStyle : int32_t {
    StaticStyle = 0,   // a cover hides the gradient beyond the value
    DynamicStyle = 1,  // the gradient and its frame are shortened; any value but 0 acts so
};

enum SetGradOrientation : int32_t {
    GradHorizontal = 0,  // bands side by side, left to right
    Gradvertical = 1,    // bands one below the other, top to bottom
};

enum SetPrBarOrientation : int32_t {
    PrBarHorizontal = 0,
    PrBarVertical = 1,
};

enum SetDirection : int32_t {
    Standard = 0,  // from the left, or from the bottom
    Invert = 1,    // from the right, or from the top; any value but 0 acts so
};

enum SetBorderStyle : int32_t {
    NonBorder = 0,
    Simple = 1,
    SingleSunken = 2,
    DoubleSunken = 3,
    BorderRaised = 4,
    NoBorderRaised = 5,
    BorderRaised3D = 6,
    NoBorderRaised3D = 7,
};

}  // namespace prg
