#include <gtest/gtest.h>

#include <cmath>

#include "host/dispatch.hpp"
#include "host/gdi.hpp"
#include "ombre_fixture.hpp"

namespace ombre {
namespace {

using testing::errorNumberOf;
using testing::hex;
using testing::OmbreTest;
using testing::rgbPixel;

int16_t roundEven(double v) {
    return static_cast<int16_t>(std::nearbyint(v));
}

// The colour of band j (counted from the far edge) for one channel: bands 0 and 1 have the far
// colour A, band j >= 1 has A + ((j - 1) * step * (B - A)) / N.
int bandChannel(int a, int b, int j, int step, int n) {
    if (j <= 1) return a;
    return roundEven(static_cast<double>((j - 1) * step) * (b - a) / n + a);
}

TEST_F(OmbreTest, WhiteToBlackOver209ColumnsEndsAtTwoOnTheLeft) {
    bar.Picture2->setBackColor(0xFFFFFF);  // EndColor, the far (right) edge
    bar.Shape1->setBackColor(0x000000);    // BeginColor
    place(3135, 375);                      // 209 x 25 pixels
    const host::Image& g = gradient();
    ASSERT_EQ(g.width(), 209);
    EXPECT_EQ(hex(g.pixel(208, 0)), hex(rgbPixel(255, 255, 255)));
    EXPECT_EQ(hex(g.pixel(207, 24)), hex(rgbPixel(255, 255, 255)));
    EXPECT_EQ(hex(g.pixel(0, 12)), hex(rgbPixel(2, 2, 2)));  // 255 - 207 * 255 / 209
    for (int x = 0; x < 209; ++x) {
        const int v = bandChannel(255, 0, 208 - x, 1, 209);
        ASSERT_EQ(hex(g.pixel(x, 7)), hex(rgbPixel(v, v, v))) << "column " << x;
    }
}

TEST_F(OmbreTest, TallVerticalBarUsesTwoPixelBandsAndClipsTheLastOne) {
    bar.Picture2->setBackColor(0x0000FF);  // red at the bottom
    bar.Shape1->setBackColor(0xFF0000);    // toward blue at the top
    State& s = bar.mutableState();
    s.Max = 100, s.Value = 50, s.Orientation = host::Variant(int16_t{0});
    bar.setExtent(40 * 15, 600 * 15);
    const host::Image& g = gradient();
    ASSERT_EQ(g.height(), 600);
    // step 600 \ 255 = 2; 301 bands; band 300 covers rows -2..-1 and is clipped away, so rows
    // 0 and 1 belong to band 299.
    auto expected = [](int j) {
        return rgbPixel(bandChannel(255, 0, j, 2, 600), 0, bandChannel(0, 255, j, 2, 600));
    };
    EXPECT_EQ(hex(g.pixel(5, 0)), hex(expected(299)));
    EXPECT_EQ(hex(g.pixel(5, 1)), hex(expected(299)));
    EXPECT_EQ(hex(g.pixel(5, 2)), hex(expected(298)));
    EXPECT_EQ(hex(g.pixel(5, 599)), hex(rgbPixel(255, 0, 0)));
    EXPECT_EQ(hex(g.pixel(5, 597)), hex(rgbPixel(255, 0, 0)));  // band 1 is still A
    EXPECT_EQ(hex(g.pixel(5, 595)), hex(expected(2)));
}

TEST_F(OmbreTest, SystemColoursAreTranslatedAndEqualColoursAreUniform) {
    bar.Picture2->setBackColor(0x8000000F);  // button face
    bar.Shape1->setBackColor(host::systemColors()[15]);
    place(3135, 375);
    const host::Image& g = gradient();
    const uint32_t face = host::argbFromColorref(host::systemColors()[15]);
    for (int y = 0; y < 25; y += 6)
        for (int x = 0; x < 209; x += 13) ASSERT_EQ(hex(g.pixel(x, y)), hex(face)) << x << "," << y;
}

TEST_F(OmbreTest, PaintingHoldsOneBrushAtATime) {
    place(3135, 375);
    host::resetGdiCounters();
    const uint32_t aliveBefore = host::gdiCounters().brushesAlive;
    bar.setExtent(3135 * 2, 375);
    EXPECT_EQ(host::gdiCounters().fills, 419u + 0u) << "418 columns: 419 bands, one per fill";
    EXPECT_EQ(host::gdiCounters().peakBrushes, aliveBefore + 1);
    EXPECT_EQ(host::gdiCounters().brushesAlive, aliveBefore);
}

TEST_F(OmbreTest, ZeroHeightInVerticalOrientationLeavesTheSurfaceCleared) {
    place(3135, 375);
    bar.let_Orientation(0);
    bar.setExtent(3135, 0);  // the painter fails (0 / 0); the layout goes on
    EXPECT_EQ(bar.Picture1->persistentImage(), nullptr);
    EXPECT_EQ(bar.Picture3->Top(), 50);
}

TEST_F(OmbreTest, MultiGradientRunsThroughEveryColourAndReversesTheArray) {
    place(3135, 375);
    auto colours = std::make_shared<host::LongArray>();
    colours->dimensioned = true;
    colours->items = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue
    host::Variant arg(colours);
    host::callMethod(bar, "MultiGradient", {&arg, 1});
    EXPECT_EQ(colours->items, (std::vector<int32_t>{0xFF0000, 0x00FF00, 0x0000FF}))
        << "the caller gets its array back reversed";
    const host::Image& g = gradient();
    EXPECT_EQ(hex(g.pixel(208, 3)), hex(rgbPixel(0, 0, 255)));
    EXPECT_EQ(hex(g.pixel(207, 3)), hex(rgbPixel(0, 0, 255)));
    // seg 104: the first segment ends at green near the middle, the second toward red is cut
    // off at the left edge, close to red without reaching it.
    const uint32_t mid = g.pixel(104, 3);
    EXPECT_GT((mid >> 8) & 0xFF, 240u) << hex(mid);
    const uint32_t left = g.pixel(0, 3);
    EXPECT_GT((left >> 16) & 0xFF, 200u) << hex(left);
    EXPECT_LT((left >> 16) & 0xFF, 255u) << hex(left);
    EXPECT_EQ(bar.state().StopTable.size(), 3u);
    // Called again with the same array variable, it paints the other way round.
    host::callMethod(bar, "MultiGradient", {&arg, 1});
    EXPECT_EQ(hex(gradient().pixel(208, 3)), hex(rgbPixel(255, 0, 0)));
}

TEST_F(OmbreTest, MultiGradientFailures) {
    place(3135, 375);
    auto call = [&](host::ArrayRef a) {
        host::Variant arg(a);
        host::ErrorInfo e;
        host::invoke(bar, 0x60030035, host::InvokeKind::Method, {&arg, 1}, nullptr, &e);
        return e.number;
    };
    auto array = [](int32_t lower, std::vector<int32_t> items) {
        auto a = std::make_shared<host::LongArray>();
        a->dimensioned = true;
        a->lowerBound = lower;
        a->items = std::move(items);
        return a;
    };
    EXPECT_EQ(call(std::make_shared<host::LongArray>()), 9) << "never dimensioned";
    auto above = array(1, {1, 2, 3});
    EXPECT_EQ(call(above), 9) << "lower bound above 0";
    EXPECT_EQ(above->items, (std::vector<int32_t>{1, 2, 3})) << "nothing written back";
    ASSERT_NE(bar.Picture1->persistentImage(), nullptr) << "and nothing cleared";
    auto huge = array(0, std::vector<int32_t>(40000, 0));
    huge->items[0] = 7;
    EXPECT_EQ(call(huge), 6) << "more than 32768 colours";
    EXPECT_EQ(huge->items.back(), 7) << "after the reversal";
    // One colour: the step divides by zero after the picture was cleared.
    EXPECT_EQ(call(array(0, {0xFF})), 11);
    EXPECT_EQ(bar.Picture1->persistentImage(), nullptr);
    // A lower bound below 0: only elements 0 up to the upper bound take part.
    auto below = array(-1, {9, 0x0000FF, 0xFF0000});
    EXPECT_EQ(call(below), 0);
    EXPECT_EQ(below->items, (std::vector<int32_t>{9, 0xFF0000, 0x0000FF}));
    // More segments than pixels: 0 / 0 after the first band; the rest stays cleared.
    bar.setExtent(30, 375);  // 2 pixels wide
    EXPECT_EQ(call(array(0, {1, 2, 3, 4})), 6);
}

}  // namespace
}  // namespace ombre
