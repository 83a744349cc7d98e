// The gradient painter: 513 bands, each 2 units of ProgressPic's 512-unit scale thick, stepping
// every channel by one 255th of its begin-to-end difference per band, drawn with Line and box
// fill. The running channel values are Singles, so the rounding of every step is part of the
// colours. Drawn once; progress changes never repaint.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/color.hpp"
#include "host/error.hpp"
#include "host/variant.hpp"
#include "prg/band_row.hpp"
#include "prg/prg.hpp"

namespace prg {

namespace {

// The colour function: a channel above 255 counts as 255, a negative one is an error.
int32_t colourOf(int16_t red, int16_t green, int16_t blue) {
    if (red < 0 || green < 0 || blue < 0) host::raise(host::err::InvalidCall);
    auto cap = [](int16_t c) { return c > 255 ? int32_t{255} : int32_t{c}; };
    return cap(red) + 256 * cap(green) + 65536 * cap(blue);
}

// 32-bit addition with overflow checking.
int32_t plus2(int32_t v) {
    if (v > std::numeric_limits<int32_t>::max() - 2) host::raise(host::err::Overflow);
    return v + 2;
}

// A Long as a Single: every Long is within a Single's range, so the conversion cannot fail.
float single(int32_t v) {
    return static_cast<float>(v);
}

// Band k covers units 2k to 2k + 2 along the gradient and `across` units across it. Beside the
// loop that calls it, so that the band's box fill is drawn inside the loop.
void drawBand(State& s, host::PictureBox& pic, float across) {
    const uint32_t colour = static_cast<uint32_t>(s.BandColor);
    using Mode = host::PictureBox::LineMode;
    if (s.iGradOrientation == Gradvertical) {
        const int32_t next = plus2(s.BandY);
        pic.Line(0, single(s.BandY), across, single(next), colour, Mode::BoxFill);
        s.BandY = next;
    } else if (s.iGradOrientation == GradHorizontal) {
        const int32_t next = plus2(s.BandX);
        pic.Line(single(s.BandX), 0, single(next), across, colour, Mode::BoxFill);
        s.BandX = next;
    }
}

}  // namespace

void Prg::RedrawGradient() {
    State& s = state_;
    s.Red = s.Green = s.Blue = 0;
    s.ColorIn = static_cast<int32_t>(BegColorShape->FillColor());
    SplitColor();
    s.BegRed = s.Red, s.BegGreen = s.Green, s.BegBlue = s.Blue;
    s.Red = s.Green = s.Blue = 0;
    s.ColorIn = static_cast<int32_t>(EndColorShape->FillColor());
    SplitColor();
    s.EndRed = s.Red, s.EndGreen = s.Green, s.EndBlue = s.Blue;
    s.CurRed = static_cast<float>(s.BegRed);
    s.CurGreen = static_cast<float>(s.BegGreen);
    s.CurBlue = static_cast<float>(s.BegBlue);
    s.StepRed = static_cast<float>(static_cast<double>(s.EndRed - s.BegRed) / 255);
    s.StepGreen = static_cast<float>(static_cast<double>(s.EndGreen - s.BegGreen) / 255);
    s.StepBlue = static_cast<float>(static_cast<double>(s.EndBlue - s.BegBlue) / 255);
    // Painted for the bar at full length, whatever length a dynamic bar has now: the drawing
    // stays in the picture from its top-left corner, so every length the bar takes later shows
    // its part of the gradient, as a bar loaded (and painted) before it was shortened does.
    const Painted now = gradientNow();
    const float width = ProgressPic->Width(), height = ProgressPic->Height();
    const bool shortened = width != now.width || height != now.height;
    if (shortened) {
        ProgressPic->setWidth(now.width);
        ProgressPic->setHeight(now.height);
    }
    const bool drawn = DrawBands();
    if (shortened) {
        ProgressPic->setWidth(width);
        ProgressPic->setHeight(height);
    }
    if (drawn) {
        painted_ = now;
        foundCurrent_ = {};
    }
    s.Red = s.Green = s.Blue = 0;
}

Prg::Painted Prg::gradientNow() const {
    return {true,
            BegColorShape->FillColor(),
            EndColorShape->FillColor(),
            state_.iGradOrientation,
            ProgressPic->BorderStyle(),
            std::max(0.0, Width() - 180.0),
            std::max(0.0, Height() - 180.0),
            Screen().twipsPerPixelX,
            Screen().twipsPerPixelY};
}

Prg::GradientInputs Prg::gradientInputs() const {
    const host::ScreenMetrics& screen = Screen();
    return {BegColorShape->FillColor(), EndColorShape->FillColor(), state_.iGradOrientation,
            ProgressPic->BorderStyle(), geometryVersion(),          screen.twipsPerPixelX,
            screen.twipsPerPixelY};
}

// The control's size moves its geometry version, so equal inputs give the record worked out
// then; other inputs are compared in full, and a match is remembered for the next value.
bool Prg::gradientCurrent() const {
    const GradientInputs inputs = gradientInputs();
    if (inputs == foundCurrent_) return true;
    if (!gradientCurrentPlain()) return false;
    foundCurrent_ = inputs;
    return true;
}

// A value change that shows nothing new costs no fill; a bar that comes to show a gradient that
// was never painted for its colours, orientation or size (a new control's first value, a colour
// set while the value was 0, a resized bar, a screen of another density) paints it first.
void Prg::ShowGradient() {
    if (loading_) return;  // a load paints once, after both colours are in
    if (state_.lValue == 0 || state_.lMax == 0) return;  // the bar shows none of it
    if (gradientCurrent()) return;
    RedrawGradient();
}

// System colours (which BeginColor and EndColor accept) are translated through the run-time's
// colour table first: split as they stand, their bytes would be no colour at all.
void Prg::SplitColor() {
    const int64_t c = host::translateColor(static_cast<uint32_t>(state_.ColorIn));
    state_.Red = static_cast<int32_t>(c % 256);
    state_.Green = static_cast<int32_t>(c / 256 % 256);
    state_.Blue = static_cast<int32_t>(c / 65536);
}

// Every error in here is ignored and the next step runs: a failing fill leaves its band undrawn
// and the band position where it was. Returns whether the bands were drawn.
bool Prg::DrawBands() {
    State& s = state_;
    host::ResumeNext run;
    s.BandX = 0;
    s.BandY = 0;
    bool nothingShown = false;
    run([&] { nothingShown = host::fdiv(255, s.lMax) * s.lValue == 0; });
    if (nothingShown) return false;  // the picture keeps what it shows
    // The picture's extent across the bands: no band changes it, so one reading serves all.
    const float across =
        s.iGradOrientation == Gradvertical ? ProgressPic->ScaleWidth() : ProgressPic->ScaleHeight();
    if (!drawBandRow(s, *ProgressPic, across)) drawBandsOneByOne(s, *ProgressPic, across, run);
    return true;
}

void drawBandsOneByOne(State& s, host::PictureBox& pic, float across, host::ResumeNext& run) {
    for (s.BandNo = 0; s.BandNo <= 512; ++s.BandNo) {
        s.CurRed = s.CurRed + s.StepRed;
        s.CurGreen = s.CurGreen + s.StepGreen;
        s.CurBlue = s.CurBlue + s.StepBlue;
        // Not bounded by the end colour: a falling channel is held at 0 here, a rising one is
        // capped at 255 by the colour function.
        if (s.CurRed < 0) s.CurRed = 0;
        if (s.CurGreen < 0) s.CurGreen = 0;
        if (s.CurBlue < 0) s.CurBlue = 0;
        run([&] {
            s.BandColor =
                colourOf(host::cint(s.CurRed), host::cint(s.CurGreen), host::cint(s.CurBlue));
        });
        run([&] { drawBand(s, pic, across); });
    }
}

}  // namespace prg
