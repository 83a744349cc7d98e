#include <gtest/gtest.h>

#include <functional>

#include "host/color.hpp"
#include "host/image.hpp"
#include "host/render/renderer.hpp"
#include "prg_fixture.hpp"

namespace prg {
namespace {

using testing::errorNumberOf;
using testing::hex;
using testing::PrgTest;

struct Rect {
    float left, top, width, height;
};

void expectRect(const host::Control& c, const Rect& r) {
    SCOPED_TRACE(c.name());
    EXPECT_EQ(c.Left(), r.left);
    EXPECT_EQ(c.Top(), r.top);
    EXPECT_EQ(c.Width(), r.width);
    EXPECT_EQ(c.Height(), r.height);
}

TEST(PrgFrame, LayersAreSizedOnEverySizeChangeAndKeepTheir512Scale) {
    const struct {
        float w, h;
        Rect in, out, shape, pic;
    } cases[] = {
        {4215,
         780,
         {10, 10, 4195, 760},
         {40, 40, 4145, 710},
         {80, 80, 4065, 630},
         {90, 90, 4035, 600}},
        {6000,
         1200,
         {10, 10, 5980, 1180},
         {40, 40, 5930, 1130},
         {80, 80, 5850, 1050},
         {90, 90, 5820, 1020}},
        // Narrower than the frame: the layers that would get a negative width get none.
        {120, 780, {10, 10, 100, 760}, {40, 40, 50, 710}, {80, 80, 0, 630}, {90, 90, 0, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        host::BasicSite site;
        Prg bar(site);
        bar.initialize();
        bar.initNew();
        bar.setExtent(3000, 500);  // a first layout at another size: every layout sizes afresh
        bar.setExtent(c.w, c.h);
        expectRect(*bar.Back3DIn, c.in);
        expectRect(*bar.Back3DOut, c.out);
        expectRect(*bar.BorderShape, c.shape);
        expectRect(*bar.ProgressPic, c.pic);
        EXPECT_EQ(bar.ProgressPic->ScaleWidth(), 512);
        EXPECT_EQ(bar.ProgressPic->ScaleHeight(), 512);
        expectRect(*bar.ProgLbl, {0, 0, 512, 512});
    }
}

TEST_F(PrgTest, CaptionIsCentredInWholeUnitsOfThePicture) {
    place();
    const int32_t w = host::clng(bar.CaptionLbl->Width());
    const int32_t h = host::clng(bar.CaptionLbl->Height());
    ASSERT_GT(w, 0);
    EXPECT_EQ(bar.CaptionLbl->Left(), 256 - w / 2);
    EXPECT_EQ(bar.CaptionLbl->Top(), 256 - h / 2);
    // A caption wider than the picture gets a negative Left and stays centred.
    bar.CaptionLbl->setCaption(std::string(200, 'W'));
    bar.setExtent(4216, 780);
    const int32_t wide = host::clng(bar.CaptionLbl->Width());
    ASSERT_GT(wide, 512);
    EXPECT_EQ(bar.CaptionLbl->Left(), 256 - wide / 2);
}

// A value change centres the caption again after whatever moved it, resized it or changed the
// picture's units since the last one, and leaves it where it is when nothing did.
TEST(PrgFrame, ValueChangeCentresTheCaptionAfterEveryChangeOfWhatItIsCentredIn) {
    struct Case {
        const char* name;
        int32_t style;
        std::function<void(Prg&, host::BasicSite&)> change;
        int16_t value = 50;
    };
    const auto none = [](Prg&, host::BasicSite&) {};
    const Case cases[] = {
        {"nothing changed", StaticStyle, none},
        {"a wider percentage", StaticStyle, none, 100},
        {"caption moved away", StaticStyle, [](Prg& b, auto&) { b.CaptionLbl->Move(0, 0); }},
        {"caption moved, dynamic", DynamicStyle, [](Prg& b, auto&) { b.CaptionLbl->Move(7, 9); }},
        {"larger font", StaticStyle, [](Prg& b, auto&) { b.get_Font()->setSize(14); }},
        {"another density", StaticStyle,
         [](Prg&, host::BasicSite& s) {
             s.screenMetrics().twipsPerPixelX = s.screenMetrics().twipsPerPixelY = 12;
         }},
        {"another picture scale", StaticStyle,
         [](Prg& b, auto&) {
             b.ProgressPic->setScaleWidth(1024);
             b.ProgressPic->setScaleHeight(256);
         }},
        {"picture edge taken away", StaticStyle,
         [](Prg& b, auto&) { b.ProgressPic->setBorderStyle(0); }},
        {"caption sized by hand", StaticStyle,
         [](Prg& b, auto&) {
             b.CaptionLbl->setAutoSize(false);
             b.CaptionLbl->setWidth(300);
             b.CaptionLbl->setHeight(40);
         }},
        {"auto-sized caption given a width", StaticStyle,
         [](Prg& b, auto&) { b.CaptionLbl->setWidth(300); }},
        {"control resized", StaticStyle, [](Prg& b, auto&) { b.setExtent(6000, 1200); }},
        {"shorter dynamic bar", DynamicStyle, none, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::BasicSite site;
        Prg bar{site};
        bar.initialize();
        bar.initNew();
        bar.setExtent(4215, 780);
        bar.let_ProgressStyle(c.style);
        bar.let_value(50);
        c.change(bar, site);
        bar.let_value(c.value);
        const int32_t sw = host::clng(bar.ProgressPic->ScaleWidth());
        const int32_t sh = host::clng(bar.ProgressPic->ScaleHeight());
        const int32_t cw = host::clng(bar.CaptionLbl->Width());
        const int32_t ch = host::clng(bar.CaptionLbl->Height());
        EXPECT_EQ(bar.CaptionLbl->Left(), sw / 2 - cw / 2);
        EXPECT_EQ(bar.CaptionLbl->Top(), sh / 2 - ch / 2);
        // Moved, an auto-sized caption takes the size of its text: fixed now, it keeps it.
        const float width = bar.CaptionLbl->Width(), height = bar.CaptionLbl->Height();
        bar.CaptionLbl->setAutoSize(false);
        EXPECT_EQ(bar.CaptionLbl->Width(), width);
        EXPECT_EQ(bar.CaptionLbl->Height(), height);
    }
}

// The caption's size in the picture's units is compared with the control's twips as numbers; a
// control less than that grows to it plus 20 through a nested Resize.
TEST(PrgFrame, ControlLessThanTheCaptionGrowsToItPlus20) {
    const struct {
        bool height;
        float delta;  // the size asked for, against the caption's
        float grownBy;
    } cases[] = {{true, 0, 0}, {true, -1, 20}, {false, 0, 0}, {false, -1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.height ? "height" : "width") + (c.delta ? " less" : " equal"));
        host::BasicSite site;
        Prg bar(site);
        bar.initialize();
        bar.initNew();
        bar.setExtent(4215, 780);
        const float caption = c.height ? bar.CaptionLbl->Height() : bar.CaptionLbl->Width();
        if (c.height)
            bar.setExtent(4215, caption + c.delta);
        else
            bar.setExtent(caption + c.delta, 780);
        const float expected = host::csng(static_cast<double>(caption) + (c.delta ? 20 : 0));
        EXPECT_EQ(c.height ? bar.Height() : bar.Width(), expected);
        // The layers follow the grown size, so the layout ran for it.
        EXPECT_EQ(c.height ? bar.Back3DIn->Height() : bar.Back3DIn->Width(),
                  host::csng(static_cast<double>(expected) - 20));
    }
}

// Every border style from the design look (BorderRaised3D): which layers show, whether the
// progress area has its edge, and which layer takes the border colour.
TEST(PrgFrame, EachBorderStyleShowsItsLayers) {
    constexpr uint32_t kDesignIn = 0x8000000F, kDesignOut = 0x80000007, kGreen = 0x0000FF00;
    const struct {
        int32_t style;
        bool out, in;
        int16_t edge;
        bool shape;
        uint32_t outColour, inColour;
    } cases[] = {
        {0, false, false, 0, false, kDesignOut, kDesignIn},
        {1, false, false, 0, true, kDesignOut, kDesignIn},
        {2, false, false, 1, false, kDesignOut, kDesignIn},
        {3, false, true, 1, false, kDesignOut, kGreen},
        {4, true, true, 0, false, kGreen, kDesignIn},
        {5, true, false, 0, false, kGreen, kDesignIn},
        {6, true, true, 1, false, kGreen, kDesignIn},
        {7, true, false, 1, false, kGreen, kDesignIn},
        {8, true, true, 1, false, kDesignOut, kDesignIn},  // no row: the design look stays
        {-1, true, true, 1, false, kDesignOut, kDesignIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("BorderStyle " + std::to_string(c.style));
        host::BasicSite site;
        Prg bar(site);
        bar.initialize();
        bar.initNew();
        bar.setExtent(4215, 780);
        bar.BorderShape->setBorderColor(kGreen);  // behind the setter's back: no copy made yet
        site.changes.clear();
        bar.let_BorderStyle(c.style);
        EXPECT_EQ(bar.Back3DOut->Visible(), c.out);
        EXPECT_EQ(bar.Back3DIn->Visible(), c.in);
        EXPECT_EQ(bar.ProgressPic->BorderStyle(), c.edge);
        EXPECT_EQ(bar.BorderShape->Visible(), c.shape);
        EXPECT_EQ(hex(bar.Back3DOut->BackColor()), hex(c.outColour));
        EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(c.inColour));
        EXPECT_EQ(bar.get_BorderStyle(), c.style);
        EXPECT_EQ(bar.state().iBorderStyle, c.style);
        EXPECT_EQ(site.changes, std::vector<std::string>{"BorderStyle"});
    }
}

TEST_F(PrgTest, RenderedFrameOfEachBorderStyle) {
    place();                       // 281 x 52 pixels
    bar.setBackColor(0x0000FF00);  // the control's own background: green
    bar.let_BorderColor(0x000000FF);
    const auto sys = [](uint8_t i) { return host::argbFromColorref(host::systemColors()[i]); };
    const uint32_t green = testing::rgbPixel(0, 255, 0), red = testing::rgbPixel(255, 0, 0);
    const uint32_t cover = sys(15);  // ProgLbl over the whole progress area, in button face
    const uint32_t shadow = sys(16), highlight = sys(20);
    // Probes on the middle row, left side: x 1 is Back3DIn's sunken edge, x 4 Back3DOut's
    // raised inner ring, x 5 the outline, x 6 the progress area's sunken edge.
    const struct {
        int32_t style;
        uint32_t at1, at4, at5, at6;
    } cases[] = {
        {0, green, green, green, cover},     {1, green, green, red, cover},
        {2, green, green, green, shadow},    {3, shadow, red, red, shadow},
        {4, shadow, highlight, red, cover},  {5, green, highlight, red, cover},
        {6, shadow, highlight, red, shadow}, {7, green, highlight, red, shadow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("BorderStyle " + std::to_string(c.style));
        bar.Back3DIn->setBackColor(0x8000000F);
        bar.let_BorderStyle(c.style);
        const host::Image img = host::render(bar);
        EXPECT_EQ(hex(img.pixel(1, 26)), hex(c.at1));
        EXPECT_EQ(hex(img.pixel(4, 26)), hex(c.at4));
        EXPECT_EQ(hex(img.pixel(5, 26)), hex(c.at5));
        EXPECT_EQ(hex(img.pixel(6, 26)), hex(c.at6));
        if (c.style == 4) {
            EXPECT_EQ(hex(img.pixel(2, 26)), hex(sys(21))) << "Back3DIn inner ring";
        }
    }
}

TEST_F(PrgTest, DoubleSunkenTakesTheBorderColourOnlyUnderStaticStyle) {
    place();
    bar.BorderShape->setBorderColor(0x000000FF);
    bar.mutableState().m_ProgressStyle = DynamicStyle;
    bar.let_BorderStyle(DoubleSunken);
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(0x8000000F));
    bar.mutableState().m_ProgressStyle = 2;  // acts as DynamicStyle
    bar.let_BorderStyle(DoubleSunken);
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(0x8000000F));
    bar.mutableState().m_ProgressStyle = StaticStyle;
    bar.let_BorderStyle(DoubleSunken);
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(0x000000FF));
}

TEST_F(PrgTest, SameStyleTwiceRunsEveryStepAndNotifiesTwice) {
    place();
    bar.let_BorderStyle(NoBorderRaised);
    bar.Back3DIn->setVisible(true);
    bar.Back3DOut->setBackColor(0x00123456);
    bar.let_BorderStyle(NoBorderRaised);
    EXPECT_FALSE(bar.Back3DIn->Visible());
    EXPECT_EQ(hex(bar.Back3DOut->BackColor()), hex(0x80000007));
    EXPECT_EQ(notified("BorderStyle"), 2);
}

// Sized flat, the picture's interior is empty; sizes measured in its scale stay those of the
// caption, so the next sizing gives the height asked for and the usual layout.
TEST_F(PrgTest, AFlatBarSizedAgainGetsTheHeightAskedFor) {
    place();
    bar.setExtent(4215, 100);
    EXPECT_LT(bar.Height(), 300);
    EXPECT_LT(bar.CaptionLbl->Height(), 300);
    bar.setExtent(4215, 300);
    EXPECT_EQ(bar.Height(), 300);
    EXPECT_EQ(bar.Width(), 4215);
    EXPECT_EQ(bar.ProgressPic->Height(), 120);
    EXPECT_EQ(bar.Back3DOut->Height(), 230);
    EXPECT_EQ(bar.ProgressPic->ScaleHeight(), 512);
}

TEST_F(PrgTest, StyleOutside16BitsIsRefusedAndChangesNothing) {
    place();
    bar.let_BorderStyle(Simple);
    site.changes.clear();
    for (int32_t v : {70000, -32769}) {
        EXPECT_EQ(errorNumberOf([&] { bar.let_BorderStyle(v); }), host::err::Overflow);
        EXPECT_EQ(bar.get_BorderStyle(), Simple);
        EXPECT_EQ(bar.state().iBorderStyle, Simple);
        EXPECT_TRUE(bar.BorderShape->Visible());
    }
    EXPECT_TRUE(site.changes.empty());
    bar.let_BorderStyle(32767);  // in range: stored, no row, notified
    EXPECT_EQ(bar.get_BorderStyle(), 32767);
    EXPECT_EQ(bar.state().iBorderStyle, 32767);
    EXPECT_TRUE(bar.BorderShape->Visible());
    EXPECT_EQ(notified("BorderStyle"), 1);
}

TEST_F(PrgTest, BorderColorRecoloursTheRaisedPanelAtOnceAndBack3DInOnlyWithTheStyle) {
    place();
    bar.let_BorderStyle(DoubleSunken);
    const uint32_t before = bar.Back3DIn->BackColor();
    site.changes.clear();
    bar.let_BorderColor(0x00FF0000);
    EXPECT_EQ(hex(bar.get_BorderColor()), hex(0x00FF0000));
    EXPECT_EQ(hex(bar.Back3DOut->BackColor()), hex(0x00FF0000)) << "hidden, recoloured anyway";
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(before));
    EXPECT_EQ(site.changes, std::vector<std::string>{"BorderColor"});
    bar.let_BorderStyle(DoubleSunken);
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(0x00FF0000));
    // A colour the shape refuses changes nothing and notifies nothing.
    site.changes.clear();
    EXPECT_EQ(errorNumberOf([&] { bar.let_BorderColor(0x80000100); }),
              host::err::InvalidPropertyValue);
    EXPECT_EQ(hex(bar.Back3DOut->BackColor()), hex(0x00FF0000));
    EXPECT_TRUE(site.changes.empty());
}

