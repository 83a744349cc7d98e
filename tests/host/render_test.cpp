/*
 * Builds small trees of controls in memory, draws them with render() or through a device context,
 * and compares single pixels, sizes or placements with expected values. Controls are placed in
 * twips, 15 to the pixel unless a test changes the density or a container's scale, while probes,
 * RECTs and images count pixels. Most tests therefore set up a site and a control, move children
 * by multiples of 15, render and probe. Where the result is hard to state by hand, a second way of
 * reaching it serves as the reference: a plain image filled in step, a freshly built tree, a fresh
 * label or the other overload.
 */
#include "host/render/renderer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "host/controls/check_box.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/density.hpp"
#include "host/gdi.hpp"
#include "host/render/frame3d.hpp"
#include "host/render/tree_dump.hpp"
#include "host/text.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using namespace testing;

// Gives the ARGB value a rendered pixel has for a system colour index, so edge probes follow the
// system colour table instead of fixed colours.
uint32_t sysPixel(uint8_t index) {
    return argbFromColorref(systemColors()[index]);
}

// Gives each test a fresh white control of 100 x 50 pixels. The site is declared before the
// control because the control is built on it; members are destroyed in reverse order, so the site
// also outlives the control.
class RenderTest : public ::testing::Test {
  protected:
    BasicSite site;
    BareControl uc{site};
    void SetUp() override {
        uc.setExtent(100 * 15, 50 * 15);  // 100 x 50 px
        uc.setBackColor(kOleWhite);
    }
    // Adds a picture box without an edge, so its client area starts at its own corner and
    // children's pixels can be worked out by adding offsets alone.
    PictureBox& box(Container& parent, const char* name, OLE_COLOR back) {
        PictureBox& b = parent.add<PictureBox>(name);
        b.setBorderStyle(0);
        b.setBackColor(back);
        return b;
    }
};

TEST_F(RenderTest, ChildrenAreClippedToTheirContainersClientArea) {
    PictureBox& outer = box(uc, "Outer", kOleRed);
    outer.Move(10 * 15, 10 * 15, 40 * 15, 20 * 15);
    PictureBox& child = box(outer, "Child", kOleBlue);
    // Children are placed relative to their container: this one starts at pixel 10 + 30 = 40
    // across and 10 + 10 = 20 down, so only columns 40 to 49 and rows 20 to 29 of it can show.
    child.Move(30 * 15, 10 * 15, 1000 * 15, 1000 * 15);  // far past the container
    Image img = render(uc);
    expectProbes(img, {
                          {5, 5, kWhite, "outside everything"},
                          {15, 15, kRed, "container background"},
                          {45, 25, kBlue, "child inside the container"},
                          {49, 29, kBlue, "child at the container's last pixel"},
                          {50, 25, kWhite, "child clipped at the container's right edge"},
                          {45, 30, kWhite, "child clipped at the container's bottom edge"},
                      });
}

TEST_F(RenderTest, WindowedConstituentsLieAboveWindowlessOnesWhateverTheirOrder) {
    PictureBox& pic = box(uc, "Pic", kOleRed);
    pic.Move(0, 0, 20 * 15, 20 * 15);
    Label& over = uc.add<Label>("Later");  // added after the picture box, still beneath it
    over.setBackColor(kOleBlue);
    over.Move(10 * 15, 10 * 15, 20 * 15, 20 * 15);
    Shape& a = uc.add<Shape>("A");
    a.setBackStyle(1);
    a.setBackColor(kOleGreen);
    a.setBorderStyle(0);
    // Covers columns 25 to 44 and rows 0 to 19, and so overlaps the label in columns 25 to 29,
    // rows 10 to 19. The probe at (27, 15) lies in that overlap and tells which of the two is on
    // top.
    a.Move(25 * 15, 0, 20 * 15, 20 * 15);
    expectProbes(render(uc), {{15, 15, kRed, "picture box over a later label"},
                              {25, 25, kBlue, "label outside the picture box"},
                              {27, 15, kGreen, "shape added after the label lies above it"}});
    a.ZOrder(1);  // to the back of the windowless layer
    expectProbes(render(uc), {{27, 15, kBlue, "label above the shape sent back"}});
}

