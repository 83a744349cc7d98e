/*
 * Checks how Value, Min and Max turn into Percent and into the position of the cover, Picture3,
 * which hides the part of the gradient not yet reached. let_Value() refuses a number above Max,
 * ignores a repeated one and otherwise moves the cover only when the whole percentage changes. The
 * bounds are not checked against Value; setting one forces the cover into place and notifies even
 * when nothing changed. The fixture's bar starts at 50 of 0..100, and place() sizes it before
 * anything is measured.
 */
#include <gtest/gtest.h>

#include <climits>

#include "host/dispatch.hpp"
#include "host/gdi.hpp"
#include "ombre_fixture.hpp"

namespace ombre {
namespace {

using testing::errorNumberOf;
using testing::OmbreTest;

// The share is divided out first, then multiplied by 100 and rounded down: 58 of 0..200 gives
// 0.29, then 28.999999999999996, so 28. Multiplying first would give 29. Rounding goes towards
// minus infinity, so -1 of 0..200 is -0.5 and becomes -1.
TEST_F(OmbreTest, PercentFollowsTheDoublePrecisionOrderOfOperations) {
    place(3135, 375);
    const struct {
        int32_t min, max, value, percent;
    } cases[] = {
        {0, 100, 29, 28},  // 0.29 * 100 = 28.999999999999996
        {0, 100, 57, 56},
        {0, 100, 58, 57},
        {0, 100, 0, 0},
        {0, 100, 100, 100},
        {0, 200, 58, 28},
        {0, 200, -1, -1},           // below Min is accepted; the cover's edge
                                    // lies before the start
        {INT_MIN, INT_MAX, 0, 50},  // the range 4294967295 is carried without overflow
        {INT_MIN, INT_MAX, -1, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " of " << c.min << ".." << c.max);
        // Max goes in before Value, since a Value above the Max of the previous row would be
        // refused.
        bar.let_Max(c.max);
        bar.let_Min(c.min);
        bar.let_Value(c.value);
        EXPECT_EQ(bar.get_Percent(), c.percent);
        EXPECT_EQ(bar.Picture3->Left(), static_cast<float>(c.percent));
    }
}

TEST_F(OmbreTest, ValueAboveMaxIsRefusedAndChangesNothing) {
    place(3135, 375);
    bar.let_Value(70);
    site.changes.clear();
    // Caught by hand because the description is checked as well as the number.
    try {
        bar.let_Value(101);
        FAIL() << "accepted";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5000);
        EXPECT_EQ(e.description(),
                  "Значение свойства Value не может превышать значение свойства Max.");
    }
    EXPECT_EQ(bar.get_Value(), 70);
    // Still the 50 that was replaced by 70: the refusal comes before PreviousValue is touched.
    EXPECT_EQ(bar.state().PreviousValue, 50);
    EXPECT_EQ(bar.get_Percent(), 70);
    EXPECT_EQ(bar.Picture3->Left(), 70);
    EXPECT_TRUE(site.changes.empty());
    bar.let_Value(100);  // equal to Max is fine
    EXPECT_EQ(bar.get_Percent(), 100);
}

TEST_F(OmbreTest, RepeatedValueMovesNothingAndSendsNoNotification) {
    place(3135, 375);
    bar.let_Value(40);
    bar.Picture3->setLeft(13);  // so that a move would show
    site.changes.clear();
    bar.let_Value(40);
    EXPECT_TRUE(site.changes.empty());
    EXPECT_EQ(bar.Picture3->Left(), 13);
    // The repeated call does leave one trace: PreviousValue goes from 50 to 40, the value that was
    // already set.
    EXPECT_EQ(bar.state().PreviousValue, 40);
    // A value with the same whole percentage stores the value and notifies, but moves nothing.
    bar.let_Max(200);
    bar.let_Value(41);  // 20.5 -> 20, as for 40
    bar.Picture3->setLeft(13);
    site.changes.clear();
    bar.let_Value(40);
    EXPECT_EQ(site.changes, std::vector<std::string>{"Value"});
    EXPECT_EQ(bar.Picture3->Left(), 13);
}

TEST_F(OmbreTest, ValueChangeIssuesNoFill) {
    place(3135, 375);
    // Reset only after place(), so that fills made by the layout are not counted. Changing Value
    // slides the cover over a gradient that is already painted.
    host::resetGdiCounters();
    bar.let_Value(10);
    bar.let_Value(90);
    EXPECT_EQ(host::gdiCounters().fills, 0u);
    EXPECT_EQ(bar.Picture3->Left(), 90);
}

TEST_F(OmbreTest, BoundsRepositionTheCoverForcedAndAlwaysNotify) {
    place(3135, 375);
    bar.let_Max(200);
    // 50 of 0..200 is 25 percent; with Max at 40 below, 50 / 40 gives 125.
    EXPECT_EQ(bar.Picture3->Left(), 25);
    EXPECT_EQ(bar.get_Percent(), 25);
    bar.let_Max(40);  // below Value: the cover goes past the far edge
    EXPECT_EQ(bar.Picture3->Left(), 125);
    site.changes.clear();
    bar.let_Max(40);
    bar.let_Min(0);
    EXPECT_EQ(site.changes, (std::vector<std::string>{"Max", "Min"}));
    EXPECT_FALSE(bar.state().CoverForced);
}

TEST_F(OmbreTest, EmptyRangePutsTheCoverAtZeroAndThenHoldsIt) {
    place(3135, 375);
    bar.let_Max(0);  // Max = Min: both percentages stay empty, the forced move goes to 0
    EXPECT_EQ(bar.Picture3->Left(), 0);
    EXPECT_EQ(bar.get_Percent(), 0);
    // A position no layout would give, so that staying put can be seen. let_Value() does not force
    // the move as the bounds do, and an empty range yields no percentage to move to.
    bar.Picture3->setLeft(7);
    bar.let_Value(-5);
    EXPECT_EQ(bar.get_Value(), -5);
    EXPECT_EQ(bar.Picture3->Left(), 7);
    EXPECT_EQ(bar.get_Percent(), 0);
}

TEST_F(OmbreTest, PercentOutsideTheLongRangeKeepsTheOldPercent) {
    place(3135, 375);
    bar.let_Max(1);  // 50 of 0..1 -> 5000
    ASSERT_EQ(bar.get_Percent(), 5000);
    // The product is below the smallest 32-bit Long, so Percent keeps 5000. The cover's float
    // holds -214748364800 exactly, which allows the plain comparison.
    bar.let_Value(INT_MIN);  // -214748364800 %: the cover moves, Percent cannot hold it
    EXPECT_EQ(bar.get_Percent(), 5000);
    EXPECT_EQ(bar.Picture3->Left(), -214748364800.0f);
    EXPECT_FALSE(bar.state().CoverForced);
}

// The setter accepts 2 without an error. Percent still follows Value (80 of 0..100), but neither
// Left nor Top is moved.
TEST_F(OmbreTest, OrientationOtherThanZeroOrOneUpdatesPercentButNotTheCover) {
    place(3135, 375);
    bar.let_Orientation(2);
    EXPECT_EQ(bar.get_Orientation(), 2);
    EXPECT_EQ(bar.Picture1->persistentImage(), nullptr) << "the surface is only cleared";
    const float left = bar.Picture3->Left(), top = bar.Picture3->Top();
    bar.let_Value(80);
    EXPECT_EQ(bar.get_Percent(), 80);
    EXPECT_EQ(bar.Picture3->Left(), left);
    EXPECT_EQ(bar.Picture3->Top(), top);
}

// Writing fails in both modes, with 387 at design time and 382 at run time. Nothing is stored or
// notified.
TEST_F(OmbreTest, PercentCannotBeSet) {
    place(3135, 375);
    site.setUserMode(false);
    EXPECT_EQ(errorNumberOf([&] { bar.let_Percent(10); }), 387);
    site.setUserMode(true);
    EXPECT_EQ(errorNumberOf([&] { bar.let_Percent(10); }), 382);
    EXPECT_EQ(bar.get_Percent(), 50);
    EXPECT_TRUE(site.changes.empty());
    // Through dispatch the caller gets the run-time's standard text.
    host::Variant v(int32_t{10});
    host::ErrorInfo e;
    // invoke() reports the failure through its result and the ErrorInfo instead of throwing. The
    // site is still in user mode, so the number is 382.
    EXPECT_NE(host::invoke(bar, 0x68030004, host::InvokeKind::Let, {&v, 1}, nullptr, &e),
              host::S_OK);
    EXPECT_EQ(e.number, 382);
    EXPECT_EQ(e.description, "Set not supported at runtime");
}

TEST_F(OmbreTest, OrientationHeldAsTextFailsToReadWithTypeMismatch) {
    place(3135, 375);
    // Written straight into the state because the setter takes only a number. The error therefore
    // comes on reading, when the text is converted.
    bar.mutableState().Orientation = host::Variant("up");
    EXPECT_EQ(errorNumberOf([&] { bar.get_Orientation(); }), 13);
    bar.mutableState().Orientation = host::Variant(int16_t{0});
    EXPECT_EQ(bar.get_Orientation(), 0);
    bar.let_Orientation(1);
    EXPECT_EQ(bar.state().Orientation.type(), host::VarType::Long) << "the setter stores a Long";
}

TEST_F(OmbreTest, MembersAreReachableByNameAndDispid) {
    place(3135, 375);
    // The name is matched without regard to case, and the text "60" is converted to a number
    // before it reaches the setter.
    host::letProperty(bar, "value", host::Variant("60"));
    EXPECT_EQ(bar.get_Value(), 60);
    const host::MemberInfo* percent = bar.classInfo().findMember("Percent");
    ASSERT_NE(percent, nullptr);
    EXPECT_TRUE(percent->flags & host::member_flags::NonBrowsable);
    EXPECT_EQ(host::getIDOfName(bar.classInfo(), "Shift"), 0x68030003);
    const host::EnumInfo* e = bar.classInfo().findEnum("GradientOrientation");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->members[1].name, "Горизонтальная");
    EXPECT_EQ(e->members[1].help, "Горизонтальная");
}

}  // namespace
}  // namespace ombre
