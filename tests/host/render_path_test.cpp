// The renderer's short cuts against the plain drawing they stand for: leaving out what a later
// constituent paints over, the 3D edge's side columns written in one pass over the rows, and rows
// known alike copied from one of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/controls/check_box.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/gdi.hpp"
#include "host/render/copy_drawn.hpp"
#include "host/render/frame3d.hpp"
#include "host/render/renderer.hpp"
#include "pixel_checks.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using namespace testing;

// A seed fixes the whole sequence. The state wraps modulo 2^32, and the shift drops the low bits,
// which repeat with short periods. n must be positive; results run from 0 to n - 1. From seed 1
// the state becomes 1103527590, shifted 4310654, so next(7) gives 5.
struct Lcg {
    uint32_t seed;
    int32_t next(int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
    }
};

TEST(RenderPathTest, FrameInOnePassGivesThePixelsOfOneFillPerSide) {
    // With edges up to 7 wide, opposite sides overlap in many of these boxes: a width of 9 is less
    // than the 14 they need, while 30 leaves 16 between them.
    const int32_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 9, 30};
    const PixelRect clips[] = {
        {0, 0, 40, 40}, {3, 4, 12, 9}, {-5, -5, 7, 100}, {10, 10, 10, 20}, {6, 0, 40, 6}};
    for (const Frame3D& frame : {kSunkenEdge, kRaisedEdge})
        for (int32_t width : {1, 2, 3, 4, 7})
            for (int32_t w : sizes)
                for (int32_t h : sizes)
                    for (const PixelRect& clip : clips)
                        for (int32_t at : {-2, 3}) {
                            // At -2 the rectangle starts at (-2, -1), off the image's top and
                            // left; at 3 the largest one ends at (33, 34), inside the 36x36 image.
                            const PixelRect rect{at, at + 1, at + w, at + 1 + h};
                            Image fast = patterned(36, 36), plain = patterned(36, 36);
                            drawFrame3D(fast, rect, frame, clip, width);
                            drawFrame3DPlain(plain, rect, frame, clip, width);
                            expectSamePixels(fast, plain,
                                             std::to_string(w) + "x" + std::to_string(h) +
                                                 " edge " + std::to_string(width) + " at " +
                                                 std::to_string(at));
                        }
}

// Random constituent trees of every kind, overlapping, nested, hidden, opaque and transparent,
// at two densities, drawn whole and by regions into a target holding other pixels.
class RandomScene {
  public:
    // Sizes are pixels times tpp, so the control is 60x40 pixels at either scale. All choices come
    // from one generator, so adding or moving a draw changes the scene each seed gives.
    RandomScene(uint32_t seed, float twipsPerPixel) : rng_{seed}, tpp_(twipsPerPixel) {
        site_.screenMetrics().twipsPerPixelX = site_.screenMetrics().twipsPerPixelY = tpp_;
        uc_.setExtent(60 * tpp_, 40 * tpp_);
        uc_.setBackColor(colour());
        populate(uc_, 0);
    }
    UserControl& control() { return uc_; }

