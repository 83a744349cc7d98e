/*
 * Checks how a control's position and size in its parent's units become twips and then screen
 * pixels, and back again. A shared fixture builds a box inside a bare control and an inner box
 * inside that; tests change the box's scale, border or size, or the site's twips per pixel, then
 * read the inner box or the box's own axes. Pixel results use 15 twips per pixel unless a test
 * writes other screen metrics. The last tests cover refused values, partial moves and Resize
 * events raised from within a Resize.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/controls/picture_box.hpp"
#include "host/error.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using testing::BareControl;

class ScaleTest : public ::testing::Test {
  protected:
    // The order of these members matters: uc is built on site, and box and inner are references
    // obtained through uc, so each needs the one above it to exist first.
    BasicSite site;
    BareControl uc{site};
    PictureBox& box = uc.add<PictureBox>("Box");
    PictureBox& inner = box.add<PictureBox>("Inner");
    void SetUp() override {
        uc.setExtent(3000, 1500);
        // With no border the client area starts at the box's outer edge, so the expected pixels
        // below need no border allowance.
        box.setBorderStyle(0);
        inner.setBorderStyle(0);
        box.Move(150, 300, 1500, 750);  // 10,20 px; 100 x 50 px
    }
};

TEST_F(ScaleTest, TwipsByDefaultAndPixelsFromScreenMetrics) {
    EXPECT_FALSE(box.hasUserScale());
    EXPECT_FLOAT_EQ(box.ScaleWidth(), 1500);
    EXPECT_FLOAT_EQ(box.ScaleHeight(), 750);
    inner.Move(30, 45, 300, 150);
    // The box starts at 10,20 px; 30 and 45 twips add 2 and 3 px, and 300 x 150 twips is 20 x 10
    // px.
    EXPECT_EQ(inner.absolutePixelRect(), (PixelRect{12, 23, 32, 33}));
    // At 12 twips per pixel (120 DPI) the same twips are more pixels.
    site.screenMetrics().twipsPerPixelX = 12;
    site.screenMetrics().twipsPerPixelY = 12;
    // The edges are rounded rather than the size, and halves go up: 150 / 12 = 12.5 gives 13, and
    // the right edge (150 + 1500) / 12 = 137.5 gives 138.
    EXPECT_EQ(box.absolutePixelRect(), (PixelRect{13, 25, 138, 88}));
}

TEST_F(ScaleTest, UserScaleMapsBothWays) {
    box.setScaleWidth(100);
    box.setScaleHeight(100);
    inner.Move(50, 25, 10, 50);  // half way across, a quarter down
    EXPECT_DOUBLE_EQ(inner.leftTwips(), 750);
    EXPECT_DOUBLE_EQ(inner.topTwips(), 187.5);
    // Top is 300 + 187.5 = 487.5 twips, or 32.5 px, rounded to 33; the height of 50 units is 375
    // twips, so the bottom is 57.5 px, rounded to 58.
    EXPECT_EQ(inner.absolutePixelRect(), (PixelRect{60, 33, 70, 58}));
    EXPECT_FLOAT_EQ(inner.Left(), 50);
    EXPECT_FLOAT_EQ(inner.Width(), 10);
    // ScaleLeft shifts the origin: the same place now reads 40.
    box.setScaleLeft(10);
    // The child lies 50 units into the box, and the left edge now counts as 10, so it reads 10 +
    // 50 = 60.
    EXPECT_FLOAT_EQ(inner.Left(), 60);
}

TEST_F(ScaleTest, SettingOneExtentKeepsTheOtherAxisNumbers) {
    inner.Move(0, 300, 100, 150);
    box.setScaleWidth(100);
    EXPECT_FLOAT_EQ(box.ScaleHeight(), 750);  // still twips-sized numbers on the other axis
    EXPECT_FLOAT_EQ(inner.Top(), 300);
}

TEST_F(ScaleTest, ScaleChangeKeepsChildPhysicalPlace) {
    inner.Move(300, 150, 600, 300);
    const PixelRect before = inner.absolutePixelRect();
    box.setScaleWidth(512);
    box.setScaleHeight(512);
    EXPECT_EQ(inner.absolutePixelRect(), before);
    // The child stays at 300 of the box's 1500 twips, which is 102.4 of 512 units; only the number
    // read back changes.
    EXPECT_FLOAT_EQ(inner.Left(), 300.0f * 512 / 1500);
    EXPECT_FLOAT_EQ(inner.Height(), 300.0f * 512 / 750);
}

TEST_F(ScaleTest, ResizeKeepsUserScaleExtents) {
    box.setScaleWidth(100);
    box.setScaleHeight(100);
    box.setWidth(3000);
    EXPECT_FLOAT_EQ(box.ScaleWidth(), 100);
    EXPECT_FLOAT_EQ(box.ScaleHeight(), 100);
    inner.setLeft(50);
    // The 100 units now span 3000 twips, so 50 units is 1500 twips, where it was 750 before the
    // resize.
    EXPECT_DOUBLE_EQ(inner.leftTwips(), 1500);
}

TEST_F(ScaleTest, AssignmentsRoundToSingleAndReadBackExactly) {
    box.setScaleWidth(512);
    box.setScaleHeight(512);
    const double values[] = {0.1, 1.0 / 3, 170.333333333, 4035, 28800, -5.5, 1e-7, 123456.789};
    for (double v : values) {
        SCOPED_TRACE(v);
        inner.setLeft(v);
        // Exact equality is meant: mapping to twips and back must not lose a bit of the Single,
        // even for 1e-7 or a third.
        EXPECT_EQ(inner.Left(), static_cast<float>(v));
        inner.setTop(v);
        EXPECT_EQ(inner.Top(), static_cast<float>(v));
        // Every form of placing rounds to Single before mapping: the same twips whichever is used.
        const auto s = static_cast<double>(static_cast<float>(v));
        inner.Move(s, s);
        const double x = inner.leftTwips(), y = inner.topTwips();
        inner.Move(v, v);
        EXPECT_EQ(inner.leftTwips(), x);
        EXPECT_EQ(inner.topTwips(), y);
        // With one argument only the left edge is placed, so the top needs its own assignment
        // below.
        inner.Move(v);
        EXPECT_EQ(inner.leftTwips(), x);
        inner.setTop(v);
        EXPECT_EQ(inner.topTwips(), y);
        // The list holds -5.5, which is a valid position but is refused as a size.
        if (v >= 0) {
            inner.setWidth(v);
            EXPECT_EQ(inner.Width(), static_cast<float>(v));
            inner.setHeight(v);
            EXPECT_EQ(inner.Height(), static_cast<float>(v));
        }
    }
}

TEST_F(ScaleTest, BorderTakesTwoPixelsFromClientArea) {
    box.setBorderStyle(1);
    // Two pixels go on each side, four per axis: 1500 - 60 = 1440 twips wide and 750 - 60 = 690
    // high.
    EXPECT_FLOAT_EQ(box.ScaleWidth(), 1500 - 4 * 15);
    EXPECT_FLOAT_EQ(box.ScaleHeight(), 750 - 4 * 15);
    inner.Move(0, 0, 150, 150);
    EXPECT_EQ(inner.absolutePixelRect(), (PixelRect{12, 22, 22, 32}));
    box.setScaleWidth(100);
    inner.setLeft(100);  // the far edge of the client area, inside the right border
    // The client area starts at 12 px and is 96 px wide, so its far edge is at 108.
    EXPECT_EQ(inner.absolutePixelRect().x0, 10 + 100 - 2);
}

// The mappings keep the edge across a resize; after any change they must equal the mappings
// worked out from scratch, in every number they report.
TEST_F(ScaleTest, KeptMappingsEqualThoseWorkedOutAfresh) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // This writes the site's metrics and calls nothing on the box, so the next reading of the
    // box's axes has to notice the new density by itself.
    auto density = [&](float x, float y) {
        site.screenMetrics().twipsPerPixelX = x;
        site.screenMetrics().twipsPerPixelY = y;
    };
    // The steps build on one another, so their order is part of the test: a width of 45 twips is 3
    // px against 4 px of border, and the first width change in a user scale after "no height" runs
    // while the height is still 0.
    const Step steps[] = {
        {"border on", [&] { box.setBorderStyle(1); }},
        {"wider", [&] { box.setWidth(1815); }},
        {"narrower than its edges", [&] { box.setWidth(45); }},
        {"120 dpi", [&] { density(12, 12); }},
        {"resized at 120 dpi", [&] { box.Move(150, 300, 1234.5, 777); }},
        {"border off", [&] { box.setBorderStyle(0); }},
        {"resized without border", [&] { box.setHeight(900); }},
        {"border on again", [&] { box.setBorderStyle(1); }},
        {"a density between pixels", [&] { density(6.25f, 9); }},
        {"only the vertical density", [&] { density(6.25f, 15); }},
        {"user scale", [&] { box.setScaleWidth(100); }},
        {"resized in a user scale", [&] { box.setWidth(3000); }},
        {"scale moved", [&] { box.setScaleLeft(-7.5); }},
        {"back to 96 dpi, resized", [&] { density(15, 15), box.setHeight(60); }},
        {"no height", [&] { box.setHeight(0); }},
        // A width alone reworks only the width's mapping; anything else reworks both.
        {"wider alone in a user scale", [&] { box.setWidth(2345.5); }},
        {"narrower alone", [&] { box.setWidth(17); }},
        {"taller alone", [&] { box.setHeight(333); }},
        {"width and height between readings", [&] { box.setWidth(900), box.setHeight(410); }},
        {"a width read back as it was", [&] { box.setWidth(901), box.setWidth(900); }},
        {"the height's scale, then a width", [&] { box.setScaleHeight(7), box.setWidth(1000); }},
        {"a width, then the density", [&] { box.setWidth(1111), density(12, 12); }},
        {"a width at the new density", [&] { box.setWidth(1200); }},
        {"a width without a user scale",
         [&] {
             // By this step the box has a user scale on both axes, so a new control is needed to
             // try a width change without one.
             BareControl plain{site};
             PictureBox& fresh = plain.add<PictureBox>("Fresh");
             fresh.setWidth(640);
             // The result is dropped on purpose: reading the axis gives it a mapping at width 640
             // for the next width change to update.
             fresh.axisX();
             fresh.setWidth(480);
             EXPECT_EQ(fresh.axisX().reportedExtent(), fresh.plainAxisX().reportedExtent());
             EXPECT_EQ(fresh.axisY().reportedExtent(), fresh.plainAxisY().reportedExtent());
         }},
    };
    auto same = [](const ScaleAxis& kept, const ScaleAxis& fresh) {
        // The comparison is exact, with no tolerance, so an updated mapping must give the same
        // bits as a fresh one.
        EXPECT_EQ(kept.reportedExtent(), fresh.reportedExtent());
        EXPECT_EQ(kept.twipsPerUnit(), fresh.twipsPerUnit());
        EXPECT_EQ(kept.origin(), fresh.origin());
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        same(box.axisX(), box.plainAxisX());
        same(box.axisY(), box.plainAxisY());
    }
}

TEST_F(ScaleTest, NegativeSizesAndZeroExtentsAreRefused) {
    inner.Move(10, 20, 30, 40);
    // A call that returns normally fails the test, and so does a RuntimeError with another number;
    // any other exception escapes and fails it too.
    auto expect380 = [](auto&& f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    };
    expect380([&] { inner.setWidth(-1); });
    expect380([&] { inner.setHeight(-0.5); });
    expect380([&] { inner.Move(1, 2, 3, -4); });  // nothing of the move happens
    expect380([&] { box.setScaleWidth(0); });
    // Left and top still read 10 and 20, so the refused Move was checked as a whole before its
    // valid arguments took effect.
    EXPECT_FLOAT_EQ(inner.Left(), 10);
    EXPECT_FLOAT_EQ(inner.Top(), 20);
    EXPECT_FLOAT_EQ(inner.Width(), 30);
    EXPECT_FLOAT_EQ(inner.Height(), 40);
    EXPECT_FALSE(box.hasUserScale());
}

TEST_F(ScaleTest, MoveTakesOneToFourArguments) {
    inner.Move(10, 20, 30, 40);
    inner.Move(1);
    EXPECT_EQ(inner.Left(), 1);
    EXPECT_EQ(inner.Top(), 20);
    inner.Move(2, 3);
    EXPECT_EQ(inner.Top(), 3);
    EXPECT_EQ(inner.Width(), 30);
    inner.Move(4, 5, 6);
    EXPECT_EQ(inner.Width(), 6);
    EXPECT_EQ(inner.Height(), 40);
    inner.Move(7, 8, 9, 10);
    EXPECT_EQ(inner.Height(), 10);
}

TEST_F(ScaleTest, UserControlResizeIsRaisedOnSizeChangesAndNested) {
    const int before = uc.resizes;
    uc.setExtent(3000, 1500);  // same size: nothing to lay out
    EXPECT_EQ(uc.resizes, before);
    // A handler that enlarges the control gets a nested Resize inside its own.
    std::vector<float> seen;
    uc.onResize = [&] {
        seen.push_back(uc.Height());
        // The condition ends the recursion: the first call sees 300 and sets 600, the nested call
        // sees 600 and changes nothing.
        if (uc.Height() < 600) uc.setHeight(600);
    };
    uc.setExtent(3000, 300);
    EXPECT_EQ(seen, (std::vector<float>{300, 600}));
    EXPECT_FLOAT_EQ(uc.Height(), 600);
}

}  // namespace
}  // namespace host
