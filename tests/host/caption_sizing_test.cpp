// An auto-sized label's caption sized at once from the captions it measured lately, against the
// plain form that leaves the sizing to the next ask: through every change that bears on the size
// both report the same size, and the short cut is taken exactly where the memo can answer.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using testing::BareControl;

class CaptionSizingTest : public ::testing::Test {
  protected:
    BasicSite site;
    BareControl uc{site};
    PictureBox& pic = uc.add<PictureBox>("Pic");
    Label& fast = pic.add<Label>("Fast");
    Label& plain = pic.add<Label>("Plain");

    void SetUp() override {
        uc.setExtent(300 * 15, 100 * 15);
        pic.Move(0, 0, 300 * 15, 100 * 15);
        pic.setScaleWidth(512);
        pic.setScaleHeight(512);
        for (Label* l : {&fast, &plain}) {
            l->setAutoSize(true);
            l->setCaption("0%");
            l->widthTwips();
        }
    }
};

// One change made to both labels; `caption` set through each label's own form afterwards, and
// the size asked for only where `ask` says so (a caption set twice before an ask, a density
// change between the set and the ask).
struct Step {
    const char* what;
    std::function<void(Label&)> change;
    const char* caption;  // nullptr: left as it is
    bool ask;
    bool sizedAtOnce;  // whether the short cut finds the new caption's size
};

TEST_F(CaptionSizingTest, SizedAtOnceAsThePlainSizingWouldOnItsNextAsk) {
    auto none = [](Label&) {};
    auto bold = [](Label& l) { l.Font()->setBold(true); };
    auto bigger = [](Label& l) { l.Font()->setSize(14); };
    auto newFont = [](Label& l) { l.setFont(std::make_shared<Font>("Arial", 10)); };
    auto edge = [](Label& l) { l.setBorderStyle(1); };
    auto noEdge = [](Label& l) { l.setBorderStyle(0); };
    auto autoOff = [](Label& l) { l.setAutoSize(false); };
    auto autoOn = [](Label& l) { l.setAutoSize(true); };
    auto dense = [this](Label&) {
        site.screenMetrics().twipsPerPixelX = 12;
        site.screenMetrics().twipsPerPixelY = 12;
    };
    auto dpi96 = [this](Label&) {
        site.screenMetrics().twipsPerPixelX = 15;
        site.screenMetrics().twipsPerPixelY = 15;
    };
    const std::string longText = "Copying a long file name";
    const Step steps[] = {
        {"a new percentage", none, " 20%", true, false},
        {"another", none, " 80%", true, false},
        {"the first back", none, " 20%", true, true},
        {"a longer one, new", none, " 100%", true, false},
        {"a shorter one back", none, " 80%", true, true},
        {"set twice before an ask: the first", none, " 20%", false, true},
        {"set twice before an ask: the second", none, " 100%", true, true},
        {"the same again", none, " 100%", true, true},
        {"empty", none, "", true, false},
        {"a percentage back from empty", none, " 20%", true, true},
        {"empty back", none, "", true, true},
        {"bold: the memo is for another version", bold, " 20%", true, false},
        {"bold, another", none, " 80%", true, false},
        {"bold, back", none, " 20%", true, true},
        {"a larger size, unasked", bigger, " 80%", false, false},
        {"a caption after an unasked change", none, " 20%", true, false},
        {"a new font object", newFont, " 80%", true, false},
        {"in the new font, another", none, " 20%", true, false},
        {"in the new font, back", none, " 80%", true, true},
        {"an edge", edge, " 20%", true, false},
        {"with the edge, back", none, " 80%", true, true},
        {"the edge off", noEdge, " 20%", true, false},
        {"a long caption", none, longText.c_str(), true, false},
        {"a short one", none, " 20%", true, true},
        {"the long one back: compared as text", none, longText.c_str(), true, false},
        {"a denser screen", dense, " 80%", true, false},
        {"at that density, another", none, " 20%", true, false},
        {"at that density, back", none, " 80%", true, true},
        {"the density changed after the set", none, " 20%", false, true},
        {"  and asked at 96 dpi", dpi96, nullptr, true, false},
        {"auto-size off", autoOff, " 80%", true, false},
        {"auto-size off, a caption measured before", none, " 20%", true, false},
        {"auto-size on again", autoOn, " 80%", true, false},
        {"on again, back", none, " 20%", true, true},
        {"memo filled: 1", none, " 1%", true, false},
        {"memo filled: 2", none, " 2%", true, false},
        {"memo filled: 3", none, " 3%", true, false},
        {"the oldest gone", none, " 20%", true, false},
        {"one still held", none, " 2%", true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(fast);
        s.change(plain);
        if (s.caption) {
            fast.setCaption(s.caption);
            plain.setCaptionPlain(s.caption);
            EXPECT_EQ(fast.sizeCurrent(), s.sizedAtOnce);
            EXPECT_EQ(fast.Caption(), plain.Caption());
        }
        if (!s.ask) continue;
        EXPECT_EQ(fast.widthTwips(), plain.widthTwips());
        EXPECT_EQ(fast.heightTwips(), plain.heightTwips());
        EXPECT_EQ(fast.Width(), plain.Width());
        EXPECT_EQ(fast.Height(), plain.Height());
        EXPECT_EQ(fast.sizeCurrent(), fast.AutoSize());
    }
}

}  // namespace
}  // namespace host
