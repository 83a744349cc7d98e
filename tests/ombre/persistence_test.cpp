/*
 * Checks what an Ombre control keeps, loses or changes when its properties pass through a property
 * bag. A control is either made new by initNew() or filled from a bag by load(), and save() writes
 * the bag that a later load() reads. save() leaves out a value equal to the writer's default, and
 * load() fills a gap with the reader's default, so a value changes on the way where the two
 * disagree. The fixture's helpers size the control last, because that layout sets Percent and the
 * cover. Tests of load() itself also use a bare Ombre that is never sized.
 */
#include <gtest/gtest.h>

#include "host/dispatch.hpp"
#include "host/picture.hpp"
#include "host/property_bag.hpp"
#include "ombre_fixture.hpp"

namespace ombre {
namespace {

using host::PropertyBag;
using host::Variant;
using host::VarType;
using testing::errorNumberOf;

// Each call builds a new Picture with Data of its own, so a test can tell pictures apart by
// colour.
host::PictureRef smallPicture(uint32_t argb) {
    return std::make_shared<host::Picture>(std::make_shared<host::Picture::Data>(
        host::Picture::Data{host::PictureFormat::Png, {1, 2, 3}, host::Image(2, 2, argb)}));
}

// Instances as a container makes them: a new one (InitProperties) or a loaded one.
class PersistenceTest : public ::testing::Test {
  protected:
    // Shared by every control a test makes, so notifications from several controls collect in the
    // same site.changes. As a fixture member it outlives the controls local to a test body.
    host::BasicSite site;
    // initNew() lays out as vertical and leaves Percent at 0. The extent given afterwards runs the
    // horizontal layout, which brings the cover and Percent to 50.
    std::unique_ptr<Ombre> fresh() {
        auto o = std::make_unique<Ombre>(site);
        o->initNew();
        o->setExtent(3135, 375);
        return o;
    }
    // The extent comes after load() so that the layout works from the loaded values; until then
    // Percent is still 0, even with Value at 50 of 0..100.
    std::unique_ptr<Ombre> loaded(const PropertyBag& bag) {
        auto o = std::make_unique<Ombre>(site);
        o->load(bag);
        o->setExtent(3135, 375);
        return o;
    }
    // Starts from an empty bag, so contains() tells whether save() wrote an entry or left it out
    // as a default.
    PropertyBag saved(Ombre& o) {
        PropertyBag bag;
        o.save(bag);
        return bag;
    }
};

// The control is never sized here, which is why Percent is 0 beside a Value of 50. A missing
// BackColor yields two colours: 0x000000FF on Picture1 but 0x80000005 from get_BackColor().
TEST_F(PersistenceTest, EmptyBagLoadsTheReadersDefaults) {
    Ombre o(site);
    o.load(PropertyBag{});
    EXPECT_EQ(o.Picture1->BackColor(), 0x000000FFu);
    EXPECT_EQ(o.get_ForeColor(), 0u);
    EXPECT_TRUE(o.get_Enabled());
    EXPECT_TRUE(o.get_Font()->sameValue(*site.ambientFont()));
    EXPECT_EQ(o.Shape1->FillColor(), 0u);
    EXPECT_EQ(o.Shape1->FillStyle(), 1);
    EXPECT_EQ(o.get_Caption(), "");
    EXPECT_EQ(o.get_MouseIcon(), nullptr);
    EXPECT_EQ(o.get_MousePointer(), 0);
    EXPECT_EQ(o.get_BeginColor(), 0x80000009u);
    EXPECT_EQ(o.get_EndColor(), 0x8000000Fu);
    EXPECT_EQ(o.get_BackColor(), 0x80000005u);
    EXPECT_EQ(o.get_Min(), 0);
    EXPECT_EQ(o.get_Max(), 100);
    EXPECT_EQ(o.get_Value(), 50);
    EXPECT_EQ(o.state().Orientation.type(), VarType::Integer);
    EXPECT_EQ(o.get_Orientation(), 1);
    EXPECT_EQ(o.get_Percent(), 0);
    EXPECT_EQ(o.get_Shift(), 0);
    EXPECT_FALSE(o.state().ShowPercent);
    EXPECT_EQ(o.state().CaptionVisible.type(), VarType::Integer);
    EXPECT_TRUE(o.get_CaptionVisible());
    EXPECT_EQ(o.get_Picture(), nullptr);
    EXPECT_EQ(o.get_BackPicture(), nullptr);
}

// Value 50 of 0..100 puts the cover at 50 on the axis in use: Top after initNew(), Left once
// setExtent() has laid the control out as horizontal. Font is the one property notified on the
// way.
TEST_F(PersistenceTest, NewControlStartsFromItsDesignAfterAVerticalFirstLayout) {
    site.changes.clear();
    Ombre o(site);
    o.initNew();
    EXPECT_EQ(site.changes, std::vector<std::string>{"Font"});
    EXPECT_EQ(o.Picture3->Top(), 50) << "the layout inside InitProperties ran as vertical";
    EXPECT_EQ(o.get_Percent(), 0) << "and Percent was reset after it";
    EXPECT_EQ(o.get_Orientation(), 1);
    EXPECT_EQ(o.get_BeginColor(), 0x000000FFu);
    EXPECT_EQ(o.get_EndColor(), 0x0000FF00u);
    EXPECT_EQ(o.get_BackColor(), 0x0000FFFFu);
    o.setExtent(3135, 375);
    EXPECT_EQ(o.Picture3->Left(), 50);
    EXPECT_EQ(o.get_Percent(), 50);
}

// The new control's red is left out under BeginColor, so the reader supplies 0x80000009. The red
// written under Color does not prevent that.
TEST_F(PersistenceTest, UntouchedNewControlComesBackWithTheCaptionTextBeginColour) {
    auto o = fresh();
    PropertyBag bag = saved(*o);
    EXPECT_FALSE(bag.contains("BeginColor")) << "red equals the writer's default";
    EXPECT_EQ(bag.ReadProperty("Color").toLong(), 0x000000FF);
    EXPECT_EQ(loaded(bag)->get_BeginColor(), 0x80000009u);
}

// The rows that change hold the writer's default: BackColor 0x8000000F is not written and comes
// back as 0x80000005. BeginColor 0x80000009 survives because it is also what the reader falls back
// to.
TEST_F(PersistenceTest, ColoursWhoseDefaultsDisagreeChangeOnASaveAndLoad) {
    const struct {
        const char* what;
        void (Ombre::*set)(uint32_t);
        uint32_t (Ombre::*get)() const;
        uint32_t saved, loaded;
    } cases[] = {
        {"BackColor button face", &Ombre::let_BackColor, &Ombre::get_BackColor, 0x8000000F,
         0x80000005},
        {"BackColor other", &Ombre::let_BackColor, &Ombre::get_BackColor, 0x00123456, 0x00123456},
        {"ForeColor button text", &Ombre::let_ForeColor, &Ombre::get_ForeColor, 0x80000012, 0},
        {"ForeColor other", &Ombre::let_ForeColor, &Ombre::get_ForeColor, 0x00654321, 0x00654321},
        {"BeginColor red", &Ombre::let_BeginColor, &Ombre::get_BeginColor, 0x000000FF, 0x80000009},
        {"BeginColor caption text", &Ombre::let_BeginColor, &Ombre::get_BeginColor, 0x80000009,
         0x80000009},
        {"BeginColor other", &Ombre::let_BeginColor, &Ombre::get_BeginColor, 0x0000AA00,
         0x0000AA00},
        {"EndColor blue", &Ombre::let_EndColor, &Ombre::get_EndColor, 0x00FF0000, 0x8000000F},
        {"EndColor other", &Ombre::let_EndColor, &Ombre::get_EndColor, 0x00ABCDEF, 0x00ABCDEF},
    };
    // A new control for each row keeps the colours of earlier rows out of the bag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = fresh();
        ((*o).*c.set)(c.saved);
        auto back = loaded(saved(*o));
        EXPECT_EQ(((*back).*c.get)(), c.loaded);
    }
    // Picture1 has a fallback of its own for the same BackColor entry, so it is checked apart from
    // the property: red when the entry is missing, the saved colour when it is there.
    auto o = fresh();
    o->let_BackColor(0x8000000F);
    EXPECT_EQ(loaded(saved(*o))->Picture1->BackColor(), 0x000000FFu);
    o->let_BackColor(0x00112233);
    EXPECT_EQ(loaded(saved(*o))->Picture1->BackColor(), 0x00112233u) << "fed to both panels";
}

// Both properties are held as Variants, so the type is saved along with the number. An Orientation
// of 0 loaded as Integer is written back as Integer; let_Orientation(0) keeps the number but turns
// it into a Long.
TEST_F(PersistenceTest, VariantTypesOfOrientationAndCaptionVisibleSurvive) {
    auto o = fresh();
    PropertyBag bag = saved(*o);
    EXPECT_FALSE(bag.contains("Orientation"));
    EXPECT_FALSE(bag.contains("CaptionVisible")) << "never assigned: Integer 1 is the default";
    PropertyBag hand;
    hand.add("Orientation", Variant(int16_t{0}));
    auto l = loaded(hand);
    EXPECT_EQ(l->state().Orientation.type(), VarType::Integer);
    EXPECT_EQ(saved(*l).ReadProperty("Orientation").type(), VarType::Integer);
    l->let_Orientation(0);
    EXPECT_EQ(saved(*l).ReadProperty("Orientation").type(), VarType::Long);
    o->let_CaptionVisible(true);
    const Variant cv = saved(*o).ReadProperty("CaptionVisible");
    EXPECT_EQ(cv.type(), VarType::Boolean) << "True differs from Integer 1";
    EXPECT_TRUE(cv.asBoolean());
    // False has to be written as well: without the entry, load() would fall back to Integer 1 and
    // show the caption again.
    o->let_CaptionVisible(false);
    auto hidden = loaded(saved(*o));
    EXPECT_FALSE(hidden->get_CaptionVisible());
    EXPECT_FALSE(hidden->Label1->Visible()) << "a hidden caption stays hidden when reopened";
    o->let_CaptionVisible(true);
    EXPECT_TRUE(loaded(saved(*o))->Label1->Visible());
}

// 40000 does not fit a 16-bit Integer (at most 32767), hence error 6. load() undoes nothing when
// it fails: Caption keeps its loaded value, while Min and BeginColor stay as they were before the
// call.
TEST_F(PersistenceTest, LoadStopsAtTheFirstFailingEntry) {
    PropertyBag bag;
    bag.add("Caption", Variant("kept"));
    bag.add("MousePointer", Variant(int32_t{40000}));
    bag.add("Min", Variant(int32_t{7}));
    bag.add("Color", Variant(int32_t{0x00ABCDEF}));
    Ombre o(site);
    EXPECT_EQ(errorNumberOf([&] { o.load(bag); }), 6);
    EXPECT_EQ(o.get_Caption(), "kept") << "step 7 was done";
    EXPECT_TRUE(o.get_Font()->sameValue(*site.ambientFont()));
    EXPECT_EQ(o.get_MousePointer(), 0);
    EXPECT_EQ(o.get_Min(), 0) << "nothing after step 8";
    EXPECT_EQ(o.get_BeginColor(), 0x000000FFu);
    // Wrong kinds: a text for a number, a number for a font.
    PropertyBag text;
    text.add("Max", Variant("lots"));
    EXPECT_EQ(errorNumberOf([&] { Ombre(site).load(text); }), 13);
    PropertyBag notFont;
    notFont.add("Font", Variant(int32_t{1}));
    EXPECT_EQ(errorNumberOf([&] { Ombre(site).load(notFont); }), 13);
    // 9 fits an Integer, so the conversion succeeds and the refusal comes from the shape, with 380
    // in place of 6 or 13.
    PropertyBag badStyle;
    badStyle.add("FillStyle", Variant(int16_t{9}));
    EXPECT_EQ(errorNumberOf([&] { Ombre(site).load(badStyle); }), 380) << "the shape's own";
}

// load() bypasses the check in let_Value(), which refuses a Value above Max. The helper also sizes
// the control, so the layout has to cope with a range of 10 - 20 = -10.
TEST_F(PersistenceTest, ValuesAreLoadedUnvalidated) {
    PropertyBag bag;
    bag.add("Value", Variant(int32_t{500}));
    bag.add("Max", Variant(int32_t{10}));
    bag.add("Min", Variant(int32_t{20}));
    auto o = loaded(bag);
    EXPECT_EQ(o->get_Value(), 500);
    EXPECT_EQ(o->get_Max(), 10);
    EXPECT_EQ(o->get_Min(), 20);
}

TEST_F(PersistenceTest, EverythingElseSurvivesASaveAndLoad) {
    auto o = fresh();
    // Max must be raised before Value is set: 333 is above the initial Max of 100 and would be
    // refused.
    o->let_Max(1000);
    o->let_Min(-10);
    o->let_Value(333);
    o->let_Shift(30);
    o->let_Orientation(0);
    o->let_Caption("Загрузка");
    o->let_Enabled(false);
    o->let_MousePointer(11);
    auto font = std::make_shared<host::Font>("Arial", 12, true);
    o->set_Font(font);
    o->set_Picture(smallPicture(0xFF112233));
    o->set_BackPicture(smallPicture(0xFF445566));
    auto back = loaded(saved(*o));
    EXPECT_EQ(back->get_Max(), 1000);
    EXPECT_EQ(back->get_Min(), -10);
    EXPECT_EQ(back->get_Value(), 333);
    EXPECT_EQ(back->get_Shift(), 30);
    EXPECT_EQ(back->get_Orientation(), 0);
    EXPECT_EQ(back->get_Caption(), "Загрузка");
    EXPECT_FALSE(back->get_Enabled());
    EXPECT_EQ(back->get_MousePointer(), 11);
    EXPECT_TRUE(back->get_Font()->sameValue(*font));
    EXPECT_NE(back->get_Font(), font) << "a loaded control has a font of its own";
    ASSERT_NE(back->get_Picture(), nullptr);
    EXPECT_TRUE(back->get_Picture()->sameValue(*o->get_Picture()));
    ASSERT_NE(back->get_BackPicture(), nullptr);
    EXPECT_EQ(back->get_Percent(), o->get_Percent());
}

TEST_F(PersistenceTest, MousePointerIsTheDefaultMember) {
    auto o = fresh();
    Variant five(int32_t{5});
    ASSERT_EQ(
        host::invoke(*o, host::DISPID_VALUE, host::InvokeKind::Let, {&five, 1}, nullptr, nullptr),
        host::S_OK);
    EXPECT_EQ(o->get_MousePointer(), 5);
    // Two separate checks: 40000 overflows the Integer, while 50 fits but is not an accepted
    // pointer. Neither failure disturbs the stored 5.
    EXPECT_EQ(errorNumberOf([&] { o->let_MousePointer(40000); }), 6);
    EXPECT_EQ(errorNumberOf([&] { o->let_MousePointer(50); }), 380);
    EXPECT_EQ(o->get_MousePointer(), 5);
}

}  // namespace
}  // namespace ombre
