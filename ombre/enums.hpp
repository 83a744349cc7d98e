#pragma once
// Enumerations of the control's type library.

#include <cstdint>

namespace ombre {

enum GradientOrientation : int32_t {
    Vertical = 0,    // "Вертикальная"
    Horizontal = 1,  // "Горизонтальная"
};

enum ProgressMode : int32_t {
    Standard = 0,  // "Стандарт"
    Gradient = 1,  // "Градиент"
};

}  // namespace ombre