TEST(PrgFrame, InitializePlacesTheLayersAndLeavesTheirSizes) {
    host::BasicSite site;
    Prg bar(site);
    bar.Back3DIn->Move(0, 0, 100, 100);
    bar.Back3DOut->Move(0, 0, 200, 100);
    bar.ProgressPic->Move(0, 0, 300, 100);
    bar.ProgLbl->Move(7, 7, 50, 50);
    bar.BorderShape->Move(0, 0, 400, 100);
    bar.initialize();
    expectRect(*bar.Back3DIn, {10, 10, 100, 100});
    expectRect(*bar.Back3DOut, {40, 40, 200, 100});
    expectRect(*bar.ProgressPic, {90, 90, 300, 100});
    expectRect(*bar.ProgLbl, {0, 0, 50, 50});
    expectRect(*bar.BorderShape, {80, 80, 400, 100});
}

// Sized below its minimum, a Prg grows to fit its caption (see ControlLessThanTheCaptionGrows..):
// a few hundred twips at most, never thousands of pixels.
TEST_F(PrgTest, SizedBelowItsMinimumItStaysSmall) {
    const struct {
        double width, height;
    } sizes[] = {{0, 0}, {15, 15}, {50, 100}, {100, 100}, {300, 200}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        place(s.width, s.height);
        EXPECT_GE(bar.widthTwips(), s.width);
        EXPECT_GE(bar.heightTwips(), s.height);
        EXPECT_LT(bar.widthTwips(), 200 * 15);
        EXPECT_LT(bar.heightTwips(), 200 * 15);
    }
}

