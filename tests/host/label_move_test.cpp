// A label's own two-coordinate move against Control::Move, the plain form it stands for: at every
// place and in every scale both store the same twips to the bit, bump the geometry version and
// mark the label dirty alike, and refuse the same places with the same error.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/error.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using testing::BareControl;

struct Place {
    double left, top;
};

struct Setting {
    const char* what;
    bool parented;
    double scaleLeft, scaleTop, scaleWidth, scaleHeight;
    bool autoSize;
    int16_t border;
    const char* caption;
};

// What a move leaves behind, as bits.
struct Outcome {
    uint64_t x, y, storedW, storedH, reportedW, reportedH, version;
    bool dirty;
    int32_t error;  // 0: none raised
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << std::hex << "x=" << o.x << " y=" << o.y << " w=" << o.storedW << " h=" << o.storedH
        << " rw=" << o.reportedW << " rh=" << o.reportedH << std::dec << " v=" << o.version
        << " dirty=" << o.dirty << " error=" << o.error;
}

uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

class LabelMoveTest : public ::testing::Test {
  protected:
    BasicSite site;
    BareControl uc{site};
    PictureBox& pic = uc.add<PictureBox>("Pic");
    Label& fast = pic.add<Label>("Fast");
    Label& plain = pic.add<Label>("Plain");
    Label looseFast{"LooseFast", nullptr, &uc};
    Label loosePlain{"LoosePlain", nullptr, &uc};

    void SetUp() override {
        uc.setExtent(300 * 15, 100 * 15);
        pic.setBorderStyle(0);
        pic.Move(0, 0, 300 * 15, 100 * 15);
    }

    void apply(const Setting& s, Label& l) {
        l.setAutoSize(s.autoSize);
        l.setBorderStyle(s.border);
        l.setCaption(s.caption);
        l.Control::Move(0, 0, 600, 240);  // the size a label that is not auto-sized keeps
        l.markDrawn(l.pixelRect());
    }

    static Outcome outcome(Label& l, int32_t error) {
        const Control& c = l;
        return {bits(l.leftTwips()),
                bits(l.topTwips()),
                bits(c.Control::widthTwips()),
                bits(c.Control::heightTwips()),
                bits(l.widthTwips()),
                bits(l.heightTwips()),
                l.geometryVersion(),
                l.isDirty(),
                error};
    }

    template <class MoveFn>
    static Outcome moved(Label& l, Place p, MoveFn move) {
        int32_t error = 0;
        try {
            move(l, p);
        } catch (const RuntimeError& e) {
            error = e.number();
        }
        return outcome(l, error);
    }
};

TEST_F(LabelMoveTest, StoresWhatControlMoveStoresToTheBit) {
    const double inf = std::numeric_limits<double>::infinity();
    const Setting settings[] = {
        {"the picture's twips, fixed size", true, 0, 0, 300 * 15, 100 * 15, false, 0, "Caption"},
        {"512 units each way, auto-sized", true, 0, 0, 512, 512, true, 0, " 20%"},
        {"512 units, auto-sized with an edge", true, 0, 0, 512, 512, true, 1, "100%"},
        {"odd units and an offset origin", true, -37.25, 12.5, 7, 333.3, true, 0, "Ab"},
        {"flipped axes", true, 100, 50, -200, -100, false, 1, ""},
        {"tiny units", true, 0, 0, 1e-3, 3e-3, true, 0, "x"},
        {"huge units", true, 1e6, -1e6, 3e30, 1e30, false, 0, "wide caption here"},
        {"no container", false, 0, 0, 0, 0, false, 0, "Caption"},
        {"no container, auto-sized", false, 0, 0, 0, 0, true, 1, " 80%"},
    };
    const Place places[] = {
        {0, 0},
        {-0.0, -0.0},
        {0.5, -0.5},
        {250.5, 1.5},
        {-5, -17.75},
        {37.4, 12.6},  // not Singles: rounded before they are mapped
        {0.1, 1.0 / 3},
        {16777217, -16777219},  // past a Single's integers
        {170.333333333, 4035.0000001},
        {1e-46, -1e-40},  // below a Single's smallest
        {3.4028234e38, -3.4028234e38},
        {1e39, 0},  // overflows a Single: refused
        {0, -1e300},
        {inf, -inf},
        {std::nan(""), 2},
    };
    for (const Setting& s : settings) {
        Label& f = s.parented ? fast : looseFast;
        Label& p = s.parented ? plain : loosePlain;
        if (s.parented) {
            pic.setScaleWidth(s.scaleWidth);
            pic.setScaleHeight(s.scaleHeight);
            pic.setScaleLeft(s.scaleLeft);
            pic.setScaleTop(s.scaleTop);
        }
        for (const Place& at : places) {
            SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(at.left) + ", " +
                         std::to_string(at.top));
            // Both start from the same state, with the size freshly stale where auto-sized.
            apply(s, f);
            apply(s, p);
            f.setCaption("other");
            p.setCaption("other");
            f.setCaption(s.caption);
            p.setCaption(s.caption);
            ASSERT_EQ(outcome(f, 0), outcome(p, 0));
            const Outcome byLabel = moved(f, at, [](Label& l, Place q) { l.Move(q.left, q.top); });
            const Outcome byControl = moved(
                p, at, [](Label& l, Place q) { static_cast<Control&>(l).Move(q.left, q.top); });
            EXPECT_EQ(byLabel, byControl);
            // The same place again changes nothing, in either form.
            const Outcome again = moved(f, at, [](Label& l, Place q) { l.Move(q.left, q.top); });
            const Outcome againPlain = moved(
                p, at, [](Label& l, Place q) { static_cast<Control&>(l).Move(q.left, q.top); });
            EXPECT_EQ(again, againPlain);
        }
    }
}

}  // namespace
}  // namespace host
