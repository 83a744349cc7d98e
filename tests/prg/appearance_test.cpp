/*
 * Checks the look of the Prg bar: its gradient, caption, colours and font, the pixels it renders,
 * and the type information it publishes. Setting a value renders the bar, which writes the percent
 * text into the caption label and paints the gradient if that has not been done yet. Caption,
 * ForeColor and Font work directly on that same label, so a render overwrites a caption set by
 * hand. Tests compare the notifications in site.changes and the global count of fills, both
 * cleared just before the step being measured. The last test needs no bar and reads the class
 * description alone.
 */
#include <gtest/gtest.h>

#include "host/dispatch.hpp"
#include "host/gdi.hpp"
#include "host/render/renderer.hpp"
#include "prg_fixture.hpp"

namespace prg {
namespace {

using testing::errorNumberOf;
using testing::hex;
using testing::PrgTest;
using testing::rgbPixel;

// The gradient follows the colours: each colour set or read repaints while the bar shows some
// of it; a colour set while nothing shows is painted when the bar first shows a value, and a
// value change that shows nothing new costs no fill.
TEST_F(PrgTest, GradientFollowsTheColours) {
    place();
    EXPECT_EQ(bar.get_BeginColor(), 0x000080u);
    bar.let_BeginColor(0x000000);
    bar.let_EndColor(0xFFFFFF);
    EXPECT_EQ(bar.ProgressPic->persistentImage(), nullptr) << "nothing painted while lValue is 0";
    site.changes.clear();
    host::resetGdiCounters();
    bar.let_value(100);
    // One painting of the gradient costs 513 fills, so the later checks count paintings in
    // multiples of it.
    EXPECT_EQ(host::gdiCounters().fills, 513u) << "the first value paints the gradient first";
    // Copied by value, because the repaints below replace the image it is compared with.
    const host::Image first = *bar.ProgressPic->persistentImage();
    EXPECT_EQ(hex(first.pixel(0, 5)), hex(rgbPixel(1, 1, 1)));
    // Both values show parts of a gradient that is already painted, so the count stays at one
    // painting.
    bar.let_value(40);
    bar.let_value(70);
    EXPECT_EQ(host::gdiCounters().fills, 513u);

    // The bar shows 70 by now, so each colour set repaints at once: this is the second painting,
    // and setting black again is the third.
    bar.let_BeginColor(0xFFFFFF);
    EXPECT_EQ(host::gdiCounters().fills, 2u * 513);
    EXPECT_EQ(hex(bar.ProgressPic->persistentImage()->pixel(0, 5)), hex(rgbPixel(255, 255, 255)));
    bar.let_BeginColor(0x000000);
    EXPECT_EQ(site.changes,
              (std::vector<std::string>{"Value", "BorderStyle", "Value", "BorderStyle", "Value",
                                        "BorderStyle", "BeginColor", "BeginColor"}));
    // Reading EndColor twice repaints twice, with the same result each time.
    bar.ProgressPic->Cls();
    // Cls() has just dropped the drawing, so an image present afterwards can only come from this
    // read. The two reads are paintings four and five.
    EXPECT_EQ(bar.get_EndColor(), 0xFFFFFFu);
    ASSERT_NE(bar.ProgressPic->persistentImage(), nullptr);
    bar.ProgressPic->Cls();
    EXPECT_EQ(bar.get_EndColor(), 0xFFFFFFu);
    EXPECT_EQ(host::gdiCounters().fills, 5u * 513);
    const host::Image& again = *bar.ProgressPic->persistentImage();
    // Equal widths keep the column loop inside both images.
    ASSERT_EQ(again.width(), first.width());
    for (int32_t x = 0; x < first.width(); ++x)
        ASSERT_EQ(hex(again.pixel(x, 5)), hex(first.pixel(x, 5))) << "column " << x;
}

// There is a single text: let_Caption() and the percent display both write the label that
// get_Caption() reads. A caption set by hand therefore lasts until the next render.
TEST_F(PrgTest, CaptionIsSharedWithThePercentText) {
    place();
    bar.let_value(30);
    const float left = bar.CaptionLbl->Left();
    site.changes.clear();
    bar.let_Caption("Загрузка");
    EXPECT_EQ(bar.get_Caption(), "Загрузка");
    EXPECT_EQ(bar.CaptionLbl->Left(), left) << "not re-centred";
    EXPECT_EQ(site.changes, std::vector<std::string>{"Caption"});
    // A value above Max is dropped without an error, and the caption set above stays.
    bar.let_value(101);  // ignored: writes nothing
    bar.let_Min(10);     // renders nothing
    EXPECT_EQ(bar.get_Caption(), "Загрузка");
    // The text is the value's share of Max, and Min takes no part: 40 of 100 is 40% although Min
    // is 10, and lowering Max to 80 makes it 50%. A value below Min gives "0%", without the
    // leading space.
    bar.let_value(40);
    EXPECT_EQ(bar.get_Caption(), " 40%");
    bar.let_Caption("x");
    bar.let_Max(80);
    EXPECT_EQ(bar.get_Caption(), " 50%");
    bar.let_Caption("x");
    bar.let_value(5);  // below the minimum under StaticStyle
    EXPECT_EQ(bar.get_Caption(), "0%");
}

TEST_F(PrgTest, ForeColorIsTheCaptionsColour) {
    place();
    EXPECT_EQ(bar.get_ForeColor(), 0x80000012u);
    bar.let_ForeColor(0x00112233);
    EXPECT_EQ(bar.CaptionLbl->ForeColor(), 0x00112233u);
    EXPECT_EQ(site.changes, std::vector<std::string>{"ForeColor"});
    // The refused colour leaves the label as it was and sends nothing, so the single notification
    // is the one from the accepted colour.
    EXPECT_EQ(errorNumberOf([&] { bar.let_ForeColor(0x12000000); }),
              host::err::InvalidPropertyValue);
    EXPECT_EQ(bar.get_ForeColor(), 0x00112233u);
    EXPECT_EQ(site.changes.size(), 1u);
}

// ProgLbl and ProgressPic take the new colour under every style tried; Back3DIn takes it in the
// setter only when the style is exactly DynamicStyle. Style 2 is not, yet a render treats it as
// dynamic, so there the colour arrives with the next value.
TEST_F(PrgTest, BackColorRecoloursBack3DInOnlyUnderDynamicStyle) {
    place();
    const uint32_t designIn = bar.Back3DIn->BackColor();
    const struct {
        int32_t style;
        bool back3DIn;
    } cases[] = {{StaticStyle, false}, {DynamicStyle, true}, {2, false}};
    // Raised before each use, so a colour left over from the previous style cannot pass for the
    // new one.
    uint32_t colour = 0x00010203;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        bar.let_ProgressStyle(c.style);
        // Changing the style may already have recoloured the panel; putting the design colour back
        // isolates what let_BackColor() does.
        bar.Back3DIn->setBackColor(designIn);
        site.changes.clear();
        bar.let_BackColor(++colour);
        EXPECT_EQ(bar.get_BackColor(), colour);
        EXPECT_EQ(bar.ProgressPic->BackColor(), colour);
        EXPECT_EQ(bar.ProgLbl->BackColor(), colour);
        EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(c.back3DIn ? colour : designIn));
        EXPECT_EQ(site.changes, std::vector<std::string>{"BackColor"});
    }
    bar.let_value(20);  // style 2 renders as DynamicStyle, which takes the colour
    EXPECT_EQ(hex(bar.Back3DIn->BackColor()), hex(colour));
}