  private:
    // The argument 7 must match the number of palette entries. The last two have the high bit set,
    // which in an OLE_COLOR marks a system colour index, not an RGB value.
    OLE_COLOR colour() {
        static const OLE_COLOR kPalette[] = {kOleRed,   kOleGreen,   kOleBlue,   kOleWhite,
                                             kOleBlack, 0x8000000Fu, 0x80000010u};
        return kPalette[rng_.next(7)];
    }
    // Left runs from -10 to 59 and top from -10 to 39, so some controls hang over the edge of
    // their parent. Sizes run from 1x1 to 45x35 pixels.
    void place(Control& c) {
        const double x = rng_.next(70) - 10, y = rng_.next(50) - 10;
        c.Move(x * tpp_, y * tpp_, (1 + rng_.next(45)) * tpp_, (1 + rng_.next(35)) * tpp_);
        if (rng_.next(6) == 0) c.setVisible(false);
    }
    // Adds one to five children and calls itself for a picture box while depth is below 2, so
    // controls lie at most three levels deep. Names are unique among siblings, but boxes at the
    // same depth can hold the same ones.
    void populate(Container& parent, int depth) {
        const int count = 1 + rng_.next(5);
        for (int i = 0; i < count; ++i) {
            const std::string name = "C" + std::to_string(depth) + "_" + std::to_string(i);
            switch (rng_.next(5)) {
                case 0: {
                    PictureBox& pic = parent.add<PictureBox>(name);
                    pic.setBorderStyle(static_cast<int16_t>(rng_.next(2)));
                    pic.setBackColor(colour());
                    place(pic);
                    if (rng_.next(2)) draw(pic);
                    if (depth < 2 && rng_.next(2)) populate(pic, depth + 1);
                    break;
                }
                case 1: {
                    Label& l = parent.add<Label>(name);
                    l.setBackStyle(static_cast<int16_t>(rng_.next(2)));
                    l.setBorderStyle(static_cast<int16_t>(rng_.next(2)));
                    l.setBackColor(colour());
                    l.setForeColor(colour());
                    if (rng_.next(2)) l.setCaption("Шаг 5");
                    place(l);
                    break;
                }
                case 2: {
                    CheckBox& b = parent.add<CheckBox>(name);
                    b.setBackColor(colour());
                    place(b);
                    break;
                }
                // Takes both 3 and 4, so a shape is twice as likely as each other kind.
                default: {
                    Shape& s = parent.add<Shape>(name);
                    s.setBackStyle(static_cast<int16_t>(rng_.next(2)));
                    s.setFillStyle(static_cast<int16_t>(rng_.next(3)));
                    s.setBorderStyle(static_cast<int16_t>(rng_.next(2)));
                    s.setFillColor(colour());
                    s.setBorderColor(colour());
                    place(s);
                    break;
                }
            }
        }
    }
    // Bands over part or all of the box, so its image is opaque in places or all over.
    void draw(PictureBox& pic) {
        const HDC dc = pic.hDC();
        const int bands = rng_.next(8);
        for (int k = 0; k < bands; ++k) {
            // Right and bottom are drawn independently of left and top, so a rectangle can be
            // empty or reversed, such as left 44 with right 10.
            const RECT r{rng_.next(50) - 5, rng_.next(40) - 5, rng_.next(60), rng_.next(45)};
            const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(rng_.next(0xFFFFFF)));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        // Comes after the bands and so covers them; 1000 is far beyond the largest box of 45x35,
        // so the fill reaches every edge.
        if (rng_.next(2)) {
            const RECT all{0, 0, 1000, 1000};
            const HBRUSH brush = CreateSolidBrush(0x336699);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
        }
    }
    Lcg rng_;
    float tpp_;
    // Must stay declared before uc_, which is built from it: members are destroyed in reverse
    // order, so the site outlives the control.
    BasicSite site_;
    BareControl uc_{site_};
};

// Compares 300 scenes, 150 seeds at two scales, each whole and then in four regions. A fatal
// failure inside expectSamePixels returns only from that helper, so later regions and seeds still
// run.
TEST(RenderPathTest, LeavingOutWhatIsPaintedOverGivesThePlainPixels) {
    const PixelRect regions[] = {{0, 0, 60, 40}, {5, 7, 31, 22}, {40, 0, 60, 9}, {0, 30, 13, 40}};
    for (float tpp : {15.0f, 7.5f})
        for (uint32_t seed = 1; seed <= 150; ++seed) {
            RandomScene scene(seed, tpp);
            UserControl& uc = scene.control();
            const Image plain = render(uc, RenderPath::Plain);
            expectSamePixels(render(uc, RenderPath::SkipHidden), plain,
                             "seed " + std::to_string(seed) + " whole");
            for (const PixelRect& region : regions) {
                // Both targets start from the same pattern, so a pixel written by only one path,
                // even outside the region, shows as a difference.
                Image fast = patterned(plain.width(), plain.height());
                Image slow = patterned(plain.width(), plain.height());
                render(uc, fast, region, RenderPath::SkipHidden);
                render(uc, slow, region, RenderPath::Plain);
                expectSamePixels(fast, slow, "seed " + std::to_string(seed) + " region");
            }
        }
}

