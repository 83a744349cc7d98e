/*
 * Feeds pointer and key events in form pixels to a FormInput and checks which control they reach
 * and what that control raises. The controls record their events, and each test takes them out and
 * compares their names or arguments. Covered are the choice among overlapping controls, the mouse
 * capture between press and last release, the keyboard focus, the cursor handed back by a move,
 * and errors thrown by an event handler.
 */
#include "form/form_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form/linked/classes.hpp"

namespace form {
namespace {

// Synthetic input on a form of two Ombre bars; what each control raised tells where the
// input went. A is 200 x 30 px at (10, 10); B, created later, overlaps it from (100, 20).
class FormInputTest : public ::testing::Test {
  protected:
    struct Failure {
        std::string control;
        int32_t number;
    };
    Form form;
    InstanceRef a, b;
    std::vector<Failure> failures;
    // Starts with an empty error callback; SetUp replaces it, once both controls exist, with one
    // that fills `failures`.
    FormInput input{form, {}};

    void SetUp() override {
        // The tests read the events back with takeEvents(), so recording is switched on before
        // there is a control to raise one.
        form.environment().record = true;
        // Form units are 15 to the pixel here: 150 / 15 = 10 for A's corner, 3000 / 15 = 200 and
        // 450 / 15 = 30 for its size. B's corner is 1500 / 15 = 100 and 300 / 15 = 20.
        a = form.create(standardClasses(), "OmbrebarLib.Ombre", "A", 150, 150);
        b = form.create(standardClasses(), "OmbrebarLib.Ombre", "B", 1500, 300);
        a->resize(3000, 450);
        b->resize(3000, 450);
        input = FormInput(form, [this](Instance& inst, const host::RuntimeError& e) {
            failures.push_back({inst.name(), e.number()});
        });
    }
    // Taking the events also empties the control's list, so a second call shows just what was
    // raised in between. Tests rely on this to check one step at a time.
    static std::vector<std::string> names(Instance& inst) {
        std::vector<std::string> out;
        for (const RecordedEvent& e : inst.takeEvents()) out.push_back(e.name);
        return out;
    }
    // `button` is the button pressed or released, but for a move it tells what is held: 1 while
    // dragging, 0 for a free move.
    static PointerEvent at(int32_t x, int32_t y, int16_t button = 1, uint32_t time = 0) {
        return {x, y, button, 0, time};
    }
};

using Names = std::vector<std::string>;

// A covers x 10 to 209 and y 10 to 39, B covers x 100 to 299 and y 20 to 49. So (120, 25) lies in
// both, and (209, 15) in A alone because B starts five rows lower.
TEST_F(FormInputTest, HitTestingFindsTheTopmostControl) {
    EXPECT_EQ(input.controlAt(15, 15), a);
    EXPECT_EQ(input.controlAt(120, 25), b) << "B lies over A";
    EXPECT_EQ(input.controlAt(5, 5), nullptr);
    EXPECT_EQ(input.controlAt(209, 15), a) << "the last column of A";
    EXPECT_EQ(input.controlAt(50, 39), a) << "the last row of A";
    EXPECT_EQ(input.controlAt(210, 15), nullptr) << "right edges are exclusive";
}

TEST_F(FormInputTest, ControlsSeeTheirOwnCoordinates) {
    // The same press straight into A at its pixel (7, 5) and through the form at (17, 15).
    host::MouseInput direct{1, 0, 7, 5, 0};
    a->mouseDown(direct);
    // Taken before the second press, or `got` would hold both presses and the size check below
    // would fail.
    const std::vector<RecordedEvent> want = a->takeEvents();
    input.pointerDown(at(17, 15, 1, 10'000));
    const std::vector<RecordedEvent> got = a->takeEvents();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(got[0].name, "MouseDown");
    ASSERT_EQ(got[0].args.size(), want[0].args.size());
    // The count was asserted equal just above, so indexing got's arguments by want's length stays
    // in range. Values are compared by their text.
    for (size_t i = 0; i < want[0].args.size(); ++i)
        EXPECT_EQ(got[0].args[i].second.toString(), want[0].args[i].second.toString())
            << want[0].args[i].first;
}

TEST_F(FormInputTest, ThePressedControlKeepsTheMouseUntilTheLastButtonGoesUp) {
    input.pointerDown(at(20, 15));
    EXPECT_EQ(input.captured(), a);
    input.pointerMove(at(150, 30, 1));  // over B, button held
    // The second argument says whether another button is still held. True keeps the capture on A;
    // the false that follows ends it. In the expected list the Click comes after that last
    // MouseUp, and the first release brings none.
    input.pointerUp(at(150, 30, 2), true);
    EXPECT_EQ(input.captured(), a) << "another button is still held";
    input.pointerUp(at(150, 30, 1), false);
    EXPECT_EQ(input.captured(), nullptr);
    EXPECT_EQ(names(*a), (Names{"MouseDown", "MouseMove", "MouseUp", "MouseUp", "Click"}));
    EXPECT_TRUE(names(*b).empty());

    // The point is the same (150, 30) as in the drag, inside both controls, so the capture alone
    // made the difference.
    input.pointerMove(at(150, 30, 0));
    EXPECT_EQ(names(*b), (Names{"MouseMove"})) << "without capture the move goes to B";
    EXPECT_TRUE(names(*a).empty());

    input.pointerDown(at(5, 5));
    input.pointerUp(at(5, 5), false);
    EXPECT_TRUE(names(*a).empty() && names(*b).empty()) << "the form itself takes no input";
}

TEST_F(FormInputTest, KeysGoToTheControlLastPressed) {
    EXPECT_EQ(input.focus(), a) << "the first control has the focus at the start";
    input.keyDown(65, 1);
    input.keyPress('a');
    input.keyUp(65, 1);
    EXPECT_EQ(names(*a), (Names{"KeyDown", "KeyPress", "KeyUp"}));

    input.pointerDown(at(150, 30));
    input.pointerUp(at(150, 30), false);
    // Throws away the events of the press and release, leaving just the KeyPress for the check
    // below.
    names(*b);
    EXPECT_EQ(input.focus(), b);
    input.keyPress('b');
    EXPECT_EQ(names(*b), (Names{"KeyPress"}));
    EXPECT_TRUE(names(*a).empty());
}

TEST_F(FormInputTest, TheCursorIsTheOneOfTheControlUnderThePointer) {
    b->letProperty("MousePointer", host::Variant(int16_t{11}));
    const std::optional<Cursor> overB = input.pointerMove(at(150, 30, 0));
    ASSERT_TRUE(overB.has_value());
    EXPECT_EQ(overB->pointer, 11);
    const std::optional<Cursor> overA = input.pointerMove(at(15, 15, 0));
    ASSERT_TRUE(overA.has_value());
    EXPECT_EQ(overA->pointer, 0);
    EXPECT_FALSE(input.pointerMove(at(5, 5, 0)).has_value()) << "none over the form itself";
}

// A handler's error is reported with its control and does not end the input.
TEST_F(FormInputTest, AFailingHandlerIsReportedAndInputGoesOn) {
    // Throws from inside the control's MouseDown. FormInput has to catch that, pass it to the
    // callback set in SetUp and still deliver the release that follows.
    struct Failing : EventSink {
        void event(Instance&, const host::EventInfo& e, std::span<host::Variant>) override {
            if (e.name == "MouseDown") host::raise(host::err::InvalidCall, "handler failed");
        }
    } sink;
    form.environment().sink = &sink;
    input.pointerDown(at(20, 15));
    input.pointerUp(at(20, 15), false);
    // The sink is a local of this test while the form belongs to the fixture and outlives it, so
    // the pointer is cleared before the sink is gone.
    form.environment().sink = nullptr;
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].control, "A");
    EXPECT_EQ(failures[0].number, host::err::InvalidCall);
    const Names after = names(*a);
    EXPECT_NE(std::find(after.begin(), after.end(), "MouseUp"), after.end())
        << "the release still reached the control";
}

}  // namespace
}  // namespace form