TEST_F(RenderTest, PersistentImageSurvivesShrinkAndRegrowUntilCls) {
    PictureBox& pic = box(uc, "Pic", kOleWhite);
    pic.Move(0, 0, 40 * 15, 20 * 15);
    // This one handle is used for the whole test, across the resizes and the Cls, so it must stay
    // usable while the image behind it changes.
    const HDC dc = pic.hDC();
    const HBRUSH brush = CreateSolidBrush(kOleBlue);
    // Device context coordinates are pixels, unlike the twips passed to Move: this covers the
    // whole 40 x 20 box.
    const RECT all{0, 0, 40, 20};
    ASSERT_NE(FillRect(dc, &all, brush), 0);
    DeleteObject(brush);
    // Narrows the box to 10 pixels. Columns 10 to 39 are now hidden but must be kept, as the probe
    // at column 35 after regrowing relies on them.
    pic.setWidth(10 * 15);
    Image small = render(uc);
    expectProbes(small, {{5, 5, kBlue, "shrunk box shows its own top-left part"},
                         {15, 5, kWhite, "outside the shrunk box"}});
    pic.setWidth(40 * 15);
    expectProbes(render(uc), {{35, 5, kBlue, "growing back shows the rest again"}});
    pic.Cls();
    // Cls drops the image altogether instead of painting it with BackColor; callers of
    // persistentImage must expect null until something is drawn again.
    EXPECT_EQ(pic.persistentImage(), nullptr);
    expectProbes(render(uc), {{5, 5, kWhite, "Cls clears to BackColor"}});
    // After Cls the same device context still draws.
    const HBRUSH red = CreateSolidBrush(kOleRed);
    // The right and bottom of a RECT are exclusive, so this fills the single pixel (1, 1) and
    // leaves (0, 0) in BackColor.
    const RECT one{1, 1, 2, 2};
    FillRect(dc, &one, red);
    DeleteObject(red);
    expectProbes(render(uc), {{1, 1, kRed, "drawn after Cls"},
                              {0, 0, kWhite,
                               "FillRect's "
                               "left/top edge "
                               "only"}});
}

TEST_F(RenderTest, UndrawnPixelsShowTheCurrentBackColor) {
    PictureBox& pic = box(uc, "Pic", kOleWhite);
    pic.Move(0, 0, 40 * 15, 20 * 15);
    // 150 twips are 10 pixels, so the probe at column 5 is well inside the fill and the one at
    // column 20 well outside it.
    pic.Line(0, 0, 150, 150, kOleBlue, PictureBox::LineMode::BoxFill);
    pic.setBackColor(kOleGreen);
    expectProbes(render(uc), {{5, 5, kBlue, "drawing kept across a BackColor change"},
                              {20, 5, kGreen, "undrawn pixel in the new BackColor"}});
}

// Box fills drawn with Line count as issued fills, as FillRect calls do: a control can show it
// paints nothing on a change by the counter alone, whichever way it draws.
TEST_F(RenderTest, LineBoxFillsCountAsIssuedFills) {
    PictureBox& pic = box(uc, "Pic", kOleWhite);
    pic.Move(0, 0, 40 * 15, 20 * 15);
    // The counters are not tied to one control, so they are reset here to count only the calls
    // below.
    resetGdiCounters();
    pic.Line(0, 0, 150, 150, kOleBlue, PictureBox::LineMode::BoxFill);
    EXPECT_EQ(gdiCounters().fills, 1u);
    // 9000 twips are pixel 600, far beyond the 40-pixel box. The counter goes up by calls, not by
    // pixels painted.
    pic.Line(9000, 0, 9150, 150, kOleBlue, PictureBox::LineMode::BoxFill);  // outside
    EXPECT_EQ(gdiCounters().fills, 2u) << "issued, though nothing is painted";
    pic.Line(0, 0, 150, 150, kOleRed, PictureBox::LineMode::Box);
    // Without a mode this draws the diagonal, which passes (6, 6) and not the probed (6, 3); the
    // outline before it stays on the border of the square. The probe thus still sees the blue
    // fill.
    pic.Line(0, 0, 150, 150, kOleRed);
    EXPECT_EQ(gdiCounters().fills, 2u) << "outlines and lines are not fills";
    expectProbes(render(uc), {{6, 3, kBlue, "the filled box, off the outline and the line"}});
}

TEST_F(RenderTest, BandsInA512UnitScaleTileAnOddPixelWidthExactly) {
    // 256 bands of 2 units over 97 pixels (512 units do not divide it), each its own colour.
    // Painted forwards and backwards they must give the same pixels (no band reaches into its
    // neighbour) with no background left (no gap).
    auto paint = [&](bool forwards) {
        // Each pass has its own site and control, so nothing painted in one direction can hide a
        // gap or an overlap in the other.
        BasicSite s;
        BareControl c{s};
        c.setExtent(100 * 15, 10 * 15);
        c.setBackColor(kOleWhite);
        PictureBox& pic = box(c, "Pic", kOleWhite);
        pic.Move(0, 0, 97 * 15, 10 * 15);
        // One pixel is 512 / 97, about 5.28 units, so a band of 2 units is about 0.38 pixel wide
        // and many bands cover no column at all.
        pic.setScaleWidth(512);
        pic.setScaleHeight(512);
        for (int i = 0; i < 256; ++i) {
            const int k = forwards ? i : 255 - i;
            // The band's number is its red value, which lets the checks read back from a pixel
            // which band painted it. The constant blue of 128 keeps every band, 255 included,
            // different from the white background.
            pic.Line(2 * k, 0, 2 * k + 2, 512, RGB(static_cast<uint8_t>(k), 0, 128),
                     PictureBox::LineMode::BoxFill);
        }
        return render(c);
    };
    const Image a = paint(true), b = paint(false);
    int previous = -1;
    for (int x = 0; x < 97; ++x) {
        EXPECT_EQ(argbText(a.pixel(x, 5)), argbText(b.pixel(x, 5))) << "column " << x;
        // Stops the test at a gap, because white has a red value of 255 and would be read as band
        // 255 below.
        ASSERT_NE(a.pixel(x, 5), kWhite) << "gap at column " << x;
        const int band = static_cast<int>((a.pixel(x, 5) >> 16) & 0xFF);
        // Strictly greater, not equal: a column spans about 2.64 bands, so two neighbouring
        // columns can never show the same one.
        EXPECT_GT(band, previous) << "bands run left to right, one per column at most";
        previous = band;
    }
    // A column shows the band under its centre: 0.5 px is 2.64 units (band 1), 96.5 px is
    // 509.4 units (band 254); bands 0 and 255 are narrower than the rounding and vanish.
    EXPECT_EQ((a.pixel(0, 5) >> 16) & 0xFF, 1u);
    EXPECT_EQ((a.pixel(96, 5) >> 16) & 0xFF, 254u);
    EXPECT_EQ(a.pixel(97, 5), kWhite) << "nothing past the box";
}