// Rows a picture box's drawing reports alike must hold the same pixels, and copying one of them
// into each must give the plain copy's pixels. Each case is a sequence of fills (a Cls where the
// colour is kCls) on a box of 40x30 pixels lying partly off the control; a gradient is forty
// one-pixel columns over every row.
TEST(RenderPathTest, RowsKnownAlikeHoldTheSamePixelsAndCopyAsThePlainRows) {
    // A COLORREF colour keeps its top byte zero, so these two markers cannot collide with a fill's
    // colour.
    constexpr COLORREF kCls = 0xFFFFFFFF, kGradient = 0xFFFFFFFE;
    struct Fill {
        RECT r;
        COLORREF colour;
    };
    struct Case {
        const char* what;
        std::vector<Fill> fills;
        // Half-open: bottom itself is not included, and 0 with 0 means no rows.
        int32_t top, bottom;  // the alike rows expected at the end
    };
    const RECT all{0, 0, 40, 30};
    // Where a fill splits the alike rows, the longer part is expected: rows 12 and 13 split thirty
    // into 12 and 16, leaving 14 to 30. Of two equal parts the upper stays. A fill over every
    // alike row keeps the range. Boxes ending at column 39 of 40 fill no row across, so none is
    // expected although the rows match.
    const Case cases[] = {
        {"a gradient", {{all, kGradient}}, 0, 30},
        {"a gradient, then a box inside", {{all, kGradient}, {{5, 10, 9, 20}, 0x00FF00}}, 0, 10},
        {"a gradient, then a column over every row",
         {{all, kGradient}, {{3, 0, 6, 30}, 0x00FF00}},
         0,
         30},
        {"a gradient, then rows across", {{all, kGradient}, {{0, 12, 40, 14}, 0x00FF00}}, 14, 30},
        {"a gradient, then a clear", {{all, kGradient}, {all, kCls}}, 0, 0},
        {"a gradient, a clear and a gradient over some rows",
         {{all, kGradient}, {all, kCls}, {{0, 5, 40, 25}, kGradient}},
         5,
         25},
        {"rows across in two colours",
         {{{0, 0, 40, 10}, 0x0000FF}, {{0, 10, 40, 30}, 0xFF0000}},
         10,
         30},
        {"boxes that never reach across",
         {{{0, 0, 20, 30}, 0x0000FF}, {{20, 0, 39, 30}, 0xFF}},
         0,
         0},
        {"a gradient over the lower rows, a box over all of them",
         {{{0, 10, 40, 30}, kGradient}, {{0, 0, 10, 30}, 0x00FF00}},
         10,
         30},
    };
    // The box starts at (25, 5), so the second region takes its rows 7 to 11, across the bound at
    // row 10 in several cases, and the third takes its first 8 columns.
    const PixelRect regions[] = {{0, 0, 60, 40}, {0, 12, 60, 17}, {20, 0, 33, 40}};
    for (const Case& c : cases) {
        BasicSite site;
        BareControl uc{site};
        uc.setExtent(60 * 15.0, 40 * 15.0);
        PictureBox& box = uc.add<PictureBox>("Box");
        box.setBorderStyle(0);
        box.Move(25 * 15.0, 5 * 15.0, 40 * 15.0, 30 * 15.0);
        // Taken once and used for all the fills, so the case that draws after a Cls also needs the
        // handle to outlast the clear.
        const HDC dc = box.hDC();
        for (const Fill& f : c.fills) {
            if (f.colour == kCls) {
                box.Cls();
                continue;
            }
            if (f.colour != kGradient) {
                const HBRUSH brush = CreateSolidBrush(f.colour);
                FillRect(dc, &f.r, brush);
                DeleteObject(brush);
                continue;
            }
            // No single column reaches across the box, so the alike rows have to be gathered from
            // all forty fills.
            for (int32_t x = f.r.left; x < f.r.right; ++x) {
                const RECT column{x, f.r.top, x + 1, f.r.bottom};
                // The channels are x, 2x and 3x, at most 117 at column 39, so none carries into
                // the next and each column has its own colour.
                const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(0x010203 * x));
                FillRect(dc, &column, brush);
                DeleteObject(brush);
            }
        }
        const AlikeRows& alike = box.alikeRows();
        EXPECT_EQ(alike.top(), c.top) << c.what;
        EXPECT_EQ(alike.bottom(), c.bottom) << c.what;
        // Without an image only the range and the renders are checked. The ASSERT below sits in
        // the test body, so its failure ends the whole test.
        if (const Image* drawn = box.persistentImage()) {
            for (int32_t y = alike.top(); y < alike.bottom(); ++y)
                for (int32_t x = 0; x < drawn->width(); ++x)
                    ASSERT_EQ(drawn->pixel(x, y), drawn->pixel(x, alike.top()))
                        << c.what << " at (" << x << "," << y << ")";
        }
        const Image plain = render(uc, RenderPath::Plain);
        expectSamePixels(render(uc, RenderPath::SkipHidden), plain, c.what);
        for (const PixelRect& region : regions) {
            Image fast = patterned(plain.width(), plain.height());
            Image slow = patterned(plain.width(), plain.height());
            render(uc, fast, region, RenderPath::SkipHidden);
            render(uc, slow, region, RenderPath::Plain);
            expectSamePixels(fast, slow, c.what);
        }
    }
}

// The fast copy against the plain one on rows that are alike, for every stretch of them.
TEST(RenderPathTest, RepeatedRowCopiesAsEachRow) {
    Image drawn(9, 6);
    // The colour depends on x alone, so all six rows are alike, while the columns differ and a
    // sideways shift would show.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 9; ++x) drawn.setPixel(x, y, 0xFF000000u | uint32_t(x * 31));
    // In target coordinates: the image is placed at (4, 3) and ends at (13, 9), so each part lies
    // within it. The third part starts at source column 3, row 2; the last is the bottom row
    // alone.
    const PixelRect parts[] = {{4, 3, 13, 9}, {5, 3, 6, 4}, {7, 5, 12, 9}, {4, 8, 13, 9}};
    for (const PixelRect& r : parts) {
        Image fast = patterned(20, 12), plain = patterned(20, 12);
        copyDrawnRepeating(fast, drawn, 4, 3, r);
        copyDrawnPlain(plain, drawn, 4, 3, r);
        expectSamePixels(fast, plain,
                         "part at " + std::to_string(r.x0) + "," + std::to_string(r.y0));
    }
}

}  // namespace
}  // namespace host