// get_Font() hands out the label's own object, not a copy. Changing its size therefore resizes the
// label without passing through the control, and no notification is sent; only assigning another
// font notifies.
TEST_F(PrgTest, FontIsTheCaptionsOwnObject) {
    place();
    const host::FontRef font = bar.get_Font();
    EXPECT_EQ(font, bar.CaptionLbl->Font());
    EXPECT_EQ(font->name(), "MS Sans Serif");
    EXPECT_EQ(font->size(), 8.25);
    EXPECT_EQ(font->weight(), 700);
    EXPECT_EQ(font->charset(), 204);
    const float width = bar.CaptionLbl->Width();
    font->setSize(16);
    EXPECT_GT(bar.CaptionLbl->Width(), width) << "the caption shows the change at once";
    EXPECT_TRUE(site.changes.empty());

    auto other = std::make_shared<host::Font>("Arial", 10);
    const float left = bar.CaptionLbl->Left();
    host::setProperty(bar, "Font", host::Variant(other));
    EXPECT_EQ(bar.CaptionLbl->Font(), other) << "by reference";
    EXPECT_EQ(bar.CaptionLbl->Left(), left) << "not re-centred";
    EXPECT_EQ(site.changes, std::vector<std::string>{"Font"});
    EXPECT_EQ(errorNumberOf([&] { bar.set_Font(nullptr); }), host::err::InvalidPropertyValue);
}

