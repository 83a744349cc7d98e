// The renderer's short cuts against the plain drawing they stand for: leaving out what a later
// constituent paints over, and the 3D edge's side columns written in one pass over the rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/controls/check_box.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/gdi.hpp"
#include "host/render/frame3d.hpp"
#include "host/render/renderer.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using namespace testing;

// Small generator whose numbers depend on the seed alone, so the seed named in a failure message
// leads back to the same numbers. n must be at least 1; the result lies in 0 to n - 1.
struct Lcg {
    uint32_t seed;
    int32_t next(int32_t n) {
        // Unsigned overflow wraps, which supplies the modulo 2^32. The lowest 8 bits are dropped
        // below, as the low bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
    }
};

// A background no drawing produces, so a pixel either path leaves alone shows.
Image patterned(int32_t w, int32_t h) {
    Image img(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img.setPixel(x, y, 0x12000000u | uint32_t(x * 977 + y));
    return img;
}

void expectSamePixels(const Image& fast, const Image& plain, const std::string& what) {
    // These assertions and FAIL leave only this function, at the first difference; the calling
    // test goes on with its next case.
    ASSERT_EQ(fast.width(), plain.width());
    ASSERT_EQ(fast.height(), plain.height());
    for (int32_t y = 0; y < plain.height(); ++y)
        for (int32_t x = 0; x < plain.width(); ++x)
            if (fast.pixel(x, y) != plain.pixel(x, y))
                FAIL() << what << " at (" << x << "," << y << "): " << argbText(fast.pixel(x, y))
                       << " instead of " << argbText(plain.pixel(x, y));
}

TEST(RenderPathTest, FrameInOnePassGivesThePixelsOfOneFillPerSide) {
    // Sizes run from nothing to well beyond the edges. With an edge of 7, sides of 9 are shorter
    // than two edges, 14, so opposite edges meet and the order of painting decides the pixels.
    const int32_t sizes[] = {0, 1, 2, 3, 4, 5, 6, 9, 30};
    // The first clip is larger than the 36 by 36 image, the third reaches past its left and top,
    // and the fourth is empty.
    const PixelRect clips[] = {
        {0, 0, 40, 40}, {3, 4, 12, 9}, {-5, -5, 7, 100}, {10, 10, 10, 20}, {6, 0, 40, 6}};
    for (const Frame3D& frame : {kSunkenEdge, kRaisedEdge})
        for (int32_t width : {1, 2, 3, 4, 7})
            for (int32_t w : sizes)
                for (int32_t h : sizes)
                    for (const PixelRect& clip : clips)
                        for (int32_t at : {-2, 3}) {
                            // at = -2 starts the frame at (-2, -1), off the image's top left
                            // corner; at = 3 with w = 5 and h = 6 gives 3, 4 to 8, 10.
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
    RandomScene(uint32_t seed, float twipsPerPixel) : rng_{seed}, tpp_(twipsPerPixel) {
        site_.screenMetrics().twipsPerPixelX = site_.screenMetrics().twipsPerPixelY = tpp_;
        // 60 by 40 pixels at either density, the size the regions in the test are chosen for.
        uc_.setExtent(60 * tpp_, 40 * tpp_);
        uc_.setBackColor(colour());
        populate(uc_, 0);
    }
    UserControl& control() { return uc_; }

  private:
    OLE_COLOR colour() {
        static const OLE_COLOR kPalette[] = {kOleRed,   kOleGreen,   kOleBlue,   kOleWhite,
                                             kOleBlack, 0x8000000Fu, 0x80000010u};
        // The 7 has to match the number of palette entries.
        return kPalette[rng_.next(7)];
    }
    void place(Control& c) {
        // x lies in -10 to 59 and y in -10 to 39, sizes in 1 to 45 and 1 to 35, so controls can
        // hang over any edge of the 60 by 40 area or lie wholly outside.
        const double x = rng_.next(70) - 10, y = rng_.next(50) - 10;
        c.Move(x * tpp_, y * tpp_, (1 + rng_.next(45)) * tpp_, (1 + rng_.next(35)) * tpp_);
        // One in six is hidden: it paints nothing, so whatever it overlaps must still be drawn.
        if (rng_.next(6) == 0) c.setVisible(false);
    }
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
                    // Boxes at depths 0 and 1 may hold children, which ends the nesting at depth
                    // 2.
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
            // The right may come out less than the left, as with 44 and 0, so reversed and empty
            // bands occur as well.
            const RECT r{rng_.next(50) - 5, rng_.next(40) - 5, rng_.next(60), rng_.next(45)};
            const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(rng_.next(0xFFFFFF)));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        if (rng_.next(2)) {
            // Larger than place() ever makes a box, 45 by 35 pixels, so it covers the whole
            // surface.
            const RECT all{0, 0, 1000, 1000};
            const HBRUSH brush = CreateSolidBrush(0x336699);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
        }
    }
    Lcg rng_;
    float tpp_;
    BasicSite site_;
    // uc_ is built from site_, so it stays declared after it.
    BareControl uc_{site_};
};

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
                // Both targets start with the same pattern and are compared in full, so a pixel
                // painted outside the region by one path only is found too.
                Image fast = patterned(plain.width(), plain.height());
                Image slow = patterned(plain.width(), plain.height());
                render(uc, fast, region, RenderPath::SkipHidden);
                render(uc, slow, region, RenderPath::Plain);
                expectSamePixels(fast, slow, "seed " + std::to_string(seed) + " region");
            }
        }
}

}  // namespace
}  // namespace host
