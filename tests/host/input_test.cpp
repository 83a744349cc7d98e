/*
 * Feeds mouse and key input to a user control and checks which object gets the event and with what
 * arguments. Mouse positions enter in pixels of the user control, are hit-tested down through the
 * nested controls, and reach the handlers converted to the receiving object's own units. The
 * fixture's handlers write each mouse event to a shared log, so tests compare order as well as
 * values. Keys go to the focused constituent, or to the user control when there is none.
 */
#include <gtest/gtest.h>

#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using testing::BareControl;

// A user control 200 x 100 px with a bar (user scale 100 x 100) holding a label, and a shape.
class InputTest : public ::testing::Test {
  protected:
    // Declared before uc, which is constructed from it; the references below are to controls added
    // to uc or to the bar.
    BasicSite site;
    BareControl uc{site};
    PictureBox& bar = uc.add<PictureBox>("Bar");
    Label& caption = bar.add<Label>("Caption");
    Shape& shape = uc.add<Shape>("Shape");
    std::vector<std::string> log;

    void SetUp() override {
        // Sizes here are in twips, 15 to the pixel, hence the factors.
        uc.setExtent(200 * 15, 100 * 15);
        bar.setBorderStyle(1);
        // The outer box is 104 x 54 px at (20, 10); the border takes 2 px on each side, which
        // leaves the client area given here.
        bar.Move(20 * 15, 10 * 15, 104 * 15, 54 * 15);  // client 100 x 50 px from (22, 12)
        // The 100 x 50 px client area becomes 100 x 100 units, so one pixel is 1 unit across but 2
        // units down. The unequal factors expose swapped axes.
        bar.setScaleWidth(100);
        bar.setScaleHeight(100);
        // These numbers are in the bar's units, so the scale has to be set first.
        caption.Move(50, 50, 20, 20);  // client pixels 50..70 x 25..35
        shape.Move(150 * 15, 0, 50 * 15, 50 * 15);
        attach(uc, "UC");
        attach(bar, "Bar");
        attach(caption, "Caption");
        attach(shape, "Shape");
    }
    // The name is taken by value and copied into each handler, since the handlers run long after
    // this call has returned.
    void attach(Control& c, std::string who) {
        auto mouse = [this, who](const char* ev) {
            return [this, who, ev](int16_t& b, int16_t& s, float& x, float& y) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "%s.%s(%d,%d,%g,%g)", who.c_str(), ev, b, s, x, y);
                log.push_back(buf);
            };
        };
        c.on.MouseDown = mouse("MouseDown");
        c.on.MouseMove = mouse("MouseMove");
        c.on.MouseUp = mouse("MouseUp");
        c.on.Click = [this, who] { log.push_back(who + ".Click"); };
        c.on.DblClick = [this, who] { log.push_back(who + ".DblClick"); };
    }
    // Press and release at the same point, 50 time units apart. The structs are named variables
    // because the control writes the handlers' changes back into them.
    void click(int32_t x, int32_t y, uint32_t t) {
        MouseInput down{1, 0, x, y, t};
        uc.mouseDown(down);
        MouseInput up{1, 0, x, y, t + 50};
        uc.mouseUp(up);
    }
};

TEST_F(InputTest, HitTestFindsTopmostVisibleConstituent) {
    EXPECT_EQ(uc.hitTest(5, 5), &uc) << "nothing there: the user control itself";
    EXPECT_EQ(uc.hitTest(30, 20), &bar);
    EXPECT_EQ(uc.hitTest(22 + 55, 12 + 30), &caption) << "label inside the bar";
    // x = 21 lies between the outer edge at 20 and the client area at 22.
    EXPECT_EQ(uc.hitTest(21, 20), &bar) << "the bar's own border";
    EXPECT_EQ(uc.hitTest(160, 10), &uc) << "shapes do not take the mouse";
    caption.setVisible(false);
    EXPECT_EQ(uc.hitTest(22 + 55, 12 + 30), &bar) << "hidden label";
}