TEST_F(RenderTest, SunkenEdgeRingsAndRaisedPanel) {
    PictureBox& pic = box(uc, "Pic", kOleRed);
    // Turns on the edge that box() switched off. At this density it is two rings of one pixel
    // each: ring 0 at rows 0 and 19, ring 1 at rows 1 and 18, with the client area from pixel 2.
    pic.setBorderStyle(1);
    pic.Move(0, 0, 20 * 15, 20 * 15);
    CheckBox& panel = uc.add<CheckBox>("Panel");
    panel.setBackColor(kOleGreen);
    panel.Move(30 * 15, 0, 20 * 15, 20 * 15);
    expectProbes(render(uc),
                 {
                     {5, 0, sysPixel(kSunkenEdge.rings[0].topLeft), "sunken outer top"},
                     {5, 1, sysPixel(kSunkenEdge.rings[1].topLeft), "sunken inner top"},
                     {5, 19, sysPixel(kSunkenEdge.rings[0].bottomRight), "sunken outer bottom"},
                     {18, 5, sysPixel(kSunkenEdge.rings[1].bottomRight), "sunken inner right"},
                     {2, 2, kRed, "client area starts inside the 2-pixel edge"},
                     {30, 5, sysPixel(kRaisedEdge.rings[0].topLeft), "raised outer left"},
                     {49, 5, sysPixel(kRaisedEdge.rings[0].bottomRight), "raised outer right"},
                     {40, 10, kGreen, "raised panel face in its BackColor"},
                 });
}

TEST_F(RenderTest, AutoSizedLabelReportsItsTextSizeInItsContainersScale) {
    PictureBox& pic = box(uc, "Pic", kOleWhite);
    pic.Move(0, 0, 90 * 15, 40 * 15);
    pic.setScaleWidth(512);
    pic.setScaleHeight(512);
    Label& cap = pic.add<Label>("Cap");
    cap.setBackStyle(0);
    cap.setAutoSize(true);
    cap.Font()->setBold(true);
    cap.setCaption(" 50%");
    // Measured with the label's own font after it was made bold, so the expected size includes the
    // change made through the font object.
    const TextExtent e = measureText(" 50%", *cap.Font(), 15);
    // A zero width would let the comparisons below pass without showing anything.
    ASSERT_GT(e.width, 0);
    // The pixel width is turned into twips and then into the container's units, where 90 pixels
    // are 512 units: a text 45 pixels wide would give 256. Height goes the same way with 40 pixels
    // to 512 units, so the two axes scale differently.
    EXPECT_FLOAT_EQ(cap.Width(), static_cast<float>(e.width * 15.0 * 512 / (90 * 15)));
    EXPECT_FLOAT_EQ(cap.Height(), static_cast<float>(e.height * 15.0 * 512 / (40 * 15)));
    // The font object the getter returned is the label's own: growing it grows the label.
    const float before = cap.Width();
    // No setter of the label runs here. Its width must still follow, so a size worked out earlier
    // cannot be kept without noticing changes to the font.
    cap.Font()->setSize(16);
    EXPECT_GT(cap.Width(), before * 1.5f);
}

TEST_F(RenderTest, CyrillicCaptionDrawsInItsColourInsideTheLabel) {
    Label& l = uc.add<Label>("Caption");
    l.setBackStyle(0);
    l.setForeColor(kOleBlue);
    l.Move(10 * 15, 10 * 15, 80 * 15, 20 * 15);
    l.setCaption("Загрузка");
    Image img = render(uc);
    int blueish = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const uint32_t p = img.pixel(x, y);
            if (p == kWhite) continue;
            // The label spans columns 10 to 89 and rows 10 to 29; the far limits are exclusive.
            const bool inLabel = x >= 10 && x < 90 && y >= 10 && y < 30;
            if (!inLabel) ++outside;
            // Smoothed glyph edges mix blue with the white background, so exact blue cannot be
            // required. A half-covered pixel has blue 255 and red about 127 and passes the margin
            // of 64; a faint one with red above 190 does not.
            if ((p & 0xFF) > ((p >> 16) & 0xFF) + 64) ++blueish;
        }
    EXPECT_GT(blueish, 20) << "the caption shows in its colour";
    EXPECT_EQ(outside, 0) << "nothing drawn outside the label";
}

