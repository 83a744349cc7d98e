#pragma once
// The instance state record of Prg: every field zero at creation.

#include <cstdint>

namespace prg {

struct State {
    // Persisted values of the properties.
    int16_t m_Value = 0;
    int16_t m_Min = 0;
    int16_t m_Max = 0;
    int16_t m_ProgressStyle = 0;
    int32_t m_GradOrientation = 0;
    int32_t m_PrBarOrientation = 0;
    int32_t m_Direction = 0;
    int32_t m_BorderStyle = 0;

    // Working copies the renderers and the painter read.
    int32_t lMax = 0;
    int32_t lMin = 0;
    int32_t lValue = 0;  // the value shown: 0 below the minimum under StaticStyle
    int16_t iGradOrientation = 0;
    int16_t iPrBarOrientation = 0;
    int16_t iDirection = 0;
    int16_t iBorderStyle = 0;  // re-applied at the end of every render

    // Painter scratch: SplitColor's input and outputs, the two end colours' channels, the
    // per-band steps and running channel values, and the next band.
    int32_t ColorIn = 0, Red = 0, Green = 0, Blue = 0;
    int32_t BegRed = 0, BegGreen = 0, BegBlue = 0;
    int32_t EndRed = 0, EndGreen = 0, EndBlue = 0;
    float StepRed = 0, StepGreen = 0, StepBlue = 0;
    float CurRed = 0, CurGreen = 0, CurBlue = 0;
    int16_t BandNo = 0;
    int32_t BandColor = 0, BandX = 0, BandY = 0;
};

}  // namespace prg
