// value, Min, Max and the style properties, the percent text, and the choice of renderer after
// each change. Out-of-range assignments are ignored silently; progress counts from 0, Min is
// only the threshold below which the bar shows empty (StaticStyle) or nothing (other styles).

#include <charconv>
#include <cstring>

#include "host/error.hpp"
#include "host/variant.hpp"
#include "prg/prg.hpp"

namespace prg {

void Prg::Render(bool notify) {
    ShowGradient();
    if (get_ProgressStyle() == StaticStyle)
        RenderStatic(notify);
    else
        RenderDynamic(notify);
}

// A stored maximum of 0: the bar shows empty.
Prg::Percent Prg::emptyPercent() {
    Percent out;
    std::memcpy(out.text, " 0%", 3);
    out.size = 3;
    return out;
}

// q for the maximum in force, kept for the maximum it was worked out for: a value change then
// divides once, not twice in a row.
double Prg::percentQuotient() const {
    if (percentScale_.max != state_.lMax) [[unlikely]]
        return newPercentScale();
    return percentScale_.q;
}

double Prg::newPercentScale() const {
    percentScale_ = {state_.lMax, host::fdiv(state_.lMax, 100)};
    return percentScale_.q;
}

inline Prg::Percent Prg::percentOf(int32_t V, double q) {
    Percent out;
    const double r = host::fdiv(V, q);
    // Rounded down without a library call: |r| is at most 32768 / 0.01, so the truncation is
    // exact and one too high only for a negative fraction.
    auto P = static_cast<int64_t>(r);
    if (static_cast<double>(P) > r) --P;
    char* p = out.text;
    char* const end = out.text + sizeof out.text - 1;
    if (P >= 0) *p++ = ' ';
    p = std::to_chars(p, end, P).ptr;
    *p++ = '%';
    out.size = static_cast<size_t>(p - out.text);
    return out;
}

// In double precision in this order: q = lMax / 100, r = V / q, rounded down. The division in
// floating point leaves some exact shares just below the whole number (7 of 7 gives " 99%").
// Written as Str writes a number: a blank in the sign place of a non-negative one. lMax is a
// whole number other than 0 here, so |P| is at most 32768 * 100 and its digits
// are those of the integer; formatting them here keeps the value setter free of printf.
Prg::Percent Prg::PercentText(int32_t V) const {
    if (state_.lMax == 0) return emptyPercent();
    return percentOf(V, percentQuotient());
}

std::string Prg::PercentTextPlain(int32_t V) const {
    const Percent p =
        state_.lMax == 0 ? emptyPercent() : percentOf(V, host::fdiv(state_.lMax, 100));
    return std::string(p.view());
}

void Prg::let_value(int16_t New_Value) {
    if (New_Value > state_.lMax) return;
    if (New_Value < 0) {
        let_value(0);
        state_.lValue = 0;
        return;
    }
    state_.m_Value = New_Value;
    PropertyChanged("Value");
    if (state_.m_Value < state_.lMin) {
        if (state_.m_ProgressStyle == StaticStyle) {
            // An empty bar: the renderer puts the cover back over the whole picture.
            state_.lValue = 0;
            CaptionLbl->setCaption("0%");
            ProgressPic->setVisible(true);
            Back3DOut->setVisible(true);
            ProgLbl->setVisible(false);
        } else {
            // No bar; value shown and caption stay as they were.
            ProgressPic->setVisible(false);
            Back3DOut->setVisible(false);
        }
    } else {
        Back3DOut->setVisible(true);
        ProgressPic->setVisible(true);
        ProgLbl->setVisible(true);
        state_.lValue = state_.m_Value;
        CaptionLbl->setCaption(PercentText(state_.m_Value).view());
    }
    Render();
}

void Prg::let_Max(int16_t New_Max) {
    if (New_Max < state_.m_Value) return;
    state_.m_Max = New_Max;
    PropertyChanged("Max");
    if (state_.m_Max < 1) state_.m_Max = 1;
    state_.lMax = state_.m_Max;
    // Shows the value even below the minimum.
    CaptionLbl->setCaption(PercentText(state_.m_Value).view());
    state_.lValue = state_.m_Value;
    ResetBar();
    Render();
}

// Not compared with the maximum's own checks, and nothing is redrawn: the new threshold first
// acts at the next value assignment.
void Prg::let_Min(int16_t New_Min) {
    if (New_Min > state_.m_Max) return;
    if (New_Min > state_.m_Value) return;
    state_.m_Min = New_Min;
    state_.lMin = New_Min;
    PropertyChanged("Min");
}

void Prg::let_ProgressStyle(int32_t New_ProgressStyle) {
    state_.m_ProgressStyle = host::cint(New_ProgressStyle);
    ResetBar();
    Render();
    CenterCaption();
    PropertyChanged("ProgressStyle");
}

// The copy the painter reads is updated first; the gradient is repainted only for a new
// orientation, but the notification comes either way.
void Prg::let_GradOrientation(int32_t New_GradOrientation) {
    state_.iGradOrientation = host::cint(New_GradOrientation);
    if (New_GradOrientation != state_.m_GradOrientation) RedrawGradient();
    state_.m_GradOrientation = New_GradOrientation;
    PropertyChanged("GradOrientation");
}

namespace {

// Stores a 32-bit style member and makes its 16-bit copy. A value outside 16 bits is refused
// with overflow and the member keeps the style in force: kept, it would be saved and then stop
// every later load of the form at that entry.
void storeStyle(int32_t& member, int16_t& copy, int32_t value) {
    const int32_t before = member;
    member = value;
    try {
        copy = host::cint(value);
    } catch (const host::RuntimeError&) {
        member = before;
        throw;
    }
}

}  // namespace

void Prg::let_PrBarOrientation(int32_t New_PrBarOrientation) {
    storeStyle(state_.m_PrBarOrientation, state_.iPrBarOrientation, New_PrBarOrientation);
    ResetBar();
    Render();
    PropertyChanged("PrBarOrientation");
}

void Prg::let_Direction(int32_t New_Direction) {
    storeStyle(state_.m_Direction, state_.iDirection, New_Direction);
    ResetBar();
    Render();
    PropertyChanged("Direction");
}

}  // namespace prg