TEST_F(RenderTest, DirtyRegionCoversOldAndNewPlaceOfAMovedConstituent) {
    Label& cover = uc.add<Label>("Cover");
    cover.Move(0, 0, 10 * 15, 10 * 15);
    render(uc);
    // Discards what the set-up left in the region. Taking the region also empties it, which the
    // next line checks.
    uc.takeDirtyRegion();
    EXPECT_TRUE(uc.takeDirtyRegion().empty()) << "nothing changed";
    cover.setLeft(50 * 15);
    // The region is one rectangle around both places, columns 0 to 9 and 50 to 59, so it also
    // takes in the untouched columns between them.
    EXPECT_EQ(uc.takeDirtyRegion(), (PixelRect{0, 0, 60, 10}));
    cover.Font()->setItalic(true);  // no setter ran, yet what the label shows may change
    // Only the present place is reported, though nothing was rendered since the move: the earlier
    // take already accounted for columns 0 to 9.
    EXPECT_EQ(uc.takeDirtyRegion(), (PixelRect{50, 0, 60, 10}));
}

TEST_F(RenderTest, RegionRenderTouchesOnlyTheRegion) {
    // Starts black, a colour the white control does not draw, so a pixel left alone can be told
    // from a painted one.
    Image img(100, 50, kBlack);
    // The region is left, top, right, bottom in pixels, with the far edges exclusive; it is not a
    // position and a size.
    render(uc, img, {10, 10, 20, 20});
    expectProbes(img, {{15, 15, kWhite, "inside the region"}, {25, 15, kBlack, "outside"}});
}

TEST_F(RenderTest, TreeDumpShowsGeometryScaleAndColours) {
    PictureBox& pic = box(uc, "Pic", kOleRed);
    pic.Move(150, 150, 600, 300);
    // Sets only the horizontal scale. The vertical one stays at the box's height in twips, hence
    // "100x300" in the dump, while 150 and 600 twips show as pixels 10 and 40.
    pic.setScaleWidth(100);
    Label& l = pic.add<Label>("Cap");
    l.setCaption("Hi");
    l.setVisible(false);
    const std::string dump = dumpTree(uc);
    EXPECT_NE(dump.find("PictureBox Pic [150,150 600x300] px(10,10 40x20) back=&H000000FF "
                        "scale=100x300"),
              std::string::npos)
        << dump;
    // The leading spaces are part of what is searched for: they show the label nested below its
    // picture box.
    EXPECT_NE(dump.find("    Label Cap"), std::string::npos) << dump;
    EXPECT_NE(dump.find("hidden"), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption=\"Hi\""), std::string::npos) << dump;
}

