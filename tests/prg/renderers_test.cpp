#include <gtest/gtest.h>

#include "prg_fixture.hpp"

namespace prg {
namespace {

using testing::errorNumberOf;
using testing::hex;
using testing::PrgTest;

// Positions of the cover, in the picture's 512-unit scale.
TEST_F(PrgTest, StaticCoverPositions) {
    place();
    const struct {
        int32_t orientation, direction;
        int16_t value;
        float left, top;
    } cases[] = {
        {PrBarHorizontal, Standard, 0, 0, 0},
        {PrBarHorizontal, Standard, 100, 512, 0},
        {PrBarHorizontal, Standard, 37, 189.44f, 0},
        {PrBarHorizontal, Invert, 100, -517, 0},
        {PrBarHorizontal, Invert, 0, -5, 0},
        {PrBarVertical, Standard, 50, 0, -261},
        {PrBarVertical, Standard, 0, 0, -5},
        {PrBarVertical, Invert, 50, 0, 256},
        {PrBarVertical, 7, 100, 0, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + "/" + std::to_string(c.direction) + " at " +
                     std::to_string(c.value));
        bar.let_PrBarOrientation(c.orientation);
        bar.let_Direction(c.direction);
        bar.let_value(c.value);
        EXPECT_TRUE(bar.ProgLbl->Visible());
        EXPECT_EQ(bar.ProgLbl->Left(), c.left);
        EXPECT_EQ(bar.ProgLbl->Top(), c.top);
        // The picture itself stays at full length.
        EXPECT_EQ(bar.ProgressPic->Width(), 4035);
        EXPECT_EQ(bar.ProgressPic->Height(), 600);
    }
    // Any other bar orientation leaves the cover where it is.
    bar.let_PrBarOrientation(2);
    bar.ProgLbl->setVisible(false);
    bar.let_value(10);
    EXPECT_TRUE(bar.ProgLbl->Visible());
    EXPECT_EQ(bar.ProgLbl->Left(), 0);
    EXPECT_EQ(bar.ProgLbl->Top(), 512) << "where the last render (vertical, from the top) left it";
}

// A size change shows the current value as the next render would, in both styles, and sends
// no notification: a static cover stays at its share of the new length, a dynamic bar keeps its
// share instead of standing at full length.
TEST_F(PrgTest, ResizeShowsTheCurrentValue) {
    place();
    bar.let_value(45);
    const float left = bar.ProgLbl->Left();
    EXPECT_FLOAT_EQ(left, 512.0f / 100 * 45);
    site.changes.clear();
    bar.setExtent(6015, 780);
    EXPECT_EQ(bar.ProgLbl->Left(), left) << "45 % of the wider bar";
    EXPECT_EQ(bar.ProgressPic->Width(), 5835);
    EXPECT_TRUE(site.changes.empty());

    bar.let_ProgressStyle(DynamicStyle);
    bar.let_value(50);
    site.changes.clear();
    bar.setExtent(4215, 780);
    EXPECT_EQ(bar.ProgressPic->Width(), 1937.5f);
    EXPECT_EQ(bar.Back3DOut->Width(), 2037.5f);
    bar.let_PrBarOrientation(PrBarVertical);
    bar.setExtent(4215, 1580);
    EXPECT_EQ(bar.ProgressPic->Top(), 880);
    EXPECT_EQ(bar.ProgressPic->Height(), 620);
    EXPECT_EQ(notified("BorderStyle"), 1) << "from the orientation setter only";
}

TEST_F(PrgTest, DynamicBarGeometryFor4215By780) {
    place();
    bar.let_ProgressStyle(DynamicStyle);
    const struct {
        int32_t orientation, direction;
        int16_t value;
        float picLeft, picTop, picWidth, picHeight;
        float outLeft, outTop, outWidth, outHeight;
    } cases[] = {
        {PrBarHorizontal, Standard, 50, 90, 90, 1937.5, 600, 40, 40, 2037.5, 710},
        {PrBarHorizontal, Standard, 100, 90, 90, 4045, 600, 40, 40, 4145, 710},
        // The left edges are read back: the far edges stay at W - 90 and W - 40.
        {PrBarHorizontal, Invert, 50, 2197.5, 90, 1927.5, 600, 2147.5, 40, 2027.5, 710},
        {PrBarVertical, Standard, 50, 90, 480, 4035, 220, 40, 430, 4145, 320},
        {PrBarVertical, Invert, 50, 90, 90, 4035, 220, 40, 40, 4145, 320},
        {2, Standard, 50, 90, 90, 4035, 600, 40, 40, 4145, 710},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + "/" + std::to_string(c.direction) + " at " +
                     std::to_string(c.value));
        bar.let_PrBarOrientation(c.orientation);
        bar.let_Direction(c.direction);
        bar.let_value(c.value);
        const host::PictureBox& p = *bar.ProgressPic;
        const host::CheckBox& o = *bar.Back3DOut;
        EXPECT_EQ(p.Left(), c.picLeft);
        EXPECT_EQ(p.Top(), c.picTop);
        EXPECT_EQ(p.Width(), c.picWidth);
        EXPECT_EQ(p.Height(), c.picHeight);
        EXPECT_EQ(o.Left(), c.outLeft);
        EXPECT_EQ(o.Top(), c.outTop);
        EXPECT_EQ(o.Width(), c.outWidth);
        EXPECT_EQ(o.Height(), c.outHeight);
        EXPECT_FALSE(bar.ProgLbl->Visible());
    }
}

TEST_F(PrgTest, DynamicRenderRecoloursBack3DInAndCentresTheCaption) {
    place();
    bar.ProgressPic->setBackColor(0x00336699);
    bar.let_PrBarOrientation(2);  // nothing moves or sizes
    bar.CaptionLbl->Move(3, 4);
    bar.let_ProgressStyle(DynamicStyle);
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(0x00336699));
    EXPECT_FALSE(bar.ProgLbl->Visible());
    EXPECT_EQ(bar.CaptionLbl->Left(), 256 - host::clng(bar.CaptionLbl->Width()) / 2);
    EXPECT_EQ(bar.CaptionLbl->Top(), 256 - host::clng(bar.CaptionLbl->Height()) / 2);
    bar.CaptionLbl->Move(3, 4);
    bar.let_value(10);
    EXPECT_EQ(bar.CaptionLbl->Left(), 256 - host::clng(bar.CaptionLbl->Width()) / 2)
        << "every dynamic render centres the caption";
    EXPECT_EQ(bar.ProgressPic->Width(), 4035);
    // RenderStatic centres it too: the percent text stays in the middle as its width changes.
    bar.let_ProgressStyle(StaticStyle);
    bar.CaptionLbl->Move(3, 4);
    bar.let_value(20);
    EXPECT_EQ(bar.CaptionLbl->Left(), 256 - host::clng(bar.CaptionLbl->Width()) / 2);
}