// Between two value changes, each change that bears on the centring: the fast check a value
// change makes finds the caption centred only where the full comparison does, and a value change
// leaves it centred by both, in each style and bar orientation.
TEST_F(PrgTest, AValueChangeFindsTheCaptionCentredOnlyWhereTheFullComparisonDoes) {
    using Change = std::function<void(Prg&, host::BasicSite&)>;
    const struct {
        const char* what;
        Change change;
        // What the fast check says before the next value change, under each style: the
        // dynamic bar's gradient, painted for the new edge at full length, leaves the picture
        // resized after the centring.
        bool heldStatic, heldDynamic;
    } changes[] = {
        {"nothing", [](Prg&, host::BasicSite&) {}, true, true},
        {"a value alone", [](Prg& b, host::BasicSite&) { b.let_value(30); }, true, true},
        {"the caption moved", [](Prg& b, host::BasicSite&) { b.CaptionLbl->Move(0, 0); }, false,
         false},
        {"the caption moved away and back",
         [](Prg& b, host::BasicSite&) {
             const float left = b.CaptionLbl->Left(), top = b.CaptionLbl->Top();
             b.CaptionLbl->Move(0, 0);
             b.CaptionLbl->Move(left, top);
         },
         false, false},
        {"the caption resized", [](Prg& b, host::BasicSite&) { b.CaptionLbl->setWidth(7); }, false,
         false},
        {"a longer percentage", [](Prg& b, host::BasicSite&) { b.let_value(100); }, true, true},
        {"a caption set", [](Prg& b, host::BasicSite&) { b.let_Caption("Copying files"); }, false,
         false},
        {"a short caption",
         [](Prg& b, host::BasicSite&) {
             b.let_Caption("Done");
             b.CaptionLbl->Width();  // measured, as a repaint measures it
         },
         false, false},
        {"the short caption again, its size known at once",
         [](Prg& b, host::BasicSite&) { b.let_Caption("Done"); }, false, false},
        {"bold off", [](Prg& b, host::BasicSite&) { b.get_Font()->setBold(false); }, false, false},
        {"underlined", [](Prg& b, host::BasicSite&) { b.get_Font()->setUnderline(true); }, false,
         false},
        {"another font",
         [](Prg& b, host::BasicSite&) { b.set_Font(std::make_shared<host::Font>("Arial", 12)); },
         false, false},
        {"the caption's own edge",
         [](Prg& b, host::BasicSite&) { b.CaptionLbl->setBorderStyle(1); }, false, false},
        {"auto-size off", [](Prg& b, host::BasicSite&) { b.CaptionLbl->setAutoSize(false); }, false,
         false},
        {"a value without auto-size", [](Prg& b, host::BasicSite&) { b.let_value(40); }, false,
         false},
        {"auto-size on", [](Prg& b, host::BasicSite&) { b.CaptionLbl->setAutoSize(true); }, false,
         false},
        {"the picture's edge", [](Prg& b, host::BasicSite&) { b.let_BorderStyle(NonBorder); }, true,
         false},
        {"the edge back", [](Prg& b, host::BasicSite&) { b.let_BorderStyle(SingleSunken); }, true,
         false},
        {"a resize", [](Prg& b, host::BasicSite&) { b.setExtent(5000, 900); }, true, true},
        {"the picture's scale", [](Prg& b, host::BasicSite&) { b.ProgressPic->setScaleWidth(400); },
         false, false},
        {"another density",
         [](Prg&, host::BasicSite& s) {
             s.screenMetrics().twipsPerPixelX = s.screenMetrics().twipsPerPixelY = 12;
         },
         false, false},
        {"the density back",
         [](Prg&, host::BasicSite& s) {
             s.screenMetrics().twipsPerPixelX = s.screenMetrics().twipsPerPixelY = 15;
         },
         false, false},
        {"a full size again", [](Prg& b, host::BasicSite&) { b.setExtent(4215, 780); }, true, true},
    };
    for (const int32_t style : {StaticStyle, DynamicStyle})
        for (const int32_t orientation : {PrBarHorizontal, PrBarVertical}) {
            host::BasicSite s;
            Prg b{s};
            b.initialize();
            b.initNew();
            b.setExtent(4215, 780);
            b.let_ProgressStyle(style);
            b.let_PrBarOrientation(orientation);
            b.let_value(50);
            int16_t value = 20;
            for (const auto& c : changes) {
                SCOPED_TRACE(std::string(c.what) +
                             (style == StaticStyle ? ", static" : ", dynamic") +
                             (orientation == PrBarVertical ? ", vertical" : ", horizontal"));
                c.change(b, s);
                const bool fast = b.centringHeld();
                EXPECT_EQ(fast, style == StaticStyle ? c.heldStatic : c.heldDynamic);
                EXPECT_TRUE(!fast || b.centringHeldPlain()) << "held by the fast check only";
                b.let_value(value = value == 20 ? 80 : 20);
                EXPECT_TRUE(b.centringHeldPlain());
                EXPECT_EQ(b.centringHeld(), b.CaptionLbl->AutoSize());
            }
        }
}

}  // namespace
}  // namespace prg
