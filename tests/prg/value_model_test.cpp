/*
 * Checks how a bar's value, range and style setters turn an assignment into stored state, percent
 * text, cover position and change notifications. Most tests place a bar, put it in a known state
 * through the setters, clear the site's list of changes, then make the assignment under test and
 * read back the getters, the inner state, the child controls and that list. Refused assignments
 * must leave these as they were. The caption test instead compares a long-used bar with a newly
 * built one after each step, since reused text measurements must not alter the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dispatch.hpp"
#include "prg_fixture.hpp"

namespace prg {
namespace {

using testing::errorNumberOf;
using testing::PrgTest;

// 101 is one past the maximum of 100 that place() leaves. The old value, text and cover position
// must survive together, so the refusal has to come before any of them is touched.
TEST_F(PrgTest, ValueAboveMaxIsIgnoredWithoutANotification) {
    place();
    bar.let_value(50);
    const float cover = bar.ProgLbl->Left();
    site.changes.clear();
    bar.let_value(101);
    EXPECT_EQ(bar.get_value(), 50);
    EXPECT_EQ(bar.CaptionLbl->Caption(), " 50%");
    EXPECT_EQ(bar.ProgLbl->Left(), cover);
    EXPECT_TRUE(site.changes.empty());
}

// -5 becomes 0 before it is stored, shown and notified, so the property and the inner state agree
// and one "Value" goes out.
TEST_F(PrgTest, NegativeValueIsAssignedAsZeroWithOneNotification) {
    place();
    bar.let_value(70);
    site.changes.clear();
    bar.let_value(-5);
    EXPECT_EQ(bar.get_value(), 0);
    EXPECT_EQ(bar.state().lValue, 0);
    EXPECT_EQ(bar.CaptionLbl->Caption(), " 0%");
    EXPECT_EQ(notified("Value"), 1);
    EXPECT_EQ(bar.ProgLbl->Left(), 0) << "rendered for 0";
}

// The text is the value divided by a hundredth of the maximum, rounded down in floating point. For
// 7 of 7 the quotient 7 / 0.07 comes out just under 100, hence " 99%"; 7 of 14 falls just under 50
// in the same way. An exact integer formula would give other texts.
TEST_F(PrgTest, PercentTextRoundsTheFloatingPointShareDown) {
    place();
    const struct {
        int16_t max, value;
        const char* text;
    } cases[] = {
        {7, 7, " 99%"},    {14, 7, " 49%"},         {3, 1, " 33%"},
        {100, 50, " 50%"}, {100, 0, " 0%"},         {100, 100, " 100%"},
        {1, 1, " 100%"},   {32767, 32767, " 100%"}, {1000, 999, " 99%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.max));
        // The value goes back to 0 first because a maximum below the current value is ignored:
        // after 100 of 100, setting Max to 1 would have no effect.
        bar.let_value(0);
        bar.let_Max(c.max);
        bar.let_value(c.value);
        EXPECT_EQ(bar.CaptionLbl->Caption(), c.text);
    }
}

// The hundredth of the maximum is kept between value changes: after each new maximum, whether
// set through Max or stored as a load stores it, every value's caption is the text worked out
// with the hundredth computed afresh.
TEST_F(PrgTest, PercentTextWithTheKeptHundredthIsThePlainText) {
    place();
    const struct {
        int16_t max;
        bool stored;  // written into the state as a load writes it, not through Max
        int16_t step;
        const char* last;  // the text at the maximum itself
    } cases[] = {
        {100, false, 1, " 100%"},  {7, false, 1, " 99%"},      {14, true, 1, " 99%"},
        {7, true, 1, " 99%"},      {3, false, 1, " 100%"},     {0, true, 1, " 0%"},
        {1000, true, 1, " 100%"},  {32767, false, 7, " 100%"}, {1, false, 1, " 100%"},
        {1000, false, 1, " 100%"}, {999, true, 1, " 100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + (c.stored ? " stored" : " set"));
        bar.let_value(0);
        // A stored maximum bypasses let_Max, so the kept hundredth has to follow lMax itself. If
        // the one for 14 were still used after 7 is stored, the value 7 would read " 49%" instead
        // of " 99%". Storing is also the way to reach a maximum of 0, which let_Max raises to 1.
        if (c.stored)
            bar.mutableState().lMax = c.max;
        else
            bar.let_Max(c.max);
        // The step is shortened when it would jump past the maximum, so the last value tested is
        // the maximum itself. At the maximum a full step is added to end the loop; v is 32 bits
        // wide so that going past 32767 does not wrap.
        for (int32_t v = 0; v <= c.max; v += v + c.step > c.max && v < c.max ? c.max - v : c.step) {
            bar.let_value(static_cast<int16_t>(v));
            ASSERT_EQ(bar.CaptionLbl->Caption(), bar.PercentTextPlain(v)) << v;
        }
        EXPECT_EQ(bar.CaptionLbl->Caption(), c.last);
    }
}

// Captions that come back are sized from what the caption label measured before; after each
// step the caption has the size and place a bar given only the final state has.
TEST(PrgCaptionTest, CaptionThatComesBackIsSizedAndCentredAsInAFreshBar) {
    // Zero in points or twipsPerPixel means no change: {20, 0, 12} alters the density and leaves
    // the font alone.
    struct Step {
        int16_t value;
        double points = 0;        // a new font size first, on the bar's own font object
        float twipsPerPixel = 0;  // a new screen density first
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The second case shows five different texts before 1, 22 and 100 return. The last two bring
    // back a text after the font or density changed, when a size measured earlier no longer fits.
    const Case cases[] = {
        {"to and fro", {{20}, {80}, {20}, {80}, {20}}},
        {"more texts than are kept", {{1}, {22}, {100}, {7}, {55}, {1}, {22}, {100}}},
        {"same text, larger font", {{20}, {80}, {20, 14}, {80}, {20}}},
        {"same text, another density", {{20}, {80}, {20, 0, 12}, {80}, {20}}},
    };
    for (const Case& c : cases) {
        host::BasicSite site;
        Prg bar{site};
        bar.initialize();
        bar.initNew();
        bar.setExtent(4215, 780);
        // Font size and density carry over from step to step, so the fresh bar can be given what
        // is in force even when the current step changes neither. The 15 must match the density a
        // new site starts with, because the bar's own site is not set until a step asks for it.
        double points = 0;
        float tpp = 15;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.points) bar.get_Font()->setSize(points = step.points);
            if (step.twipsPerPixel)
                site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = tpp =
                    step.twipsPerPixel;
            bar.let_value(step.value);

            // A new site and bar for each step have no earlier captions to draw on; the density is
            // set before the bar is built.
            host::BasicSite freshSite;
            freshSite.screenMetrics().twipsPerPixelX = freshSite.screenMetrics().twipsPerPixelY =
                tpp;
            Prg fresh{freshSite};
            fresh.initialize();
            fresh.initNew();
            fresh.setExtent(4215, 780);
            if (points) fresh.get_Font()->setSize(points);
            fresh.let_value(step.value);
            const host::Label &got = *bar.CaptionLbl, &want = *fresh.CaptionLbl;
            const std::string where = std::string(c.name) + ", step " + std::to_string(i);
            ASSERT_EQ(got.Caption(), want.Caption()) << where;
            EXPECT_EQ(got.Width(), want.Width()) << where;
            EXPECT_EQ(got.Height(), want.Height()) << where;
            EXPECT_EQ(got.Left(), want.Left()) << where;
            EXPECT_EQ(got.Top(), want.Top()) << where;
        }
    }
}

// With Min at 10, a value of 5 is kept by the property but not shown. The static style shows 0
// with the text "0%", without the leading space of the usual text; the dynamic style hides the
// picture and leaves the last shown value and text standing.
TEST_F(PrgTest, BelowTheMinimumStaticShowsAnEmptyBarAndOtherStylesHideIt) {
    place();
    bar.let_Min(10);
    bar.let_value(5);
    EXPECT_EQ(bar.get_value(), 5);
    EXPECT_EQ(bar.state().lValue, 0);
    EXPECT_EQ(bar.CaptionLbl->Caption(), "0%");
    EXPECT_TRUE(bar.ProgressPic->Visible());
    EXPECT_TRUE(bar.Back3DOut->Visible());
    EXPECT_TRUE(bar.ProgLbl->Visible()) << "shown again by the renderer";
    EXPECT_EQ(bar.ProgLbl->Left(), 0) << "covering the whole picture";

    const struct {
        int32_t borderStyle;
        bool frameShown;  // the border style re-applied at the end of the render decides
    } styles[] = {{BorderRaised3D, true}, {SingleSunken, false}};
    for (const auto& s : styles) {
        SCOPED_TRACE(s.borderStyle);
        bar.let_ProgressStyle(DynamicStyle);
        bar.let_BorderStyle(s.borderStyle);
        // 50 gives the hidden bar a known last value, so the checks after 5 can tell "left alone"
        // from "set to 0".
        bar.let_value(50);
        bar.let_value(5);
        EXPECT_EQ(bar.get_value(), 5);
        EXPECT_EQ(bar.state().lValue, 50) << "the value shown stays";
        EXPECT_EQ(bar.CaptionLbl->Caption(), " 50%") << "the old text stays";
        EXPECT_FALSE(bar.ProgressPic->Visible());
        EXPECT_EQ(bar.Back3DOut->Visible(), s.frameShown);
    }
}

TEST_F(PrgTest, MaxIsAtLeastOneAndShowsTheValueEvenBelowTheMinimum) {
    place();
    bar.let_value(0);
    site.changes.clear();
    // The value is 0 here, so the maximum is not ignored for lying below it, and 0 is raised to 1.
    bar.let_Max(0);
    EXPECT_EQ(bar.get_Max(), 1);
    EXPECT_EQ(bar.state().lMax, 1);
    EXPECT_EQ(bar.CaptionLbl->Caption(), " 0%");
    EXPECT_EQ(notified("Max"), 1);

    bar.let_Max(100);
    bar.let_value(20);
    bar.let_Min(10);
    bar.let_value(5);  // below the minimum: "0%", nothing shown
    // Setting Max shows the value without regard to Min: 5 of 50 gives " 10%", the shown value
    // goes from 0 to 5, and the cover moves to 512 / 50 * 5 = 51.2.
    bar.let_Max(50);
    EXPECT_EQ(bar.CaptionLbl->Caption(), " 10%");
    EXPECT_EQ(bar.state().lValue, 5);
    EXPECT_EQ(bar.ProgLbl->Left(), host::csng(512.0 / 50 * 5));
}

TEST_F(PrgTest, RangeAssignmentsOutsideTheRulesAreIgnored) {
    place();
    bar.let_value(40);
    site.changes.clear();
    bar.let_Max(39);   // below value
    bar.let_Min(41);   // above value
    bar.let_Min(101);  // above Max
    EXPECT_EQ(bar.get_Max(), 100);
    EXPECT_EQ(bar.get_Min(), 0);
    EXPECT_TRUE(site.changes.empty());
    bar.let_Min(-7);  // may be negative
    EXPECT_EQ(bar.get_Min(), -7);
    EXPECT_EQ(bar.state().lMin, -7);
    // The limits are inclusive: 41 was refused against a value of 40, while 40 itself is accepted.
    bar.let_Min(40);  // equal to value
    EXPECT_EQ(bar.get_Min(), 40);
    EXPECT_EQ(site.changes, (std::vector<std::string>{"Min", "Min"}));
}

TEST_F(PrgTest, EnumerationSettersStoreAnySixteenBitValue) {
    place();
    bar.let_value(50);
    bar.let_Direction(5);  // acts as Invert
    EXPECT_EQ(bar.get_Direction(), 5);
    // Half of the 512 units, negated, less the 5 units that the inverted cover is set off by:
    // -261.
    EXPECT_EQ(bar.ProgLbl->Left(), -256 - 5);
    site.changes.clear();

    // Outside 16 bits each setter refuses with overflow and keeps the style in force (a kept
    // 70000 would be saved and stop every later load); nothing is notified.
    EXPECT_EQ(errorNumberOf([&] { bar.let_Direction(70000); }), host::err::Overflow);
    EXPECT_EQ(bar.get_Direction(), 5);
    EXPECT_EQ(bar.state().iDirection, 5);
    EXPECT_EQ(bar.ProgLbl->Left(), -261);
    EXPECT_EQ(errorNumberOf([&] { bar.let_PrBarOrientation(-40000); }), host::err::Overflow);
    EXPECT_EQ(bar.get_PrBarOrientation(), PrBarHorizontal);
    EXPECT_EQ(bar.state().iPrBarOrientation, PrBarHorizontal);
    // 32768 is the first number past the 16-bit range.
    EXPECT_EQ(errorNumberOf([&] { bar.let_ProgressStyle(32768); }), host::err::Overflow);
    EXPECT_EQ(bar.get_ProgressStyle(), StaticStyle);
    EXPECT_TRUE(site.changes.empty());
    // A new render shows which direction is in force: Invert puts the cover at -107.4, where
    // Standard would put it at 102.4.
    bar.let_value(20);
    EXPECT_EQ(bar.ProgLbl->Left(), host::csng(5.12 * -20 - 5)) << "still Invert";
}

TEST_F(PrgTest, SixteenBitPropertiesRefuseLargerNumbersThroughDispatch) {
    place();
    for (const char* name : {"value", "Min", "Max"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorNumberOf([&] { host::letProperty(bar, name, int32_t{40000}); }),
                  host::err::Overflow);
    }
    // 50 and 100 are what place() leaves, as nothing has been assigned successfully yet.
    EXPECT_EQ(bar.get_value(), 50);
    EXPECT_EQ(bar.get_Max(), 100);
    // "Value" reaches the property too, and late-bound values are converted as the run-time
    // converts them (halves to even).
    host::letProperty(bar, "Value", 30.5);
    EXPECT_EQ(host::getProperty(bar, "value").toLong(), 30);
    EXPECT_EQ(site.changes, (std::vector<std::string>{"Value", "BorderStyle"}))
        << "the refused numbers notified nothing";
}

TEST_F(PrgTest, ChangesOfStyleOrientationDirectionAndMaxResetTheBarFirst) {
    place();
    bar.let_ProgressStyle(DynamicStyle);
    bar.let_value(50);
    // Half of 4215 is 2107.5, less 170 for the frame: 1937.5. The bar must be short here for a
    // return to full length to be visible.
    ASSERT_EQ(bar.ProgressPic->Width(), 1937.5);
    using Setter = void (*)(Prg&);
    const struct {
        const char* what;
        Setter set;
        const char* notification;
    } cases[] = {
        {"PrBarOrientation 2", [](Prg& p) { p.let_PrBarOrientation(2); }, "PrBarOrientation"},
        {"Direction 2", [](Prg& p) { p.let_Direction(2); }, "Direction"},
        {"Max", [](Prg& p) { p.let_Max(100); }, "Max"},
        {"ProgressStyle 2", [](Prg& p) { p.let_ProgressStyle(2); }, "ProgressStyle"},
    };
    // The style is not restored between cases, so the one that changes ProgressStyle has to stay
    // last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bar.let_PrBarOrientation(PrBarHorizontal);
        bar.let_Direction(Standard);
        bar.let_value(50);
        bar.ProgressPic->setVisible(false);
        // This goes behind the setter and after the value is rendered. With an orientation the
        // renderers do not size for, the full length seen below can come only from the reset;
        // otherwise the render that follows would shorten the bar again.
        bar.mutableState().iPrBarOrientation = 2;  // the renderers now change no geometry
        site.changes.clear();
        c.set(bar);
        EXPECT_EQ(bar.ProgressPic->Width(), 4035) << "back at full length";
        EXPECT_EQ(bar.Back3DOut->Width(), 4145);
        EXPECT_TRUE(bar.ProgressPic->Visible());
        EXPECT_EQ(notified(c.notification), 1);
        EXPECT_EQ(notified("BorderStyle"), 1) << "the render re-applied the border style";
    }
}

}  // namespace
}  // namespace prg