// Rendered bars at 50 of 100, black to white, BackColor yellow: the cover hides the right half
// of the full-length gradient; the dynamic bar shows the left part of the same drawing, the
// picture being the share less 170 twips long.
TEST_F(PrgTest, RenderedPixelsFollowTheRenderers) {
    // The picture is 4035 x 600 twips, which is 269 x 40 pixels at 15 twips each; the 2-pixel edge
    // on every side leaves 265 x 36.
    place();  // 281 x 52 pixels; the picture's interior 265 x 36 from (8, 8)
    const uint32_t yellow = rgbPixel(255, 255, 0);
    bar.let_BackColor(0x0000FFFF);
    bar.let_BeginColor(0x000000);
    bar.let_EndColor(0xFFFFFF);
    bar.let_value(50);
    bar.get_EndColor();  // paints
    const host::Image fixed = host::render(bar);
    const int32_t y = 10;
    for (int32_t x = 8; x < 8 + 265; ++x) {
        const uint32_t p = fixed.pixel(x, y);
        // Half of 265 is 132.5, and the cover starts at column 133. The ramp from black to white
        // has equal red and blue in every pixel, while the yellow cover has 255 and 0.
        if (x < 8 + 133) {
            ASSERT_NE(hex(p), hex(yellow)) << "gradient at column " << x;
            ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF) << "grey at column " << x;
        } else {
            ASSERT_EQ(hex(p), hex(yellow)) << "cover at column " << x;
        }
    }

    // The bar is 4215 twips wide, so 50 of 100 is a share of 2107.5, and less 170 that makes the
    // picture 1937.5 long. Its right edge, 90 + 1937.5 = 2027.5 twips, falls on pixel 135.
    bar.let_ProgressStyle(DynamicStyle);
    const host::Image shortened = host::render(bar);
    // 1937.5 twips from 90: pixels 6 to 135, less the 2-pixel edge on each side.
    ASSERT_EQ(bar.ProgressPic->clientPixelRect().width(), 125);
    for (int32_t x = 8; x < 8 + 125; ++x)
        ASSERT_EQ(hex(shortened.pixel(x, y)), hex(fixed.pixel(x, y))) << "column " << x;
    // What the full-length bar showed of the gradient beyond that is gone.
    for (int32_t x = 8 + 125; x < 8 + 133; ++x)
        ASSERT_NE(hex(shortened.pixel(x, y)), hex(fixed.pixel(x, y))) << "column " << x;
    EXPECT_EQ(hex(shortened.pixel(200, 26)), hex(yellow)) << "Back3DIn in BackColor";
}