TEST_F(InputTest, CoordinatesArriveInTheObjectsOwnSystem) {
    // Pixel (47, 22) is client pixel (25, 10), which the bar's scale turns into (25, 20).
    click(22 + 25, 12 + 10, 0);     // a quarter across, a fifth down the bar's client area
    click(22 + 55, 12 + 30, 2000);  // 5 px right of and 5 px below the label's top-left
    click(10, 90, 4000);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Bar.MouseDown(1,0,25,20)", "Bar.MouseUp(1,0,25,20)", "Bar.Click",
                       // label: own top-left, in the bar's 100-unit scale (5 px = 5 and 10 units)
                       "Caption.MouseDown(1,0,5,10)", "Caption.MouseUp(1,0,5,10)", "Caption.Click",
                       // the user control: twips
                       "UC.MouseDown(1,0,150,1350)", "UC.MouseUp(1,0,150,1350)", "UC.Click"}));
}

TEST_F(InputTest, DoubleClickIsMadeInThePlatformsOrder) {
    click(30, 20, 1000);
    // The second press comes 200 after the first and gives DblClick in place of MouseDown and
    // Click; its release sends just a MouseUp. Client pixel (9, 9) reads as (9, 18).
    click(31, 21, 1200);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Bar.MouseDown(1,0,8,16)", "Bar.MouseUp(1,0,8,16)",
                                        "Bar.Click", "Bar.DblClick", "Bar.MouseUp(1,0,9,18)"}));
    log.clear();
    click(30, 20, 1400);  // a third press starts a new click, not another double click
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Bar.MouseDown(1,0,8,16)");
    log.clear();
    click(30, 20, 5000);
    click(30, 20, 5000 + 501);  // too slow for a double click
    EXPECT_EQ(std::count(log.begin(), log.end(), "Bar.Click"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Bar.DblClick"), 0);
}

TEST_F(InputTest, PressedObjectKeepsTheMouseUntilRelease) {
    MouseInput down{1, 0, 30, 20, 0};
    uc.mouseDown(down);
    MouseInput move{1, 0, 5, 5, 10};
    uc.mouseMove(move);
    // The point (5, 5) is over the user control, yet the bar still receives it: 5 - 22 = -17
    // across and (5 - 12) * 2 = -14 down.
    MouseInput up{1, 0, 5, 5, 20};
    uc.mouseUp(up);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Bar.MouseDown(1,0,8,16)", "Bar.MouseMove(1,0,-17,-14)",
                                        "Bar.MouseUp(1,0,-17,-14)"}))
        << "released outside: no Click";
}

TEST_F(InputTest, DisabledControlGetsNoInput) {
    uc.setEnabled(false);
    // The point is over the bar, so this also shows that disabling the user control silences its
    // constituents.
    click(30, 20, 0);
    int16_t key = 65, shift = 0;
    // Keys are not written to the log, so they need a flag of their own.
    bool keyed = false;
    uc.on.KeyDown = [&](int16_t&, int16_t&) { keyed = true; };
    uc.keyDown(key, shift);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(keyed);
}

TEST_F(InputTest, KeyArgumentsPassByReferenceToTheFocusOwner) {
    uc.on.KeyPress = [](int16_t& ascii) { ascii = 0; };
    int16_t ascii = 'a';
    uc.keyPress(ascii);
    EXPECT_EQ(ascii, 0) << "the handler's change is what the container gets back";
    int16_t code = 0x41, shift = 1;
    uc.on.KeyDown = [](int16_t& c, int16_t& s) { c = 0x42, s = 0; };
    uc.keyDown(code, shift);
    EXPECT_EQ(code, 0x42);
    EXPECT_EQ(shift, 0);
    // A windowed constituent with focus takes the keys instead.
    bool barGot = false;
    bar.on.KeyPress = [&](int16_t&) { barGot = true; };
    uc.setFocus(&bar);
    ascii = 'b';
    uc.keyPress(ascii);
    EXPECT_TRUE(barGot);
    // The user control's KeyPress handler, still set, would have made this 0; the unchanged value
    // shows it was bypassed.
    EXPECT_EQ(ascii, 'b');
    uc.setFocus(&caption);  // a label cannot hold the focus
    // The refused request leaves no focus at all; it does not stay with the bar.
    EXPECT_EQ(uc.focus(), nullptr);
}

TEST_F(InputTest, MouseArgumentsPassByReference) {
    // Replaces the logging handler that the fixture attached to the bar.
    bar.on.MouseDown = [](int16_t& b, int16_t& s, float&, float&) { b = 2, s = 4; };
    MouseInput down{1, 1, 30, 20, 0};
    uc.mouseDown(down);
    EXPECT_EQ(down.button, 2);
    EXPECT_EQ(down.shift, 4);
}

}  // namespace
}  // namespace host
