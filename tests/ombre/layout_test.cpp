#include <gtest/gtest.h>

#include "host/render/renderer.hpp"
#include "ombre_fixture.hpp"

namespace ombre {
namespace {

using testing::hex;
using testing::OmbreTest;
using testing::rgbPixel;

TEST_F(OmbreTest, HorizontalLayoutCoversTheControlAndPlacesTheCover) {
    place(3135, 375);
    EXPECT_EQ(bar.Picture1->Left(), 0);
    EXPECT_EQ(bar.Picture1->Top(), 0);
    EXPECT_EQ(bar.Picture1->Width(), 3135);
    EXPECT_EQ(bar.Picture1->Height(), 375);
    EXPECT_EQ(bar.Picture1->ScaleWidth(), 100);
    EXPECT_EQ(bar.Picture1->ScaleHeight(), 100);
    EXPECT_EQ(bar.Picture3->Left(), 50);
    EXPECT_EQ(bar.Picture3->Top(), 0);
    EXPECT_EQ(bar.get_Percent(), 50);
    EXPECT_FALSE(bar.state().CoverForced);
    // The cover reaches past the far edge and across the whole surface.
    EXPECT_GE(bar.Picture3->Left() + bar.Picture3->Width(), 100);
    EXPECT_GE(bar.Picture3->Height(), 100);
    EXPECT_EQ(bar.Label1->Width(), static_cast<float>(site.screen().widthTwips()));
    EXPECT_EQ(bar.Image1->Width(), 3135);  // the gradient surface's size, in the cover's twips
}

TEST_F(OmbreTest, RenderedBarShowsTheGradientUpToThePercentageAndBackColorAfter) {
    place(3135, 375);  // 209 x 25 pixels, cover at 50 of 100
    host::Image img = host::render(bar);
    const uint32_t back = rgbPixel(255, 255, 0);  // the design cover colour
    for (int x : {0, 50, 103}) EXPECT_NE(hex(img.pixel(x, 12)), hex(back)) << "gradient at " << x;
    for (int x : {105, 150, 208}) EXPECT_EQ(hex(img.pixel(x, 12)), hex(back)) << "cover at " << x;
}

TEST_F(OmbreTest, ShiftInsetsTheSurfaceAndTheBackPictureFillsTheControl) {
    place(3135, 375);
    bar.let_Shift(60);
    EXPECT_EQ(bar.Picture1->Left(), 60);
    EXPECT_EQ(bar.Picture1->Top(), 60);
    EXPECT_EQ(bar.Picture1->Width(), 3015);
    EXPECT_EQ(bar.Picture1->Height(), 255);
    EXPECT_EQ(bar.Image2->Left(), 0);
    EXPECT_EQ(bar.Image2->Width(), 3135);
    EXPECT_EQ(bar.Image2->Height(), 375);
    EXPECT_EQ(bar.Image1->Width(), 3015);
    EXPECT_EQ(bar.Image1->Height(), 255);
    EXPECT_EQ(bar.Picture3->Left(), 50);
    // The gradient surface is 201 pixels wide now.
    EXPECT_EQ(bar.Picture1->persistentImage()->width(), 201);
}

TEST_F(OmbreTest, ShiftAssignedAgainStillLaysOutAndNotifies) {
    place(3135, 375);
    bar.Picture3->setLeft(3);
    bar.let_Shift(0);
    EXPECT_EQ(site.changes, std::vector<std::string>{"Shift"});
    EXPECT_EQ(bar.Picture3->Left(), 50);
}

TEST_F(OmbreTest, OversizedShiftSkipsTheRefusedSizes) {
    place(3135, 375);
    bar.let_Shift(200);  // 375 - 400 < 0: the height is refused, the width is not
    EXPECT_EQ(bar.Picture1->Left(), 200);
    EXPECT_EQ(bar.Picture1->Top(), 200);
    EXPECT_EQ(bar.Picture1->Width(), 2735);
    EXPECT_EQ(bar.Picture1->Height(), 375) << "keeps the full height from the first move";
    bar.let_Shift(1073741824);  // 2 x Shift overflows: those steps are skipped
    EXPECT_EQ(bar.Picture1->Left(), 1073741824.0f);
    EXPECT_EQ(bar.Picture1->Width(), 3135);
    EXPECT_EQ(bar.get_Percent(), 50);
}

TEST_F(OmbreTest, TurningVerticalMovesTheCoverAlongTop) {
    place(3135, 375);
    bar.let_Value(30);
    bar.let_Orientation(0);
    EXPECT_EQ(bar.Picture3->Left(), 0);
    EXPECT_EQ(bar.Picture3->Top(), 30);
    EXPECT_EQ(bar.get_Percent(), 30);
    bar.let_Value(60);
    EXPECT_EQ(bar.Picture3->Top(), 60);
    // The gradient now runs top to bottom: rows differ, columns do not.
    const host::Image& g = gradient();
    EXPECT_EQ(g.pixel(0, 3), g.pixel(200, 3));
    EXPECT_NE(g.pixel(0, 3), g.pixel(0, 22));
}

TEST_F(OmbreTest, UnknownOrientationLaysOutClearsAndUpdatesPercent) {
    place(3135, 375);
    bar.let_Value(20);
    bar.mutableState().Orientation = host::Variant(int32_t{5});
    bar.Picture3->Move(11, 12);
    const double coverX = bar.Picture3->leftTwips(), coverY = bar.Picture3->topTwips();
    bar.let_Max(100);
    bar.setExtent(3000, 300);
    EXPECT_EQ(bar.Picture3->leftTwips(), coverX) << "the cover is not touched";
    EXPECT_EQ(bar.Picture3->topTwips(), coverY);
    EXPECT_EQ(bar.Picture1->persistentImage(), nullptr);
    EXPECT_EQ(bar.Picture1->Width(), 3000);
    EXPECT_EQ(bar.get_Percent(), 20);
}

TEST_F(OmbreTest, FirstLayoutTakesCoverNumbersInTwips) {
    // On the very first layout Picture1 still has its initial twips scale, so the cover's
    // width is taken as twips; afterwards the same numbers are in the 100-unit scale.
    State& s = bar.mutableState();
    s.Max = 100;
    s.Value = 50;
    s.Orientation = host::Variant(int16_t{1});
    bar.setExtent(3135, 375);
    EXPECT_EQ(bar.Picture3->widthTwips(), 3135);
    bar.setExtent(3136, 375);
    EXPECT_NEAR(bar.Picture3->widthTwips(), 3136.0 * 3136 / 100, 1e-6);
}

}  // namespace
}  // namespace ombre
