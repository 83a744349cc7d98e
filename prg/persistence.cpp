// The starting values of a new control.

#include "prg/prg.hpp"

namespace prg {

// Sets only the persisted fields, lMax and the border style's copy; it applies nothing, so a
// new control shows its design look (and none of the value 50) until a setter runs.
void Prg::UserControl_InitProperties() {
    state_.m_Value = 50;
    state_.m_Min = 0;
    state_.m_Max = 100;
    state_.lMax = 100;
    state_.m_BorderStyle = BorderRaised3D;
    state_.iBorderStyle = BorderRaised3D;
    state_.m_ProgressStyle = StaticStyle;
    state_.m_GradOrientation = GradHorizontal;
    state_.m_PrBarOrientation = PrBarHorizontal;
    state_.m_Direction = Standard;
}

}  // namespace prg
