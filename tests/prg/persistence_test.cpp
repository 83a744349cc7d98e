/*
 * Checks how the control's properties are written to a property bag and read back, including
 * missing, out-of-range and wrongly typed entries. The fixture builds controls in the order a
 * container uses: initialize, then either initNew or load, then the first setExtent. Stopping
 * before setExtent shows what the load did by itself, since the first sizing renders again and can
 * hide it. The order in which the load applies properties matters throughout: it decides which
 * style the value setter sees, which colour a border part gets and what remains unset after a
 * failure. All controls of a test share one site, which supplies the ambient font and records
 * change notifications.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/gdi.hpp"
#include "host/property_bag.hpp"
#include "host/render/renderer.hpp"
#include "prg_fixture.hpp"

namespace prg {
namespace {

using host::PropertyBag;
using host::Variant;
using host::VarType;
using testing::errorNumberOf;
using testing::hex;

// Instances as a container makes them: Initialize, then InitProperties or ReadProperties, then
// the first sizing.
class PersistenceTest : public ::testing::Test {
  protected:
    // Each control is constructed on this site, so it must outlive them; as a fixture member it
    // does, because the tests hold their controls in locals.
    host::BasicSite site;
    // The counterpart of loaded for a control without stored properties: initNew takes the place
    // of load. Both use the same extent, so their layouts can be compared.
    std::unique_ptr<Prg> fresh() {
        auto p = std::make_unique<Prg>(site);
        p->initialize();
        p->initNew();
        p->setExtent(4215, 780);
        return p;
    }
    // Loaded but not yet sized, so what the load itself did can be seen.
    std::unique_ptr<Prg> loadedUnsized(const PropertyBag& bag) {
        auto p = std::make_unique<Prg>(site);
        p->initialize();
        p->load(bag);
        return p;
    }
    std::unique_ptr<Prg> loaded(const PropertyBag& bag) {
        auto p = loadedUnsized(bag);
        p->setExtent(4215, 780);
        return p;
    }
    // Starts from an empty bag, so the result holds only what this save wrote and leaves out
    // properties that the control skips.
    static PropertyBag saved(Prg& p) {
        PropertyBag bag;
        p.save(bag);
        return bag;
    }
    static PropertyBag bagOf(std::initializer_list<std::pair<const char*, Variant>> entries) {
        PropertyBag bag;
        for (const auto& [k, v] : entries) bag.add(k, v);
        return bag;
    }
};

// Joins the entries in bag order, so comparing two of these texts also compares the order of the
// entries, and a failure prints both bags in full.
std::string describe(const PropertyBag& bag) {
    std::string s;
    for (const auto& e : bag.entries()) s += e.key + "=" + e.value.describe() + "; ";
    return s;
}

TEST_F(PersistenceTest, EmptyBagLoadsTheReadersDefaults) {
    // The list below is the order in which the load runs the setters. "Value" comes before the
    // gradient entries, so the value is already 50 when the colours are painted, and before
    // "ProgressStyle", so the value is first rendered in the initial style.
    site.changes.clear();
    auto p = loadedUnsized(PropertyBag{});
    EXPECT_EQ(site.changes,
              (std::vector<std::string>{"BorderStyle", "Value", "BorderStyle", "GradOrientation",
                                        "BeginColor", "EndColor", "BorderStyle", "ProgressStyle",
                                        "BorderStyle", "Direction"}));
    p->setExtent(4215, 780);
    EXPECT_EQ(p->get_Max(), 100);
    EXPECT_EQ(p->get_Min(), 0);
    EXPECT_EQ(p->get_value(), 50);
    EXPECT_EQ(p->state().lValue, 50);
    EXPECT_EQ(p->get_Caption(), " 50%");
    EXPECT_EQ(p->get_BorderStyle(), BorderRaised3D);
    EXPECT_EQ(p->state().iBorderStyle, BorderRaised3D);
    EXPECT_TRUE(p->Back3DIn->Visible() && p->Back3DOut->Visible());
    EXPECT_FALSE(p->BorderShape->Visible());
    EXPECT_EQ(p->get_ProgressStyle(), StaticStyle);
    EXPECT_EQ(hex(p->ProgressPic->BackColor()), hex(0x8000000F));
    EXPECT_EQ(hex(p->ProgLbl->BackColor()), hex(0x8000000F));
    EXPECT_EQ(hex(p->get_ForeColor()), hex(0x80000012));
    // Red sits in the low byte, so 128 is a dark red and 255 a full red.
    EXPECT_EQ(hex(p->BegColorShape->FillColor()), hex(128));
    EXPECT_EQ(hex(p->EndColorShape->FillColor()), hex(255));
    EXPECT_EQ(hex(p->get_BorderColor()), hex(0x80000007));
    EXPECT_EQ(hex(p->Back3DOut->BackColor()), hex(0x80000007));
    // The static cover starts where the value ends: 512 * 50 / 100 = 256.
    EXPECT_EQ(p->ProgLbl->Left(), 256);
    ASSERT_NE(p->ProgressPic->persistentImage(), nullptr) << "painted while loading";
    // The ambient font, as a copy: changing the caption's font leaves the container's alone.
    EXPECT_TRUE(p->get_Font()->sameValue(*site.ambientFont()));
    EXPECT_NE(p->get_Font(), site.ambientFont());
    p->get_Font()->setSize(20);
    EXPECT_EQ(site.ambientFont()->size(), 8.25);
}

TEST_F(PersistenceTest, NewControlWritesOnlyForeColorBackColorAndItsDesignFont) {
    auto p = fresh();
    site.changes.clear();
    host::resetGdiCounters();
    const PropertyBag bag = saved(*p);
    // An assertion that ends the test, because the lines below index the three entries.
    ASSERT_EQ(bag.size(), 3u) << describe(bag);
    EXPECT_EQ(bag.entries()[0].key, "ForeColor");
    EXPECT_EQ(bag.entries()[0].value.type(), VarType::Long);
    EXPECT_EQ(hex(static_cast<uint32_t>(bag.entries()[0].value.asLong())), hex(0x80000012));
    EXPECT_EQ(bag.entries()[1].key, "BackColor");
    EXPECT_EQ(bag.entries()[1].value.asLong(), 0x800000);
    EXPECT_EQ(bag.entries()[2].key, "Font") << "bold, unlike the ambient font";
    EXPECT_TRUE(site.changes.empty());
    // Reading a colour for the bag must not go through anything that repaints the gradient.
    EXPECT_EQ(host::gdiCounters().fills, 0u) << "saving reads the colours without repainting";

    // With the ambient font on the caption, the font is left out too.
    p->set_Font(std::make_shared<host::Font>(*site.ambientFont()));
    EXPECT_EQ(saved(*p).size(), 2u);
}

TEST_F(PersistenceTest, CaptionColourZeroComesBackAsButtonText) {
    // The writer leaves out 0 as its default while the reader fills a missing entry with
    // 0x80000012, so the two defaults differ. That is why 0 changes on the way and why 0x80000012
    // itself has to be written.
    const struct {
        uint32_t saved, loaded;
        bool written;
    } cases[] = {
        {0x00000000, 0x80000012, false},
        {0x80000012, 0x80000012, true},
        {0x00123456, 0x00123456, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.saved));
        auto p = fresh();
        p->let_ForeColor(c.saved);
        const PropertyBag bag = saved(*p);
        EXPECT_EQ(bag.contains("ForeColor"), c.written);
        EXPECT_EQ(hex(loaded(bag)->get_ForeColor()), hex(c.loaded));
    }
}

TEST_F(PersistenceTest, StoredValueAboveStoredMaxKeepsTheStoredCaption) {
    // 150 is above the maximum, so the value setter ignores it and writes no percent text over
    // "Hi". The value is still kept as stored.
    auto p = loaded(bagOf({{"Value", int16_t{150}}, {"Max", int16_t{100}}, {"Caption", "Hi"}}));
    EXPECT_EQ(p->get_value(), 150);
    EXPECT_EQ(p->state().lValue, 150);
    EXPECT_EQ(p->get_Caption(), "Hi");
}

// A stored maximum of 0 is not raised to 1; the value setter then ignores any positive value.
// The load completes with an empty bar in every style, and the 0 is saved again.
TEST_F(PersistenceTest, StoredMaximumOfZeroLoadsAnEmptyBar) {
    for (int16_t style : {StaticStyle, DynamicStyle}) {
        for (int16_t value : {int16_t{50}, int16_t{0}}) {
            SCOPED_TRACE(::testing::Message() << "style " << style << " value " << value);
            // Declared outside the lambda so that the control is still there for the checks after
            // the error number has been taken.
            std::unique_ptr<Prg> q;
            EXPECT_EQ(errorNumberOf([&] {
                          q = loaded(bagOf({{"Max", int16_t{0}},
                                            {"Value", value},
                                            {"ProgressStyle", style},
                                            {"Direction", 1}}));
                      }),
                      0);
            ASSERT_TRUE(q);
            EXPECT_EQ(q->get_Max(), 0);
            EXPECT_EQ(q->state().lMax, 0);
            EXPECT_EQ(q->get_value(), value);
            EXPECT_EQ(q->get_Direction(), Invert) << "read after the renders";
            EXPECT_EQ(q->get_Caption(), value == 0 ? " 0%" : "0%");
            // An inverted static cover lies at -(512 * share) - 5, so an empty bar gives -5. The
            // dynamic style has no cover and shows the same state as a picture of zero width.
            if (style == StaticStyle)
                EXPECT_EQ(q->ProgLbl->Left(), -5) << "the cover hides the whole picture";
            else
                EXPECT_EQ(q->ProgressPic->Width(), 0);
            EXPECT_EQ(saved(*q).ReadProperty("Max").toLong(), 0);
        }
    }
}

TEST_F(PersistenceTest, ValueBelowTheStoredMinimumLoadsAsStaticWhateverTheStoredStyle) {
    // 5 lies below the minimum of 10, so the shown value becomes 0. The setter runs before the
    // stored style is applied, which is why it takes the static branch although the bag asks for
    // style 1.
    auto p = loaded(bagOf({{"Min", int16_t{10}},
                           {"Value", int16_t{5}},
                           {"ProgressStyle", int16_t{1}},
                           {"PrBarOrientation", int32_t{1}}}));
    EXPECT_EQ(p->get_Caption(), "0%") << "the static branch ran in the value setter";
    EXPECT_EQ(p->state().lValue, 0);
    EXPECT_TRUE(p->ProgressPic->Visible());
    // The stored style does take effect later in the load, and with it the cover is hidden.
    EXPECT_EQ(p->get_ProgressStyle(), DynamicStyle);
    EXPECT_FALSE(p->ProgLbl->Visible());
}

TEST_F(PersistenceTest, MaxOutsideSixteenBitsStopsLoadingAfterTheBorderStyle) {
    const PropertyBag bag = bagOf({{"Caption", "kept"},
                                   {"BorderStyle", int32_t{Simple}},
                                   {"Max", int32_t{40000}},
                                   {"Min", int16_t{3}},
                                   {"Value", int16_t{7}},
                                   {"BeginColor", int32_t{0xFF}},
                                   {"BorderColor", int32_t{0xFF00}}});
    // Built by hand and not through the helper, because the half-loaded control must survive the
    // exception to be inspected.
    Prg p(site);
    p.initialize();
    EXPECT_EQ(errorNumberOf([&] { p.load(bag); }), host::err::Overflow);
    EXPECT_EQ(p.get_Caption(), "kept");
    EXPECT_EQ(p.get_BorderStyle(), Simple);
    EXPECT_TRUE(p.BorderShape->Visible()) << "the border style was applied";
    // The maximum is still at its value from initialize. Min, Value, BeginColor and BorderColor
    // come later in the load, so the stored 3, 7 and colours are not reached.
    EXPECT_EQ(p.get_Max(), 0);
    EXPECT_EQ(p.get_Min(), 0);
    EXPECT_EQ(p.get_value(), 0);
    EXPECT_EQ(hex(p.BegColorShape->FillColor()), hex(0x80));
    EXPECT_EQ(hex(p.get_BorderColor()), hex(0x80000007));

    // A "Font" that is no font stops the load with a type mismatch before "BorderColor".
    Prg q(site);
    q.initialize();
    EXPECT_EQ(errorNumberOf([&] {
                  q.load(bagOf({{"Font", "Arial"}, {"BorderColor", 0xFF00}}));
              }),
              host::err::TypeMismatch);
    EXPECT_EQ(hex(q.get_BorderColor()), hex(0x80000007));
}

TEST_F(PersistenceTest, LoadedVerticalGradientIsPaintedTopToBottomWithoutAPropertyRead) {
    auto p = loadedUnsized(bagOf({{"GradOrientation", int32_t{Gradvertical}},
                                  {"Value", int16_t{20}},
                                  {"BeginColor", int32_t{0}},
                                  {"EndColor", int32_t{0xFFFFFF}}}));
    // The test looks only at the state and the picture and calls no property getter, so the
    // painting can have come only from the load.
    EXPECT_EQ(p->state().iGradOrientation, Gradvertical);
    EXPECT_EQ(p->state().BandY, 1026);
    const host::Image* drawn = p->ProgressPic->persistentImage();
    ASSERT_NE(drawn, nullptr);
    // Across the whole picture, before the container first sizes it: dark at the top, white at
    // the bottom, one colour along each row.
    ASSERT_EQ(drawn->height(), 36);
    // The step from black to white is 1 per band. The top row shows band 3, so 3 + 1 = 4, and the
    // bottom row shows band 252, so 253. Column 264 is the last of the picture.
    EXPECT_EQ(hex(drawn->pixel(0, 0)), hex(testing::rgbPixel(4, 4, 4)));
    EXPECT_EQ(hex(drawn->pixel(264, 0)), hex(testing::rgbPixel(4, 4, 4)));
    EXPECT_EQ(hex(drawn->pixel(100, 35)), hex(testing::rgbPixel(253, 253, 253)));
    EXPECT_GT(drawn->pixel(100, 20) & 0xFF, drawn->pixel(100, 10) & 0xFF);
}

TEST_F(PersistenceTest, DoubleSunkenUnderStaticStyleKeepsTheDesignBorderColourInBack3DIn) {
    auto p =
        loadedUnsized(bagOf({{"BorderStyle", int32_t{DoubleSunken}}, {"BorderColor", 0x00FF00}}));
    // The border style is applied before the stored border colour is read, so the inner part picks
    // up the design colour. The colour itself then reaches only the outer part.
    EXPECT_EQ(hex(p->Back3DIn->BackColor()), hex(0x80000007));
    EXPECT_EQ(hex(p->Back3DOut->BackColor()), hex(0x00FF00));
    EXPECT_EQ(hex(p->get_BorderColor()), hex(0x00FF00));
    p->setExtent(4215, 780);  // the first sizing renders and applies the loaded colour
    EXPECT_EQ(hex(p->Back3DIn->BackColor()), hex(0x00FF00));
}

TEST_F(PersistenceTest, FontIsAssignedAfterTheLastCentring) {
    auto big = std::make_shared<host::Font>("MS Sans Serif", 24, true);
    PropertyBag bag;
    bag.add("Font", Variant(big));
    auto p = loadedUnsized(bag);
    EXPECT_EQ(p->get_Font()->size(), 24);
    // The middle of the 512-unit scale less half the label's width. It has to be worked out after
    // the load, because the width depends on the new font.
    const int32_t centredLeft = 256 - host::clng(p->CaptionLbl->Width()) / 2;
    EXPECT_NE(p->CaptionLbl->Left(), centredLeft) << "off centre until the next layout";
    p->setExtent(4215, 780);
    EXPECT_EQ(p->CaptionLbl->Left(), centredLeft);
    // Changing the control's font later therefore cannot alter the font object that was put in the
    // bag.
    EXPECT_NE(p->get_Font(), big) << "the bag hands out a copy";
}

// Save, load, save: the second bag is the first, in every style, bar orientation, direction
// and border style.
TEST_F(PersistenceTest, RoundTripGivesTheSameBagInEveryStyle) {
    for (int32_t style : {StaticStyle, DynamicStyle})
        for (int32_t orientation : {PrBarHorizontal, PrBarVertical})
            for (int32_t direction : {Standard, Invert})
                for (int32_t border = NonBorder; border <= NoBorderRaised3D; ++border) {
                    SCOPED_TRACE(std::to_string(style) + "/" + std::to_string(orientation) + "/" +
                                 std::to_string(direction) + "/" + std::to_string(border));
                    // A new control for each combination, so no setting carries over from the
                    // previous one.
                    auto p = fresh();
                    p->let_ForeColor(0x00204060);
                    p->let_BeginColor(0x00FF0000);
                    p->let_EndColor(0x8000000D);
                    p->let_BackColor(0x00C0C0C0);
                    p->let_BorderColor(0x000000C0);
                    p->let_GradOrientation(Gradvertical);
                    p->let_ProgressStyle(style);
                    p->let_PrBarOrientation(orientation);
                    p->let_Direction(direction);
                    p->let_BorderStyle(border);
                    // The maximum goes down to 80 before the value is set, and 30 lies inside the
                    // final range of 10 to 80, so none of the limit cases tested above comes into
                    // play.
                    p->let_Max(80);
                    p->let_value(30);
                    p->let_Min(10);
                    p->get_Font()->setItalic(true);
                    const PropertyBag first = saved(*p);
                    // The temporary control lives until the end of this statement, long enough for
                    // saved to read it through the reference.
                    const PropertyBag second = saved(*loaded(first));
                    // Stops the whole test at the first mismatch. Once it passes, the size check
                    // on the first bag holds for the second as well.
                    ASSERT_EQ(describe(second), describe(first));
                    // Of 15 possible entries, one is left out for each setting at its default.
                    // With style, orientation and direction all 0 and border 6, 15 - 4 = 11
                    // remain; with none of these, all 15 are written.
                    EXPECT_EQ(first.size(), 15u - (style == 0) - (orientation == 0) -
                                                (direction == 0) - (border == 6));
                }
}

}  // namespace
}  // namespace prg