// A share below 170 twips would make the picture's size negative (and below 70 the frame's):
// the bar shows empty, and the value, the text and the rest stay as the setter left them.
TEST_F(PrgTest, DynamicShareTooSmallForTheFrameShowsAnEmptyBar) {
    place();
    bar.let_ProgressStyle(DynamicStyle);
    const struct {
        int32_t orientation, direction;
        int16_t value;
        float picLength, outLength;
    } cases[] = {
        {PrBarHorizontal, Standard, 1, 0, 0}, {PrBarHorizontal, Standard, 3, 0, 56.45f},
        {PrBarHorizontal, Invert, 0, 0, 0},   {PrBarVertical, Standard, 10, 0, 8},
        {PrBarVertical, Invert, 20, 0, 86},   {PrBarVertical, Standard, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + "/" + std::to_string(c.direction) + " at " +
                     std::to_string(c.value));
        bar.let_PrBarOrientation(c.orientation);
        bar.let_Direction(c.direction);
        site.changes.clear();
        EXPECT_EQ(errorNumberOf([&] { bar.let_value(c.value); }), 0);
        const bool horizontal = c.orientation == PrBarHorizontal;
        EXPECT_EQ(horizontal ? bar.ProgressPic->Width() : bar.ProgressPic->Height(), c.picLength);
        EXPECT_EQ(horizontal ? bar.Back3DOut->Width() : bar.Back3DOut->Height(), c.outLength);
        EXPECT_EQ(bar.get_value(), c.value);
        EXPECT_EQ(bar.CaptionLbl->Caption(), " " + std::to_string(c.value) + "%");
        EXPECT_TRUE(bar.ProgressPic->Visible());
        EXPECT_TRUE(bar.Back3DOut->Visible());
        EXPECT_EQ(site.changes, (std::vector<std::string>{"Value", "BorderStyle"}));
    }
}

// A value assignment renders on the current geometry; the renderers keep what they do not set.
TEST_F(PrgTest, ValueRendersOnTheGeometryOfThePreviousRender) {
    place();
    bar.let_ProgressStyle(DynamicStyle);
    bar.let_PrBarOrientation(PrBarVertical);
    bar.let_value(50);
    ASSERT_EQ(bar.ProgressPic->Top(), 480);
    bar.mutableState().iDirection = Invert;  // behind the setter: no ResetBar
    bar.let_value(100);
    EXPECT_EQ(bar.ProgressPic->Top(), 480) << "the invert case keeps the top it finds";
    EXPECT_EQ(bar.ProgressPic->Height(), 610);
}

}  // namespace
}  // namespace prg