TEST_F(RenderTest, ConstituentsRefuseValuesTheyCannotTake) {
    Shape& s = uc.add<Shape>("S");
    Label& l = uc.add<Label>("L");
    // Each entry pairs a name for the failure message with a setter call that has to throw.
    const struct {
        const char* what;
        std::function<void()> f;
    } cases[] = {
        {"FillStyle 8", [&] { s.setFillStyle(8); }},
        {"FillStyle -1", [&] { s.setFillStyle(-1); }},
        {"BorderStyle 7", [&] { s.setBorderStyle(7); }},
        {"untranslatable colour", [&] { s.setBackColor(0x80000040u); }},
        {"palette-style colour", [&] { l.setForeColor(0x01000005u); }},
        {"MousePointer 16", [&] { uc.setMousePointer(16); }},
        {"MousePointer -1", [&] { uc.setMousePointer(-1); }},
        {"Font Nothing", [&] { l.setFont(nullptr); }},
    };
    for (const auto& c : cases) {
        try {
            c.f();
            // Reached only when the setter did not throw. It records a failure and lets the loop
            // go on, so one run reports every value wrongly accepted.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 380) << c.what;
        }
    }
    // None of the refused values may have been stored: both properties still hold what they had
    // before any setter ran.
    EXPECT_EQ(s.FillStyle(), 1);
    EXPECT_EQ(uc.MousePointer(), 0);
    // Accepted although 16 is refused, so the permitted values are not one unbroken range and a
    // plain upper limit would not do.
    uc.setMousePointer(99);
    EXPECT_EQ(uc.MousePointer(), 99);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Narrow fills over one row range are completed row by row; whatever the mix of fills, the
// pixels must be those of filling each rectangle in turn.
TEST(PictureBoxFillTest, BatchedFillsGiveThePixelsOfSequentialFills) {
    BasicSite site;
    testing::BareControl uc{site};
    uc.setExtent(64 * 15, 40 * 15);
    PictureBox& pic = uc.add<PictureBox>("Pic");
    pic.setBorderStyle(0);
    pic.Move(0, 0, 64 * 15, 40 * 15);
    // Starts fully transparent, which is how the box's own image marks pixels that nothing has
    // drawn.
    Image expected(64, 40, 0);
    const HDC dc = pic.hDC();
    // The fixed seed makes the sequence the same on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    // Returns a number from 0 to n - 1; n must be above zero. The unsigned arithmetic wraps by
    // definition, and the shift drops the lowest bits, which repeat after few steps in this kind
    // of generator.
    auto next = [&](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 2000; ++i) {
        RECT r;
        const int kind = next(4);
        // Runs of column bands sharing rows, with gaps and overlaps, broken by other fills.
        const int32_t top = kind == 3 ? next(40) : (i / 50) % 3 * 5;
        // Apart from kind 3, the row range stays the same for 50 fills at a time: with i = 120,
        // top is 120 / 50 % 3 * 5 = 10 and bottom 30. Kind 3 breaks such a run with rows of its
        // own, possibly none, or some past the bottom of the image.
        const int32_t bottom = kind == 3 ? top + next(10) : top + 20;
        // Runs from -3 to 66, so fills also start left of the box and beyond its 64 columns.
        const int32_t left = next(70) - 3;
        // Mostly 0 to 3 pixels, so empty fills occur too; kind 2 gives a wide one of 10 to 69.
        const int32_t width = kind == 2 ? 10 + next(60) : next(4);
        r = {left, top, left + width, bottom};
        const COLORREF color = static_cast<COLORREF>(next(0xFFFFFF));
        const HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        // The reference paints the same rectangle at once, so it holds the result of strictly
        // sequential fills.
        expected.fillRect(r.left, r.top, r.right, r.bottom, argbFromColorref(color));
        // The image is discarded here; asking for it is what matters, as it makes pending fills
        // complete in the middle of a run.
        if (i % 97 == 0) pic.persistentImage();  // reading in between flushes early
    }
    const Image* drawn = pic.persistentImage();
    ASSERT_NE(drawn, nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(testing::argbText(drawn->pixel(x, y)),
                      testing::argbText(expected.pixel(x, y)))
                << x << "," << y;
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Rows known to be drawn all over are copied without a background under them; wherever that
// is not known, undrawn pixels must still show BackColor.
TEST(PictureBoxFillTest, RenderShowsDrawnPixelsElseBackColorWhateverWasDrawn) {
    // Each seed builds a new box with its own mix of fills and resizes, and odd seeds give it an
    // edge, so the client area does not always start at the box's corner.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        BasicSite site;
        testing::BareControl uc{site};
        uc.setExtent(40 * 15, 30 * 15);
        PictureBox& pic = uc.add<PictureBox>("Pic");
        pic.setBorderStyle(seed % 2);
        pic.setBackColor(0x00FF00);
        pic.Move(0, 0, 40 * 15, 30 * 15);
        const HDC dc = pic.hDC();
        uint32_t s = seed;
        auto next = [&](int32_t n) {
            s = s * 1103515245u + 12345u;
            return static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(n));
        };
        const int fills = 1 + next(12);
        for (int i = 0; i < fills; ++i) {
            const bool full = next(5) == 0;  // now and then a fill of the whole surface
            const int32_t l = full ? 0 : next(40), t = full ? 0 : next(30);
            // The values in braces are evaluated from left to right, so the calls to next() come
            // in a fixed order and a seed means the same case with every compiler. Widths and
            // heights can be zero.
            const RECT r{l, t, full ? 40 : l + next(40), full ? 30 : t + next(30)};
            // A COLORREF holds red in its lowest byte, so the shift leaves red at zero and varies
            // green and blue.
            const HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(next(0xFFFF) << 8));
            FillRect(dc, &r, b);
            DeleteObject(b);
            if (next(3) == 0) pic.setWidth(next(2) ? 20 * 15 : 40 * 15);  // shrink and regrow
        }
        // Brings back the full width, whatever the last random resize was, so columns that were
        // hidden for a time are compared as well.
        pic.setWidth(40 * 15);
        const Image img = render(uc);
        const Image* drawn = pic.persistentImage();
        int32_t ox, oy;
        pic.clientOrigin(ox, oy);
        const PixelRect client = pic.clientPixelRect();
        for (int32_t y = 0; y < client.height(); ++y)
            for (int32_t x = 0; x < client.width(); ++x) {
                uint32_t expected = 0xFF00FF00u;
                // BackColor is expected in three cases: no image exists, the image is smaller than
                // the client area, or the pixel has alpha 0 because nothing drew it.
                if (drawn && x < drawn->width() && y < drawn->height() && drawn->pixel(x, y) >> 24)
                    expected = drawn->pixel(x, y);
                // The box's image is addressed from its client corner and the rendered one from
                // the control's corner, so the client origin is added on one side only.
                ASSERT_EQ(testing::argbText(img.pixel(ox + x, oy + y)), testing::argbText(expected))
                    << "seed " << seed << " at " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

TEST_F(RenderTest, SubtreeDrawsOneConstituentWhereItLiesAndNothingElse) {
    PictureBox& outer = box(uc, "Outer", kOleRed);
    outer.Move(10 * 15, 10 * 15, 40 * 15, 20 * 15);
    PictureBox& inner = box(outer, "Inner", kOleBlue);
    inner.Move(5 * 15, 5 * 15, 10 * 15, 10 * 15);
    PictureBox& sibling = box(uc, "Sibling", kOleGreen);
    sibling.Move(60 * 15, 0, 10 * 15, 10 * 15);
    Image img(100, 50, kBlack);
    // Draws at the constituent's place in the whole control, not at the image's corner: the inner
    // box still starts at pixel 10 + 5 = 15.
    renderSubtree(outer, img);
    testing::expectProbes(img, {{12, 12, kRed, "the constituent itself"},
                                {17, 17, kBlue, "what it contains"},
                                {65, 5, kBlack, "its sibling is not drawn"},
                                {5, 5, kBlack, "nor the control's background"}});
}

TEST(ScaledLineWidth, IsTheWidthAt96DpiTimesDpiOver96RoundedAtLeastOne) {
    struct Case {
        int32_t at96;
        double twipsPerPixel;
        int32_t want;
    };
    // Dots per inch are 1440 divided by the twips per pixel. Width 1 at 10 twips (144 dpi) is 1.5
    // and becomes 2; width 3 at 168 dpi is 5.25 and becomes 5; width 1 at 20 twips (72 dpi) is
    // 0.75 and becomes 1. A width of 0 stays 0: the minimum of one applies only to lines that
    // exist.
    for (const Case& c : {Case{2, 15, 2},
                          {1, 15, 1},
                          {2, 7.5, 4},
                          {2, 10, 3},
                          {1, 10, 2},
                          {2, 20, 2},
                          {1, 20, 1},
                          {1, 30, 1},
                          {3, 1440.0 / 168, 5},
                          {0, 7.5, 0}})
        EXPECT_EQ(scaledLineWidth(c.at96, c.twipsPerPixel), c.want)
            << c.at96 << " px at " << 1440 / c.twipsPerPixel << " dpi";
}

// At 192 dpi every edge and line the run-time draws is twice as wide; the client area of a
// box with an edge starts inside it.
TEST(RenderAtHighDensity, EdgesAndBordersScaleWithTheDensity) {
    BasicSite site;
    // 7.5 twips to the pixel are 1440 / 7.5 = 192 dpi, so every placement below is a pixel count
    // times 7.5.
    site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = 7.5f;
    BareControl uc{site};
    uc.setExtent(100 * 7.5, 50 * 7.5);
    uc.setBackColor(kOleWhite);
    // Keeps the edge a new picture box has, unlike those made by the fixture's box().
    PictureBox& pic = uc.add<PictureBox>("Pic");
    pic.setBackColor(kOleRed);
    pic.Move(0, 0, 20 * 7.5, 20 * 7.5);
    CheckBox& panel = uc.add<CheckBox>("Panel");
    panel.setBackColor(kOleGreen);
    panel.Move(30 * 7.5, 0, 20 * 7.5, 20 * 7.5);
    Shape& outline = uc.add<Shape>("Outline");
    outline.setBorderColor(kOleBlue);
    outline.Move(60 * 7.5, 0, 20 * 7.5, 20 * 7.5);
    Label& sunken = uc.add<Label>("Sunken");
    sunken.setBorderStyle(1);
    sunken.setBackColor(kOleGreen);
    sunken.Move(0, 25 * 7.5, 20 * 7.5, 20 * 7.5);
    // Two rings, each one pixel at 96 dpi and two pixels here.
    EXPECT_EQ(pic.borderPixels(), 4);
    EXPECT_FLOAT_EQ(pic.ScaleWidth(), 12 * 7.5f) << "20 pixels less two 4-pixel edges";
    const uint32_t shadow = sysPixel(kSunkenEdge.rings[0].topLeft);
    const uint32_t dark = sysPixel(kSunkenEdge.rings[1].topLeft);
    expectProbes(render(uc), {
                                 {5, 0, shadow, "sunken outer ring, first pixel"},
                                 {5, 1, shadow, "sunken outer ring, second pixel"},
                                 {5, 2, dark, "sunken inner ring, first pixel"},
                                 {5, 3, dark, "sunken inner ring, second pixel"},
                                 {4, 4, kRed, "client area inside the 4-pixel edge"},
                                 {31, 5, sysPixel(kRaisedEdge.rings[0].topLeft), "raised outer"},
                                 {33, 5, sysPixel(kRaisedEdge.rings[1].topLeft), "raised inner"},
                                 {34, 5, kGreen, "raised face"},
                                 {61, 5, kBlue, "outline, second pixel"},
                                 {62, 5, kWhite, "inside the outline"},
                                 {3, 30, dark, "label edge, inner ring"},
                                 {4, 30, kGreen, "label face inside its edge"},
                             });
}

// A container that starts part-way into a pixel: a label spanning its whole scale ends at its
// last client pixel, not short of it.
TEST_F(RenderTest, AContainerAtAFractionalPixelIsCoveredToItsEdge) {
    PictureBox& pic = box(uc, "Pic", kOleRed);
    pic.Move(6, 6, 303, 150);  // 0.4 px in, 20.2 px wide: pixels 0 to 20
    pic.setScaleWidth(512);
    pic.setScaleHeight(512);
    Label& strip = pic.add<Label>("Strip");
    strip.setBackColor(kOleGreen);
    strip.Move(0, 0, 512, 512);
    // The edges are rounded, not the size: left 6 / 15 = 0.4 gives 0, right 309 / 15 = 20.6 gives
    // 21, bottom 156 / 15 = 10.4 gives 10. Rounding the width of 20.2 instead would lose column
    // 20.
    ASSERT_EQ(pic.absolutePixelRect(), (PixelRect{0, 0, 21, 10}));
    const Image img = render(uc);
    for (int32_t x = 0; x < 21; ++x)
        EXPECT_EQ(argbText(img.pixel(x, 5)), argbText(kGreen)) << "column " << x;
    EXPECT_EQ(img.pixel(21, 5), kWhite);
}

// The pixel rectangle a constituent keeps from its last query follows every change of the
// containers above it: after each change it is what a tree built in that state gives.
TEST(PixelPlacementTest, ARectangleFollowsEveryChangeAboveIt) {
    // The members are initialised in the order they are declared, each from the one before it, so
    // that order must be kept.
    struct Tree {
        BasicSite site;
        BareControl uc{site};
        PictureBox& outer = uc.add<PictureBox>("Outer");
        PictureBox& inner = outer.add<PictureBox>("Inner");
        Label& leaf = inner.add<Label>("Leaf");
        Tree() {
            uc.setExtent(100 * 15, 50 * 15);
            outer.setBorderStyle(0);
            inner.setBorderStyle(0);
            outer.Move(150, 90, 1200, 600);
            inner.Move(75, 45, 900, 450);
            // Before any change the leaf lies at pixel (150 + 75 + 30) / 15 = 17 across and (90 +
            // 45 + 30) / 15 = 11 down.
            leaf.Move(30, 30, 300, 150);
        }
    };
    using Change = void (*)(Tree&);
    // The changes add up in this order; the last one is meant to run at the density set just
    // before it.
    const std::pair<const char*, Change> changes[] = {
        {"outer moved", [](Tree& t) { t.outer.Move(157, 98); }},
        {"outer edge", [](Tree& t) { t.outer.setBorderStyle(1); }},
        {"inner edge", [](Tree& t) { t.inner.setBorderStyle(1); }},
        {"inner moved", [](Tree& t) { t.inner.setLeft(20); }},
        {"outer scale", [](Tree& t) { t.outer.setScaleWidth(512); }},
        {"density",
         [](Tree& t) {
             t.site.screenMetrics().twipsPerPixelX = t.site.screenMetrics().twipsPerPixelY = 12;
         }},
        {"outer moved at the new density", [](Tree& t) { t.outer.setTop(11); }},
    };
    Tree kept;
    // Asking for the leaf's rectangle before each change makes sure there is a remembered one,
    // which the change then has to make invalid.
    for (size_t i = 0; i < std::size(changes); ++i) {
        (void)kept.leaf.absolutePixelRect();
        changes[i].second(kept);
        Tree fresh;
        // Replays all changes up to and including this one without asking for a rectangle in
        // between, so the fresh tree has no earlier answer to fall back on.
        for (size_t k = 0; k <= i; ++k) changes[k].second(fresh);
        EXPECT_EQ(kept.leaf.absolutePixelRect(), fresh.leaf.absolutePixelRect())
            << changes[i].first;
        EXPECT_EQ(kept.inner.absolutePixelRect(), fresh.inner.absolutePixelRect())
            << changes[i].first;
    }
}

// A move to a place without a size is the general move with the size left out: the same
// rectangle in every scale, for a sized and an auto-sized constituent, and the same refusal.
TEST(MoveTest, APlaceAloneMovesAsTheGeneralMoveDoes) {
    struct Case {
        const char* what;
        double scaleLeft, scaleWidth;  // 0 width: twips
        bool autoSized;
        double left, top;
    };
    const Case cases[] = {
        {"twips", 0, 0, false, 30, 45},
        {"twips, fractions rounded to Single", 0, 0, false, 30.123456789, -7.000001},
        {"user scale with an origin", -100, 512, false, 256, 17.5},
        {"auto-sized label", 0, 512, true, 100, 200},
        {"same place again", 0, 0, false, 40, 40},
        {"out of Single's range", 0, 0, false, 1e39, 0},
    };
    for (const Case& c : cases) {
        // Index 0 holds the result of the move with a place alone, index 1 that of the general
        // move.
        std::pair<PixelRect, std::array<float, 4>> seen[2];
        bool refused[2] = {false, false};
        for (int general = 0; general < 2; ++general) {
            BasicSite site;
            BareControl uc{site};
            uc.setExtent(100 * 15, 50 * 15);
            PictureBox& pic = uc.add<PictureBox>("Pic");
            pic.Move(150, 90, 1200, 600);
            if (c.scaleWidth != 0) {
                // With the origin at -100, a left of 256 lies 356 units from the container's left
                // edge.
                pic.setScaleLeft(c.scaleLeft);
                pic.setScaleWidth(c.scaleWidth);
            }
            Label& leaf = pic.add<Label>("Leaf");
            // Also the starting point for "same place again", where the move under test changes
            // nothing.
            leaf.Move(40, 40, 300, 150);
            if (c.autoSized) {
                leaf.setCaption(" 42%");
                leaf.setAutoSize(true);
            }
            try {
                // The optional argument selects the general overload; two plain doubles select the
                // one that takes a place alone.
                if (general)
                    leaf.Move(c.left, std::optional<double>(c.top));
                else
                    leaf.Move(c.left, c.top);
            } catch (const RuntimeError&) {
                // The exception goes no further, so the placement after a refusal is compared too.
                // 1e39 is beyond the largest Single, about 3.4e38.
                refused[general] = true;
            }
            // The pixel rectangle alone would hide differences smaller than a pixel, so the four
            // property values are compared exactly as well.
            seen[general] = {leaf.absolutePixelRect(),
                             {leaf.Left(), leaf.Top(), leaf.Width(), leaf.Height()}};
        }
        EXPECT_EQ(refused[0], refused[1]) << c.what;
        EXPECT_EQ(seen[0].first, seen[1].first) << c.what;
        EXPECT_EQ(seen[0].second, seen[1].second) << c.what;
    }
}

// An auto-sized label's captions that come back are sized from its recent measurements: after
// every caption, short or long, alike up to a byte or in length only, it measures as a label
// given only that caption.
TEST(LabelSizeTest, ACaptionThatComesBackIsSizedAsInAFreshLabel) {
    // Captions return after others have come between them, and neighbours differ in one character
    // or only in their tail, so a remembered size looked up by length or by the first bytes alone
    // would give a wrong width.
    const char* captions[] = {
        " 20%",
        " 80%",
        " 20%",
        "",
        "WWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWi",
        "WWWWWWWWWWWWWWWWiiiiiiii",
        "WWWWWWWWWWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWi",
        "iiiiiiiW",
        "iiiiiiiiW",
        "iiiiiiiW",
        "WWWWWWWWWWWWWWWW",
        " 80%",
    };
    BasicSite site;
    BareControl uc{site};
    uc.setExtent(100 * 15, 50 * 15);
    Label& kept = uc.add<Label>("Kept");
    kept.setAutoSize(true);
    for (const char* caption : captions) {
        kept.setCaption(caption);
        BasicSite freshSite;
        BareControl freshUc{freshSite};
        freshUc.setExtent(100 * 15, 50 * 15);
        Label& fresh = freshUc.add<Label>("Fresh");
        // Sets the caption before turning on auto-sizing, the reverse of the kept label, which has
        // no other caption to remember. Both orders must end in the same size.
        fresh.setCaption(caption);
        fresh.setAutoSize(true);
        EXPECT_EQ(kept.Width(), fresh.Width()) << '"' << caption << '"';
        EXPECT_EQ(kept.Height(), fresh.Height()) << '"' << caption << '"';
    }
}

// A caption set again is recognised by its packed words when short, by its text when long: only
// another text changes it and marks the label for repainting.
TEST(LabelSizeTest, OnlyAnotherCaptionChangesTheLabel) {
    using namespace std::string_literals;
    // The s suffix on "a\0" keeps the embedded null; without it the string would end there and
    // equal "a". The pairs with 16 W's and one more letter differ only after the sixteenth byte.
    const struct {
        std::string from, to;
    } cases[] = {
        {" 20%", " 20%"},
        {" 20%", " 80%"},
        {"", ""},
        {"", "a"},
        {"a", "a\0"s},
        {std::string(15, 'W'), std::string(16, 'W')},
        {std::string(16, 'W'), std::string(16, 'W')},
        {std::string(16, 'W') + "a", std::string(16, 'W') + "a"},
        {std::string(16, 'W') + "a", std::string(16, 'W') + "b"},
        {std::string(20, 'W'), std::string(21, 'W')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.from + "\" -> \"" + c.to + '"');
        BasicSite site;
        BareControl uc{site};
        uc.setExtent(100 * 15, 50 * 15);
        Label& label = uc.add<Label>("Label");
        label.setAutoSize(true);
        label.setCaption(c.from);
        // Marks the label as drawn where it lies, which clears the changes made so far, so the
        // dirty flag checked below can only come from the second caption.
        label.markDrawn(label.pixelRect());
        label.setCaption(c.to);
        EXPECT_EQ(label.Caption(), c.to);
        // Setting an equal text must leave the label unmarked, while a single differing byte, even
        // a trailing null, must mark it.
        EXPECT_EQ(label.isDirty(), c.from != c.to);
    }
}

}  // namespace
}  // namespace host
