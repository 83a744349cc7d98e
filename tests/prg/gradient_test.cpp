/*
 * Checks how a bar paints its two-colour gradient, through the fill counter, the painter's state
 * left behind after a run, and pixels of the rendered control. The usual path is to place the bar,
 * give it a nonzero value, set the begin and end colours, repaint, then read the results. Two
 * things must hold before the numbers mean anything: a shown value of zero suppresses drawing, and
 * the fill counter is global, so it is reset just before the step being measured. The last two
 * tests turn to when a repaint happens at all, as opposed to what it draws.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/gdi.hpp"
#include "host/render/renderer.hpp"
#include "prg_fixture.hpp"

namespace prg {
namespace {

using testing::errorNumberOf;
using testing::hex;
using testing::PrgTest;
using testing::rgbPixel;

struct Rgb {
    int r, g, b;
};

// Red goes in the low byte, so {10, 200, 30} becomes 0x1EC80A. The casts keep only the low 8 bits,
// so channels must be 0 to 255. Stored colours are compared in this order, rendered pixels through
// rgbPixel.
uint32_t ole(const Rgb& c) {
    return host::RGB(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                     static_cast<uint8_t>(c.b));
}

// A placed bar with the value at the maximum: the cover lies beyond the picture, so the whole
// gradient shows.
class GradientTest : public PrgTest {
  protected:
    // Sets the shapes directly and then repaints once, so a fill count taken around this call
    // covers a single run of the band loop.
    void paint(const Rgb& begin, const Rgb& end) {
        bar.BegColorShape->setFillColor(ole(begin));
        bar.EndColorShape->setFillColor(ole(end));
        bar.RedrawGradient();
    }
    // The rendered pixel of the picture at a position along the gradient, in scale units, on a
    // line across it clear of the caption.
    uint32_t pixelAtUnit(const host::Image& img, double unit, bool vertical = false) const {
        // The picture sits inside the control's frame and has its own edge, so positions start
        // from its client origin in the rendered image. Units are scaled to pixels and truncated:
        // with 36 rows, unit 511 gives 511 * 36 / 512 = 35.9, row 35, the last one inside.
        int32_t ox, oy;
        bar.ProgressPic->clientOrigin(ox, oy);
        const host::PixelRect client = bar.ProgressPic->clientPixelRect();
        if (vertical)
            return img.pixel(ox + 3, oy + static_cast<int32_t>(unit * client.height() / 512));
        return img.pixel(ox + static_cast<int32_t>(unit * client.width() / 512), oy + 2);
    }
};

// Bands are 2 units wide, so band n covers units 2n and 2n + 1, and the step is added before a
// band is drawn. From 100 to 150 the step is 50 / 255, about 0.196: band 0 is 100.2, shown as 100,
// band 127 is 100 + 128 * 0.196 = 125, and band 254 reaches 150. The loop does not stop there:
// after 513 steps band 512 has 200.6, hence 201. From black to white the same run is held at 255.
TEST_F(GradientTest, BandColoursReadFromTheRenderedPicture) {
    place();
    bar.let_value(100);
    const struct {
        Rgb begin, end, band0, band127, band254, band255, band512;
    } cases[] = {
        {{0, 0, 0},
         {255, 255, 255},
         {1, 1, 1},
         {128, 128, 128},
         {255, 255, 255},
         {255, 255, 255},
         {255, 255, 255}},
        {{255, 255, 255},
         {0, 0, 0},
         {254, 254, 254},
         {127, 127, 127},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0}},
        {{128, 0, 0}, {255, 0, 0}, {128, 0, 0}, {192, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}},
        {{100, 100, 100},
         {150, 150, 150},
         {100, 100, 100},
         {125, 125, 125},
         {150, 150, 150},
         {150, 150, 150},
         {201, 201, 201}},
        {{10, 200, 30},
         {10, 200, 30},
         {10, 200, 30},
         {10, 200, 30},
         {10, 200, 30},
         {10, 200, 30},
         {10, 200, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(ole(c.begin)) + " to " + hex(ole(c.end)));
        host::resetGdiCounters();
        paint(c.begin, c.end);
        // One fill for each of bands 0 to 512, counting those that fall wholly outside the
        // picture.
        EXPECT_EQ(host::gdiCounters().fills, 513u);
        const host::Image img = host::render(bar);
        auto px = [](const Rgb& v) { return hex(rgbPixel(v.r, v.g, v.b)); };
        EXPECT_EQ(hex(pixelAtUnit(img, 1)), px(c.band0));
        EXPECT_EQ(hex(pixelAtUnit(img, 255)), px(c.band127));
        EXPECT_EQ(hex(pixelAtUnit(img, 509)), px(c.band254));
        EXPECT_EQ(hex(pixelAtUnit(img, 511)), px(c.band255));
        // Band 512 lies beyond the picture's 512 units: the last colour the painter made.
        EXPECT_EQ(hex(static_cast<uint32_t>(bar.state().BandColor)), hex(ole(c.band512)));
        // The position after the last band: 513 bands of 2 units.
        EXPECT_EQ(bar.state().BandX, 1026);
        EXPECT_EQ(bar.state().Red, 0) << "the split outputs are cleared after a repaint";
    }
}

TEST_F(GradientTest, VerticalBandsRunFromTopToBottomAcrossTheWholeWidth) {
    place();
    bar.let_value(100);
    bar.BegColorShape->setFillColor(0x000000);
    bar.EndColorShape->setFillColor(0xFFFFFF);
    // The colours were put on the shapes without a repaint, so it is this change of orientation
    // that paints them.
    bar.let_GradOrientation(Gradvertical);
    const host::Image img = host::render(bar);
    // 36 rows for 512 units: a band is a seventh of a row, and a row shows the last band that
    // reaches across a rounded pixel edge into it: band 3 (units 6 to 8) at the top, band 252
    // (units 504 to 506) at the bottom.
    EXPECT_EQ(hex(pixelAtUnit(img, 0, true)), hex(rgbPixel(4, 4, 4)));
    EXPECT_EQ(hex(pixelAtUnit(img, 511, true)), hex(rgbPixel(253, 253, 253)));
    int32_t ox, oy;
    bar.ProgressPic->clientOrigin(ox, oy);
    const host::PixelRect client = bar.ProgressPic->clientPixelRect();
    // Zero works as the start because the top row is already 4. The colours are grey, so the low
    // byte stands for all three channels; each row is about 14 units, or 7 bands, further on,
    // which makes a strict increase certain.
    uint32_t previous = 0;
    for (int32_t y = 0; y < client.height(); ++y) {
        const uint32_t row = img.pixel(ox + client.width() - 1, oy + y);
        EXPECT_EQ(hex(img.pixel(ox, oy + y)), hex(row)) << "one colour across, row " << y;
        EXPECT_GT(row & 0xFF, previous & 0xFF) << "brighter downwards, row " << y;
        previous = row;
    }
    // Only the coordinate along the gradient advances; the other one stays at 0.
    EXPECT_EQ(bar.state().BandY, 1026);
    EXPECT_EQ(bar.state().BandX, 0);
}

TEST_F(GradientTest, ColoursAreSplitIntoChannelsAfterTranslation) {
    place();
    // Any nonzero value will do here: at 0 the repaint would draw nothing.
    bar.let_value(1);
    // A system colour has to be translated before it has channels. The result has an empty top
    // byte, so shifting by 16 leaves blue alone.
    const uint32_t face = host::translateColor(0x8000000F);
    const struct {
        uint32_t colour;
        int32_t red, green, blue;
    } cases[] = {
        {host::RGB(128, 0, 128), 128, 0, 128},
        {host::RGB(0, 1, 0), 0, 1, 0},
        {0xFFFFFF, 255, 255, 255},
        {0x8000000F, static_cast<int32_t>(face & 0xFF), static_cast<int32_t>((face >> 8) & 0xFF),
         static_cast<int32_t>(face >> 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.colour));
        bar.BegColorShape->setFillColor(c.colour);
        // With equal ends each step is 0, so the last band still has the starting colour and shows
        // that the channels were put back together correctly.
        bar.EndColorShape->setFillColor(c.colour);
        bar.RedrawGradient();
        const State& s = bar.state();
        EXPECT_EQ(s.BegRed, c.red);
        EXPECT_EQ(s.BegGreen, c.green);
        EXPECT_EQ(s.BegBlue, c.blue);
        EXPECT_EQ(s.EndRed, c.red);
        EXPECT_EQ(s.EndBlue, c.blue);
        // ColorIn keeps the colour as it was given, before translation, so a system colour still
        // has its high bit here.
        EXPECT_EQ(s.ColorIn, static_cast<int32_t>(c.colour));
        EXPECT_EQ(s.StepRed, 0);
        EXPECT_EQ(hex(static_cast<uint32_t>(s.BandColor)),
                  hex(host::RGB(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                                static_cast<uint8_t>(c.blue))));
    }
}

TEST_F(GradientTest, StepsAreSinglesAndRunningValuesGoOnPastTheEndColour) {
    place();
    bar.let_value(1);
    paint({100, 255, 200}, {150, 0, 0});
    const State& s = bar.state();
    EXPECT_EQ(s.StepRed, static_cast<float>(50.0 / 255));
    EXPECT_EQ(s.StepGreen, -1.0f);
    EXPECT_EQ(s.StepBlue, static_cast<float>(-200.0 / 255));
    // Falling channels are held at 0 once they get there; the rising one runs on.
    float red = 100;
    // Repeats the painter's own additions in single precision. Multiplying the step by 513 could
    // round differently and fail the exact comparison.
    for (int i = 0; i < 513; ++i) red = red + static_cast<float>(50.0 / 255);
    EXPECT_EQ(s.CurRed, red);
    EXPECT_EQ(s.CurGreen, 0);
    EXPECT_EQ(s.CurBlue, 0);
    // The loop counter ends one past the last band, 512.
    EXPECT_EQ(s.BandNo, 513);
}

TEST_F(GradientTest, NothingIsDrawnWhileTheShownValueIsZero) {
    place();  // a new control: lValue 0
    host::resetGdiCounters();
    paint({0, 0, 0}, {255, 255, 255});
    EXPECT_EQ(host::gdiCounters().fills, 0u);
    EXPECT_EQ(bar.ProgressPic->persistentImage(), nullptr) << "the bare picture stays";

    bar.let_value(40);
    paint({0, 0, 0}, {255, 255, 255});
    // A copy, since the picture's own image could be painted over by the steps that follow.
    const host::Image before = *bar.ProgressPic->persistentImage();
    bar.let_value(0);
    host::resetGdiCounters();
    paint({255, 0, 0}, {0, 0, 255});
    EXPECT_EQ(host::gdiCounters().fills, 0u);
    const host::Image& after = *bar.ProgressPic->persistentImage();
    EXPECT_EQ(hex(after.pixel(0, 0)), hex(before.pixel(0, 0))) << "the previous drawing stays";
    EXPECT_EQ(hex(after.pixel(200, 20)), hex(before.pixel(200, 20)));
}

// The start test 255 / lMax * lValue fails for lMax 0; the failure is ignored and the bands are
// drawn. An orientation other than 0 and 1 runs the loop and draws nothing.
TEST_F(GradientTest, ErrorsInTheBandLoopAreIgnoredAndOtherOrientationsDrawNothing) {
    place();
    // Written straight into the state, so no property setter runs between the change and the
    // repaint.
    bar.mutableState().lMax = 0;
    bar.mutableState().lValue = 5;
    host::resetGdiCounters();
    // errorNumberOf gives 0 when nothing was raised, so the failed division does not reach the
    // caller.
    EXPECT_EQ(errorNumberOf([&] { paint({0, 0, 0}, {0, 0, 255}); }), 0);
    EXPECT_EQ(host::gdiCounters().fills, 513u);

    bar.mutableState().lMax = 100;
    bar.mutableState().iGradOrientation = 2;
    host::resetGdiCounters();
    paint({0, 0, 0}, {0, 0, 255});
    EXPECT_EQ(host::gdiCounters().fills, 0u);
    EXPECT_EQ(bar.state().BandNo, 513);
    EXPECT_EQ(bar.state().BandX, 0);
    EXPECT_EQ(bar.state().BandY, 0);
    // The colours are still computed when nothing is drawn: blue rises by 1 a band and is held at
    // 255, which is 0xFF0000 with blue in the high byte.
    EXPECT_EQ(hex(static_cast<uint32_t>(bar.state().BandColor)), hex(0xFF0000));
}

TEST_F(GradientTest, GradOrientationRepaintsOnlyForAnotherOrientation) {
    place();
    bar.let_value(50);
    site.changes.clear();
    host::resetGdiCounters();
    // The bar already has this orientation, so nothing is painted, yet the container is still
    // notified.
    bar.let_GradOrientation(GradHorizontal);
    EXPECT_EQ(host::gdiCounters().fills, 0u);
    EXPECT_EQ(site.changes, std::vector<std::string>{"GradOrientation"});
    bar.let_GradOrientation(Gradvertical);
    EXPECT_EQ(host::gdiCounters().fills, 513u);
    EXPECT_EQ(bar.state().iGradOrientation, Gradvertical);
    EXPECT_EQ(bar.state().BandY, 1026) << "painted with the new orientation";
    bar.let_GradOrientation(5);  // repaints, draws nothing
    // The counter was not reset after the vertical repaint, so an unchanged 513 means that
    // orientation 5 added no fills.
    EXPECT_EQ(host::gdiCounters().fills, 513u);
    EXPECT_EQ(bar.get_GradOrientation(), 5);

    site.changes.clear();
    // 70000 does not fit in 16 bits. The refusal comes before anything is stored, so the property,
    // its copy in the state and the notifications all stay as they were.
    EXPECT_EQ(errorNumberOf([&] { bar.let_GradOrientation(70000); }), host::err::Overflow);
    EXPECT_EQ(bar.get_GradOrientation(), 5);
    EXPECT_EQ(bar.state().iGradOrientation, 5);
    EXPECT_TRUE(site.changes.empty());
}

// The gradient is painted once up front and nothing it depends on changes afterwards, so moving
// the cover is enough. A value change does repaint when the drawing is out of date, as the next
// test shows.
TEST_F(GradientTest, ValueChangesNeverRepaint) {
    place();
    bar.let_value(50);
    paint({0, 0, 0}, {255, 255, 255});
    for (int32_t style : {StaticStyle, DynamicStyle}) {
        SCOPED_TRACE(style);
        bar.let_ProgressStyle(style);
        // Reset after the style is set, so painting done by the style change itself is not
        // counted.
        host::resetGdiCounters();
        for (int16_t v : {10, 90, 0, 100}) bar.let_value(v);
        bar.let_Max(200);
        bar.let_Direction(Invert);
        bar.let_PrBarOrientation(PrBarVertical);
        // Direction, orientation and maximum are put back so the second style starts from the same
        // setup.
        bar.let_Direction(Standard);
        bar.let_PrBarOrientation(PrBarHorizontal);
        bar.let_Max(100);
        EXPECT_EQ(host::gdiCounters().fills, 0u);
    }
}

// The check a value change makes against the record compared in full, after each of a row of
// changes made between two values: one that repaints, one the record ignores (a size still
// below the frame, a density and back), one that keeps what shows.
TEST_F(GradientTest, AValueChangeFindsTheGradientCurrentExactlyWhenTheFullRecordDoes) {
    // The rows run in order on one bar and build on each other: a row's effect depends on the
    // size, colours and density left by those before it.
    const struct {
        const char* what;
        std::function<void(Prg&, host::BasicSite&)> change;
    } changes[] = {
        {"nothing", [](Prg&, host::BasicSite&) {}},
        {"another begin colour", [](Prg& b, host::BasicSite&) { b.let_BeginColor(0x0000FF); }},
        {"a colour painted, then the one before it set back without painting",
         [](Prg& b, host::BasicSite&) {
             // The shape ends up with the colour of the row before, but the drawing was made with
             // 0x123456. Comparing with anything older than the last painting would wrongly find
             // it current.
             b.let_BeginColor(0x123456);
             b.BegColorShape->setFillColor(0x0000FF);
         }},
        {"an end colour set while showing nothing",
         [](Prg& b, host::BasicSite&) {
             // At value 0 nothing is drawn, so the new end colour has to wait for the next value
             // that shows the bar.
             b.let_value(0);
             b.EndColorShape->setFillColor(0x00FF00);
         }},
        {"a resize", [](Prg& b, host::BasicSite&) { b.setExtent(5000, 900); }},
        {"a resize to the same size", [](Prg& b, host::BasicSite&) { b.setExtent(5000, 900); }},
        {"the orientation copy alone",
         [](Prg& b, host::BasicSite&) { b.mutableState().iGradOrientation = Gradvertical; }},
        {"the picture's edge", [](Prg& b, host::BasicSite&) { b.let_BorderStyle(NonBorder); }},
        {"another density",
         [](Prg&, host::BasicSite& s) {
             // The density changes in the site, with no call on the bar that could mark the
             // drawing as out of date.
             s.screenMetrics().twipsPerPixelX = s.screenMetrics().twipsPerPixelY = 12;
         }},
        {"the density back",
         [](Prg&, host::BasicSite& s) {
             s.screenMetrics().twipsPerPixelX = s.screenMetrics().twipsPerPixelY = 15;
         }},
        {"a size inside the frame", [](Prg& b, host::BasicSite&) { b.setExtent(150, 150); }},
        {"another size inside the frame", [](Prg& b, host::BasicSite&) { b.setExtent(170, 160); }},
        {"a colour painted by reading it", [](Prg& b, host::BasicSite&) { b.get_EndColor(); }},
        {"a full size again", [](Prg& b, host::BasicSite&) { b.setExtent(4215, 780); }},
    };
    place();
    bar.let_value(50);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change(bar, site);
        // Taken before the value change, which may repaint and so alter the answer.
        const bool plain = bar.gradientCurrentPlain();
        EXPECT_EQ(bar.gradientCurrent(), plain);
        EXPECT_EQ(bar.gradientCurrent(), plain) << "asked again";
        host::resetGdiCounters();
        // From the second row on this sets the value the bar usually has already, and the check
        // still has to run. Fills must be absent exactly when the full record said the drawing was
        // current, and afterwards both checks must agree that it is.
        bar.let_value(60);
        EXPECT_EQ(host::gdiCounters().fills == 0, plain);
        EXPECT_TRUE(bar.gradientCurrentPlain());
        EXPECT_TRUE(bar.gradientCurrent());
    }
}

}  // namespace
}  // namespace prg
