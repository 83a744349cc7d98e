/*
 * Checks the setters that change how the bar looks: colours, caption, font and pictures. Each test
 * sizes the bar with place(3135, 375), which gives 209 x 25 pixels at 15 twips each, then calls
 * setters and reads back pixels, child control positions or the names in site.changes. place
 * clears that list, so it holds only what later calls reported. Some tests first push a child
 * control to an odd position; whether it stays there shows if it was laid out again.
 */
#include <gtest/gtest.h>

#include "host/gdi.hpp"
#include "host/picture.hpp"
#include "host/render/renderer.hpp"
#include "ombre_fixture.hpp"

namespace ombre {
namespace {

using testing::errorNumberOf;
using testing::hex;
using testing::OmbreTest;
using testing::rgbPixel;

TEST_F(OmbreTest, ColourSetterRepaintsTheTwoColourGradientOverAMultiColourOne) {
    place(3135, 375);
    auto colours = std::make_shared<host::LongArray>();
    colours->dimensioned = true;
    colours->items = {0x0000FF, 0x00FF00, 0xFF0000};
    bar.MultiGradient(colours);
    ASSERT_EQ(hex(gradient().pixel(208, 3)), hex(rgbPixel(0, 0, 255)));
    bar.let_EndColor(0xFFFFFF);
    EXPECT_EQ(hex(gradient().pixel(208, 3)), hex(rgbPixel(255, 255, 255)));
    // MultiGradient reports no change of its own, so the single entry comes from let_EndColor.
    EXPECT_EQ(site.changes, std::vector<std::string>{"EndColor"});
    bar.let_BeginColor(0x000000);
    // The left edge stops short of black because the first two bands both keep the end colour: 255
    // - 207 * 255 / 209 is about 2.4, rounded to 2.
    EXPECT_EQ(hex(gradient().pixel(0, 3)), hex(rgbPixel(2, 2, 2)));
}

TEST_F(OmbreTest, ColourSettersPaintInTheCurrentOrientation) {
    place(3135, 375);
    // Written straight into the state, which repaints nothing; the vertical pixels below come from
    // let_BeginColor.
    bar.mutableState().Orientation = host::Variant(int32_t{0});
    bar.let_BeginColor(0x000000);
    const host::Image& g = gradient();
    EXPECT_EQ(g.pixel(0, 3), g.pixel(200, 3)) << "vertical: rows are uniform";
    EXPECT_NE(g.pixel(0, 3), g.pixel(0, 22));
    // A colour the holder refuses fails with its error; nothing is painted or reported.
    site.changes.clear();
    EXPECT_EQ(errorNumberOf([&] { bar.let_EndColor(0x80000077); }), 380);
    EXPECT_TRUE(site.changes.empty());
}

TEST_F(OmbreTest, BackColorRecoloursTheCoverAndRepositionsOnlyUnderItsConditions) {
    place(3135, 375);
    bar.let_Value(50);  // PreviousValue 50: the percentage has not changed
    // 9 is a marker: a real move would put the cover back at 50.
    bar.Picture3->setLeft(9);
    bar.let_BackColor(0x00FFFF);  // the same colour: still positions (unforced) and reports
    EXPECT_EQ(bar.Picture3->Left(), 9) << "unforced, unchanged percentage: no move";
    EXPECT_EQ(site.changes, std::vector<std::string>{"BackColor"});
    // Zeroed here so that the fills made by place are not counted.
    host::resetGdiCounters();
    bar.let_BackColor(0x123456);
    EXPECT_EQ(bar.get_BackColor(), 0x123456u);
    EXPECT_EQ(host::gdiCounters().fills, 0u) << "the gradient is not repainted";
}

TEST_F(OmbreTest, CaptionChangesOnlyTheTextWhileFontRunsALayout) {
    place(3135, 375);
    bar.Picture3->setLeft(9);
    bar.let_Caption("Готово");
    EXPECT_EQ(bar.Label1->Caption(), "Готово");
    EXPECT_EQ(bar.Picture3->Left(), 9);
    bar.set_Font(bar.get_Font());  // even the same font lays out again
    EXPECT_EQ(bar.Picture3->Left(), 50);
    EXPECT_EQ(site.changes, (std::vector<std::string>{"Caption", "Font"}));
    // The getter returns the label's own object.
    bar.get_Font()->setSize(14);
    EXPECT_EQ(bar.Label1->Font()->size(), 14);
}

TEST_F(OmbreTest, CaptionVisibleIsKeptInTheStateAndMirroredToTheLabel) {
    place(3135, 375);
    EXPECT_TRUE(bar.get_CaptionVisible()) << "Integer 1 reads True";
    bar.let_CaptionVisible(false);
    EXPECT_FALSE(bar.get_CaptionVisible());
    EXPECT_FALSE(bar.Label1->Visible());
    EXPECT_EQ(bar.state().CaptionVisible.type(), host::VarType::Boolean);
}

TEST_F(OmbreTest, PictureMovesTheImageEvenWhenNothing) {
    place(3135, 375);
    // The inset applies on both sides: 3135 - 2 * 60 = 3015 and 375 - 2 * 60 = 255.
    bar.let_Shift(60);
    bar.Image1->Move(5, 5, 10, 10);
    bar.set_Picture(nullptr);
    EXPECT_EQ(bar.Image1->Left(), 0);
    EXPECT_EQ(bar.Image1->Width(), 3015) << "the gradient panel's size";
    EXPECT_EQ(bar.Image1->Height(), 255);
    bar.Image2->Move(5, 5, 10, 10);
    bar.set_BackPicture(nullptr);
    EXPECT_EQ(bar.Image2->Left(), 5) << "BackPicture does not move Image2";
}

TEST_F(OmbreTest, PictureShowsStretchedOverTheBarInsideTheCoverOnly) {
    place(3135, 375);
    auto red = std::make_shared<host::Picture>(std::make_shared<host::Picture::Data>(
        host::Picture::Data{host::PictureFormat::Png, {}, host::Image(4, 4, 0xFFFF0000u)}));
    bar.set_Picture(red);
    // Keeps the label's text off the sampled pixels. The cover starts at pixel 104.5, so x = 150
    // lies on it and x = 50 does not.
    bar.let_CaptionVisible(false);
    host::Image img = host::render(bar);
    EXPECT_EQ(hex(img.pixel(150, 12)), hex(0xFFFF0000u)) << "on the cover";
    EXPECT_NE(hex(img.pixel(50, 12)), hex(0xFFFF0000u)) << "the gradient part shows no picture";
}

}  // namespace
}  // namespace ombre
