/*
 * Drives the bar with mouse and key input and checks which events reach the container, in what
 * order and with what arguments. SetUp places the bar and then subscribes to the site; the handler
 * turns each event into a string, and the tests compare the resulting list. Coordinates depend on
 * the part that was hit: a click on the gradient is reported in its 100-unit scale, one on the
 * caption in twips.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "host/dispatch.hpp"
#include "ombre_fixture.hpp"

namespace ombre {
namespace {

using testing::OmbreTest;

// Events reach the container through the run-time's input routing, as a user's clicks would.
class EventsTest : public OmbreTest {
  protected:
    std::vector<std::string> events;
    void SetUp() override {
        place(3135, 375);  // 209 x 25 px; the cover starts at 50 % (pixel 104.5)
        site.onEvent([this](const host::EventInfo& e, std::span<host::Variant> args) {
            std::string s(e.name);
            for (const host::Variant& a : args) s.append(" ").append(a.toString());
            events.push_back(s);
            // Runs after the string is built, so the log keeps the original key while the 0
            // travels back to the caller of keyPress.
            if (e.name == "KeyPress") args[0] = host::Variant(int16_t{0});
        });
    }
    void click(int x, int y, uint32_t t) {
        host::MouseInput down{1, 0, x, y, t}, up{1, 0, x, y, t + 40};
        bar.mouseDown(down);
        bar.mouseUp(up);
    }
};

TEST_F(EventsTest, ClickOnTheGradientArrivesInItsHundredUnitScale) {
    click(38, 10, 0);  // 38 px of 209 across, 10 of 25 down
    // 38 px is 570 twips, and 570 * 100 / 3135 is about 18.18. Down the bar, 10 px is 150 of 375
    // twips, hence the 40.
    const std::string x = host::formatSingle(static_cast<float>(38 * 15 * 100.0 / 3135));
    EXPECT_EQ(events, (std::vector<std::string>{std::string("MouseDown 1 0 ") + x + " 40",
                                                std::string("MouseUp 1 0 ") + x + " 40", "Click"}));
}

TEST_F(EventsTest, ClickOnTheCaptionArrivesInTheLabelsCoordinates) {
    bar.let_Caption("50%");
    click(110, 6, 0);  // 5 px right of the cover's left edge (50 units: pixel 104.5 -> 105)
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "MouseDown 1 0 75 90") << "twips from the label's top-left";
    EXPECT_EQ(events[2], "Click");
}

TEST_F(EventsTest, CoverItselfForwardsNothing) {
    // The caption and the progress image span the visible cover; move both aside to reach it.
    bar.let_CaptionVisible(false);
    bar.Image1->setVisible(false);
    click(150, 12, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventsTest, DisabledControlRaisesNothing) {
    bar.let_Enabled(false);
    click(38, 10, 0);
    int16_t key = 'a';
    bar.keyPress(key);
    EXPECT_TRUE(events.empty());
}

TEST_F(EventsTest, DoubleClickGivesFiveEventsInOrder) {
    click(38, 10, 1000);
    // A second press 100 ms later at the same spot makes a double click: DblClick takes the place
    // of the second MouseDown, and no second Click follows.
    click(38, 10, 1100);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].substr(0, 9), "MouseDown");
    EXPECT_EQ(events[1].substr(0, 7), "MouseUp");
    EXPECT_EQ(events[2], "Click");
    EXPECT_EQ(events[3], "DblClick");
    EXPECT_EQ(events[4].substr(0, 7), "MouseUp");
}

TEST_F(EventsTest, KeysComeFromTheUserControlByReference) {
    int16_t code = 65, shift = 1, ascii = 'a';
    bar.keyDown(code, shift);
    bar.keyPress(ascii);
    bar.keyUp(code, shift);
    EXPECT_EQ(events, (std::vector<std::string>{"KeyDown 65 1", "KeyPress 97", "KeyUp 65 1"}));
    EXPECT_EQ(ascii, 0) << "the container's handler set KeyAscii to 0";
    const host::EventInfo* e = bar.classInfo().findEvent("MouseMove");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->dispid, 7);
    ASSERT_EQ(e->params.size(), 4u);
    EXPECT_EQ(e->params[2].type, host::DeclType::Single);
}

}  // namespace
}  // namespace ombre