// The members as the type library declares them: DISPIDs, help strings, declared types.
TEST(PrgTypeInfo, MembersAndEnumerations) {
    // The description is static, so neither a site nor a control is created.
    const host::ClassInfo& info = Prg::typeInfo();
    EXPECT_EQ(info.name, "Prg");
    EXPECT_EQ(info.progId, "VelubarLib.Prg");
    EXPECT_TRUE(info.events.empty());
    const std::string_view fill =
        "Returns/sets the color used to fill in shapes, circles, and boxes.";
    const struct {
        const char* name;
        host::DISPID dispid;
        std::string_view type, help, argName;
    } members[] = {
        {"value", 0x6803000A, "Integer", {}, "New_Value"},
        {"Min", 0x68030009, "Integer", {}, "New_Min"},
        {"Max", 0x68030007, "Integer", {}, "New_Max"},
        {"ProgressStyle", 0x68030004, "SetProgresStyle", {}, "New_ProgressStyle"},
        {"GradOrientation", 0x68030003, "SetGradOrientation", {}, "New_GradOrientation"},
        {"PrBarOrientation", 0x68030002, "SetPrBarOrientation", {}, "New_PrBarOrientation"},
        {"Direction", 0x68030001, "SetDirection", {}, "New_Direction"},
        {"BorderStyle", 0x68030005, "SetBorderStyle", {}, "New_BorderStyle"},
        {"BorderColor", 0x68030000, "OLE_COLOR", "Returns/sets the color of an object's border.",
         "New_BorderColor"},
        {"BeginColor", 0x6803000D, "OLE_COLOR", fill, "New_BeginColor"},
        {"EndColor", 0x6803000C, "OLE_COLOR", fill, "New_EndColor"},
        {"Caption", 0x6803000B, "String",
         "Returns/sets the text displayed in an object's title bar or below an object's icon.",
         "New_Caption"},
        {"ForeColor", 0x68030008, "OLE_COLOR",
         "Returns/sets the foreground color used to display text and graphics in an object.",
         "New_ForeColor"},
        {"BackColor", 0x68030006, "OLE_COLOR",
         "Returns/sets the background color used to display text and graphics in an object.",
         "New_BackColor"},
        {"Font", -512, "Font", "Returns a Font object.", "New_Font"},
    };
    // With the counts equal and every DISPID in the table distinct, finding each row also proves
    // that the class declares nothing beyond them.
    EXPECT_EQ(info.members.size(), std::size(members));
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        // Looked up by DISPID and then compared by name, so two members with swapped numbers would
        // fail.
        const host::MemberInfo* found = info.findMember(m.dispid);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, m.name);
        // An enumeration member carries its type's name in enumName; for the others the name comes
        // from the declared type.
        const std::string_view type =
            found->type == host::DeclType::Enum ? found->enumName : declTypeName(found->type);
        EXPECT_EQ(type, m.type);
        EXPECT_EQ(found->help, m.help);
        EXPECT_EQ(found->argName, m.argName);
        // A font is an object and is assigned by reference with Set; the plain values use Let.
        // -512 is the standard DISPID for Font.
        const auto put = m.dispid == -512 ? host::InvokeKind::Set : host::InvokeKind::Let;
        EXPECT_TRUE(found->allows(host::InvokeKind::Get) && found->allows(put));
    }
    EXPECT_EQ(info.findMember(host::DISPID_VALUE), nullptr) << "no default member";

    const struct {
        const char* name;
        std::vector<std::pair<std::string_view, int32_t>> members;
    } enums[] = {
        {"SetProgresStyle", {{"StaticStyle", 0}, {"DynamicStyle", 1}}},
        {"SetGradOrientation", {{"GradHorizontal", 0}, {"Gradvertical", 1}}},
        {"SetPrBarOrientation", {{"PrBarHorizontal", 0}, {"PrBarVertical", 1}}},
        {"SetDirection", {{"Standard", 0}, {"Invert", 1}}},
        {"SetBorderStyle",
         {{"NonBorder", 0},
          {"Simple", 1},
          {"SingleSunken", 2},
          {"DoubleSunken", 3},
          {"BorderRaised", 4},
          {"NoBorderRaised", 5},
          {"BorderRaised3D", 6},
          {"NoBorderRaised3D", 7}}},
    };
    EXPECT_EQ(info.enums.size(), std::size(enums));
    for (const auto& e : enums) {
        SCOPED_TRACE(e.name);
        const host::EnumInfo* found = info.findEnum(e.name);
        ASSERT_NE(found, nullptr);
        // Compares the name again, because finding the enumeration does not by itself prove the
        // exact spelling.
        EXPECT_EQ(found->name, e.name) << "spelled exactly";
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(found->members.size(), e.members.size());
        for (size_t i = 0; i < e.members.size(); ++i) {
            EXPECT_EQ(found->members[i].name, e.members[i].first);
            EXPECT_EQ(found->members[i].value, e.members[i].second);
            // The help string of an enumeration member is its own name.
            EXPECT_EQ(found->members[i].help, e.members[i].first);
        }
    }
}

}  // namespace
}  // namespace prg
