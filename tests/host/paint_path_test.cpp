// The painters' short cuts against the general paths they stand for: wide pixel stores against
// the plain ones, FillRect's one-call clipping on a picture box against the surface's plain
// size-then-fill, Line's box fill against mapping each corner through the scale and filling the
// result, the pixel edge's rounding against the floor it replaces, and the short cuts for rows
// drawn across against the plain way of noting them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "box_fractions.hpp"
#include "host/controls/alike_rows.hpp"
#include "host/controls/opaque_area.hpp"
#include "host/controls/persistent_drawing.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/span_queue.hpp"
#include "host/controls/stale_rows.hpp"
#include "host/error.hpp"
#include "host/gdi.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"
#include "host/variant.hpp"
#include "host/wide_pixels.hpp"
#include "pixel_checks.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

using namespace testing;

// A case's sequence followed by more of the same.
template <class T>
std::vector<T> then(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rounding as first written: floor, then the clamp.
int32_t plainPixelEdge(double twips, double twipsPerPixel) {
    // Adding a half before the floor sends ties upwards: at 15 twips per pixel, 7.5 gives
    // floor(1.0) = 1, while -7.5 gives floor(0.0) = 0.
    const double px = std::floor(twips / twipsPerPixel + 0.5);
    // Written as a negated comparison so that NaN, which compares false with everything, lands on
    // the lower limit as well. Both limits come before the cast because converting a double that
    // int32_t cannot hold is undefined.
    if (!(px > -1e9)) return -1000000000;
    if (px > 1e9) return 1000000000;
    return static_cast<int32_t>(px);
}

TEST(PaintPathTest, PixelEdgeRoundsAsTheFloorDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tpps[] = {15, 12, 13.333333015441895, 1};
    // Values lie on and just beside half-pixel ties, around zero with both signs, at the limits of
    // plus and minus 1e9, and past what int32_t holds. At 15 twips per pixel 22.5 is 1.5 pixels
    // and gives 2, while -22.5 gives -1.
    const double twips[] = {
        0,         -0.0,       7.5,       -7.5,       7.4999999,  -7.5000001,   22.5,
        -22.5,     1e-300,     -1e-300,   14.999,     -15.001,    1.5e10,       -1.5e10,
        1e9 - 0.5, -1e9 + 0.5, 1e9 - 1.5, -1e9 - 0.5, -1e9 - 1.5, 999999999.49, -999999999.51,
        3.4e38,    -3.4e38,    nan,       inf,        -inf};
    for (double tpp : tpps)
        for (double t : twips)
            for (double scaled : {t, t * tpp})  // also the same values in pixels
                EXPECT_EQ(pixelEdge(scaled, tpp), plainPixelEdge(scaled, tpp))
                    << scaled << " twips at " << tpp << " twips per pixel";
}

TEST(PaintPathTest, CintRoundsAsRoundHalfEvenDoes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {
        0,       -0.0,         0.5,           1.5,          2.5,          -0.5,    -1.5,
        -2.5,    0.49999,      -0.50001,      254.5,        255.5,        32767.0, 32767.49,
        32767.5, 32768.0,      -32768.0,      -32768.5,     -32768.51,    65535.5, 1e10,
        -1e10,   2147483647.0, -2147483648.0, 2147483648.5, 4294967296.0, 1e300,   -1e300,
        1e-300,  nan,          inf,           -inf};
    for (double v : values) {
        // Whether a value fits is decided after rounding. 32767.49 becomes 32767 and fits, 32767.5
        // ties to the even 32768 and must overflow; -32768.5 ties to -32768 and fits, -32768.51
        // becomes -32769 and does not.
        const double r = roundHalfEven(v);
        // NaN fails both comparisons, so it is expected to overflow like the infinities.
        const bool fits = r >= -32768.0 && r <= 32767.0;
        try {
            const int16_t got = cint(v);
            EXPECT_TRUE(fits) << v << " gave " << got;
            if (fits) {
                EXPECT_EQ(got, static_cast<int16_t>(r)) << v;
            }
        } catch (const RuntimeError& e) {
            EXPECT_FALSE(fits) << v;
            EXPECT_EQ(e.number(), err::Overflow) << v;
        }
    }
}

// The wide fill and copy against the plain ones, at every length around their store widths, at
// runs of whole rows (a band of one to a few rows of a narrow, a middling and a wide image) and
// at every pixel offset from a 64-byte boundary: the same pixels, and nothing written into the
// guard pixels on either side.
TEST(PaintPathTest, WidePixelFillsAndCopiesMatchThePlainOnes) {
    if (!widePixelsAvailable()) GTEST_SKIP() << "no wide stores on this processor";
    std::vector<size_t> lengths = {0,  1,  2,  3,  4,  5,  7,  8,  9,   10,  12,  15,   16,  17,
                                   18, 23, 24, 25, 31, 32, 33, 39, 47,  48,  49,  56,   63,  64,
                                   65, 72, 79, 81, 88, 95, 96, 97, 127, 128, 129, 1920, 1923};
    for (size_t width : {40, 209, 281})
        for (size_t rows = 1; rows <= 4; ++rows) lengths.push_back(width * rows);
    expectRunsMatchPlain(lengths, fillPixelsWide, copyPixelsWide, [] {});
}

// Spans written as a run (each ending where the ones before it begin) or kept, and composed
// whichever way fits them, must make the row, its extent and its cover that the plain form makes:
// every span kept and the row composed plainly.
TEST(PaintPathTest, QueuedSpansComposeAsThePlainRowDoes) {
    struct Span {
        int32_t x0, x1;
    };
    auto leftward = [](int32_t right, int32_t width, int32_t n) {
        std::vector<Span> v;
        for (int32_t k = 0; k < n; ++k) v.push_back({right - (k + 1) * width, right - k * width});
        return v;
    };
    const struct {
        const char* what;
        std::vector<Span> spans;
        bool touching;
    } cases[] = {
        {"one span", {{3, 9}}, true},
        {"bands right to left", leftward(209, 1, 209), true},
        {"wide bands right to left", leftward(1920, 7, 274), true},
        {"bands right to left, then one over them", then(leftward(50, 2, 10), {{25, 60}}), true},
        {"bands right to left, then more past a gap", then(leftward(50, 2, 5), {{30, 38}}), false},
        {"bands right to left, broken, then on again",
         then(leftward(50, 3, 4), {{39, 40}, {37, 38}, {36, 37}}), true},
        {"bands left to right", {{0, 2}, {2, 4}, {4, 6}}, true},
        {"overlapping", {{10, 20}, {15, 30}, {5, 12}}, true},
        {"one inside another", {{0, 40}, {10, 12}, {39, 40}}, true},
        {"both sides", {{10, 12}, {12, 14}, {8, 10}, {14, 15}}, true},
        {"a gap", {{0, 2}, {4, 6}}, false},
        {"a gap filled later", {{0, 2}, {4, 6}, {2, 4}}, false},
        {"a gap left open", {{10, 11}, {9, 10}, {2, 3}, {12, 13}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpanQueue q, plainQ;
        q.start(0, 5);
        plainQ.start(0, 5);
        uint32_t argb = 0xFF102030u;
        for (const Span& s : c.spans) {
            argb = 0xFF000000u | ((argb * 2654435761u) & 0xFFFFFFu);
            q.push(s.x0, s.x1, argb);
            plainQ.keep(s.x0, s.x1, argb);
        }
        EXPECT_EQ(q.touching(), c.touching);
        EXPECT_EQ(plainQ.touching(), c.touching);
        const SpanQueue::Row plain = plainQ.composePlain();
        const std::vector<uint32_t> plainPixels(plain.pixels, plain.pixels + (plain.x1 - plain.x0));
        // Each form is checked as soon as it is made: they compose into the same row.
        auto check = [&](const char* form, const SpanQueue::Row& row) {
            SCOPED_TRACE(form);
            EXPECT_EQ(row.x0, plain.x0);
            EXPECT_EQ(row.x1, plain.x1);
            EXPECT_EQ(row.covered, plain.covered);
            ASSERT_EQ(row.x1 - row.x0, static_cast<int32_t>(plainPixels.size()));
            EXPECT_EQ(std::vector<uint32_t>(row.pixels, row.pixels + (row.x1 - row.x0)),
                      plainPixels);
        };
        check("chosen", q.compose());
        check("plain over the run", q.composePlain());
        if (c.touching) {
            check("touching", q.composeTouching());
            check("touching, all kept", plainQ.composeTouching());
        }
    }
}

// Every rectangle on a small grid, empty ones too (the area's state), against every non-empty one
// (the rows noted): where the stacked short cut takes a rectangle, the area must be what note
// makes it; where it declines, unchanged. Rows straight above the area, stacked without asking,
// likewise.
TEST(PaintPathTest, StackedRowsNoteTheAreaAsNoteDoes) {
    std::vector<PixelRect> rects;
    for (int32_t x0 = 0; x0 <= 3; ++x0)
        for (int32_t x1 = x0; x1 <= 3; ++x1)
            for (int32_t y0 = 0; y0 <= 5; ++y0)
                for (int32_t y1 = y0; y1 <= 5; ++y1) rects.push_back({x0, y0, x1, y1});
    int taken = 0, above = 0;
    for (const PixelRect& before : rects)
        for (const PixelRect& r : rects) {
            if (r.empty()) continue;
            OpaqueArea fast, plain;
            fast.note(before);
            plain.note(before);
            const PixelRect was = fast.rect();
            plain.note(r);
            if (fast.noteStacked(r)) {
                ++taken;
                EXPECT_EQ(fast.rect(), plain.rect());
            } else {
                EXPECT_EQ(fast.rect(), was);
            }
            if (!was.empty() && r.x0 == was.x0 && r.x1 == was.x1 && r.y1 == was.y0) {
                ++above;
                OpaqueArea stacked;
                stacked.note(before);
                stacked.stackAbove(r.y0);
                EXPECT_EQ(stacked.rect(), plain.rect());
            }
        }
    EXPECT_GT(taken, 0);
    EXPECT_GT(above, 0);
}

// Every alike range rows can have (none, or any rows of a small image) against every set of rows
// written across: where they lie beside the alike rows, the short cut must leave what wrote does;
// rows above those noneAbove answers for must be beside them.
TEST(PaintPathTest, RowsWrittenBesideTheAlikeOnesAsWroteLeavesThem) {
    int taken = 0, above = 0;
    for (int32_t t = 0; t <= 8; ++t)
        for (int32_t b = t; b <= 8; ++b)
            for (int32_t top = 0; top < 8; ++top)
                for (int32_t bottom = top + 1; bottom <= 8; ++bottom) {
                    AlikeRows fast, plain;
                    fast.wrote(t, b, true);
                    plain.wrote(t, b, true);
                    plain.wrote(top, bottom, true);
                    const bool beside = fast.beside(top, bottom);
                    EXPECT_EQ(beside, t < b && (bottom <= t || top >= b))
                        << top << "-" << bottom << " beside " << t << "-" << b;
                    if (fast.noneAbove(bottom)) {
                        ++above;
                        EXPECT_TRUE(beside) << top << "-" << bottom << " below " << t << "-" << b;
                    }
                    if (!beside) continue;
                    ++taken;
                    fast.wroteBeside(top, bottom);
                    EXPECT_EQ(fast.top(), plain.top()) << top << "-" << bottom << " after " << t;
                    EXPECT_EQ(fast.bottom(), plain.bottom())
                        << top << "-" << bottom << " after " << b;
                }
    EXPECT_GT(taken, 0);
    EXPECT_GT(above, 0);
}

// Stale rows kept as one range, then rows drawn across: where the range short cut takes them,
// and through drawnAcross whatever they are, the rows zeroed afterwards must be the stale rows
// less those drawn across. Then one more band, so the form left behind is tried too.
TEST(PaintPathTest, RowsDrawnAcrossLeaveTheStaleRowsTheirPlainMeaning) {
    constexpr int32_t kHeight = 7;
    int taken = 0;
    auto zeroedRows = [](StaleRows& stale, Image& image) {
        for (int32_t y = 0; y < image.height(); ++y)
            image.setPixel(0, y, 0xFF000000u | uint32_t(y));
        stale.zeroAll(image);
        std::vector<bool> zeroed;
        for (int32_t y = 0; y < image.height(); ++y) zeroed.push_back(image.pixel(0, y) == 0);
        return zeroed;
    };
    for (int32_t lo = 0; lo <= kHeight; ++lo)
        for (int32_t hi = lo; hi <= kHeight; ++hi)
            for (int32_t top = 0; top < kHeight; ++top)
                for (int32_t bottom = top + 1; bottom <= kHeight; ++bottom)
                    for (bool shortCut : {true, false}) {
                        SCOPED_TRACE(std::to_string(top) + "-" + std::to_string(bottom) +
                                     " over stale " + std::to_string(lo) + "-" +
                                     std::to_string(hi) + (shortCut ? ", short cut" : ""));
                        Image image(2, kHeight, 0xFF000000u);
                        StaleRows stale;
                        stale.track(image);
                        stale.markAll(image);
                        stale.drawnAcross(0, lo);
                        stale.drawnAcross(hi, kHeight);
                        std::vector<bool> expected(kHeight);
                        for (int32_t y = lo; y < hi; ++y) expected[y] = true;
                        auto draw = [&](int32_t t, int32_t b) {
                            if (shortCut && stale.keepsRange(t, b)) {
                                ++taken;
                                stale.drawnAcrossRange(t, b);
                            } else {
                                stale.drawnAcross(t, b);
                            }
                            for (int32_t y = t; y < b; ++y) expected[y] = false;
                        };
                        draw(top, bottom);
                        EXPECT_EQ(stale.any(), std::find(expected.begin(), expected.end(), true) !=
                                                   expected.end());
                        draw(top > 0 ? top - 1 : bottom,
                             top > 0 ? top : std::min(bottom + 1, kHeight));
                        EXPECT_EQ(zeroedRows(stale, image), expected);
                    }
    EXPECT_GT(taken, 0);
}

// Where the stale rows are said to stay one range for rows drawn upward from a row, every run of
// blocks drawn up from there, each ending where the one before began, must find the range short
// cut open at each block, still say so from the new top, and leave the plain meaning.
TEST(PaintPathTest, RowsDrawnUpwardKeepTheStaleRowsOneRangeWhereSaid) {
    constexpr int32_t kHeight = 7;
    int said = 0;
    for (int32_t lo = 0; lo <= kHeight; ++lo)
        for (int32_t hi = lo; hi <= kHeight; ++hi)
            for (int32_t from = 1; from <= kHeight; ++from)
                for (int32_t step : {1, 2, 3}) {
                    SCOPED_TRACE("up from " + std::to_string(from) + " by " + std::to_string(step) +
                                 " over stale " + std::to_string(lo) + "-" + std::to_string(hi));
                    Image image(2, kHeight, 0xFF000000u);
                    StaleRows stale;
                    stale.track(image);
                    stale.markAll(image);
                    stale.drawnAcross(0, lo);
                    stale.drawnAcross(hi, kHeight);
                    if (!stale.keepsRangeUpFrom(from)) continue;
                    ++said;
                    std::vector<bool> expected(kHeight);
                    for (int32_t y = lo; y < hi; ++y) expected[y] = true;
                    for (int32_t b = from; b > 0; b -= step) {
                        const int32_t t = std::max(b - step, 0);
                        ASSERT_TRUE(stale.keepsRange(t, b)) << t << "-" << b;
                        stale.drawnAcrossRange(t, b);
                        for (int32_t y = t; y < b; ++y) expected[y] = false;
                        EXPECT_TRUE(stale.keepsRangeUpFrom(t)) << t;
                    }
                    for (int32_t y = 0; y < kHeight; ++y) image.setPixel(0, y, 0xFF0000FFu);
                    stale.zeroAll(image);
                    for (int32_t y = 0; y < kHeight; ++y)
                        EXPECT_EQ(image.pixel(0, y) == 0, expected[y]) << "row " << y;
                }
    EXPECT_GT(said, 0);
}

// Fill sequences on two drawings of the same surface: one as it draws, one with every fill of
// whole rows taken the plain way. Pixels, the opaque area and the alike rows must agree, also
// over pixels kept through a clear (kClear in a sequence) and when the drawing is read between
// fills (kRead).
TEST(PaintPathTest, RowsFilledAcrossDrawAsThePlainRows) {
    // Wider than the fills the drawing queues as narrow spans.
    static constexpr int32_t kWidth = 40;
    struct Surface : DrawSurface {
        int32_t surfaceWidth() const override { return kWidth; }
        int32_t surfaceHeight() const override { return 24; }
        void fillSolid(const RECT&, COLORREF) override {}
    };
    struct Fill {
        int32_t left, top, right, bottom;
        bool queued = false;  // columns queued as a row of boxes queues them
    };
    constexpr Fill kClear{0, 0, 0, 0}, kRead{0, 0, 0, 1};
    auto bands = [](int32_t from, int32_t to, int32_t step, std::vector<Fill> before = {}) {
        for (int32_t y = from; step > 0 ? y < to : y > to; y += step)
            before.push_back(step > 0 ? Fill{0, y, kWidth, std::min(y + step, to)}
                                      : Fill{0, std::max(y + step, to), kWidth, y});
        return before;
    };
    const struct {
        const char* what;
        std::vector<Fill> fills;
    } cases[] = {
        {"bands up from the bottom", bands(24, 0, -2)},
        {"bands down from the top", bands(0, 24, 3)},
        {"bands up, then a clear and bands up again",
         then(bands(24, 0, -2), bands(24, 0, -2, {kClear}))},
        {"a clear, then bands up over half the rows",
         then(bands(24, 0, -1), bands(24, 12, -2, {kClear}))},
        {"a clear, then bands down from the middle",
         then(bands(24, 0, -2), bands(10, 24, 2, {kClear}))},
        {"bands of growing height",
         {{0, 20, kWidth, 24},
          {0, 19, kWidth, 20},
          {0, 14, kWidth, 19},
          {0, 8, kWidth, 14},
          {0, 2, kWidth, 8}}},
        {"bands of the same height: the first stays alike", bands(24, 6, -3)},
        {"bands up, a gap, bands up", then(bands(24, 16, -2), bands(12, 0, -2))},
        {"bands up, then down again over them", then(bands(24, 10, -2), bands(10, 24, 2))},
        {"bands over one another",
         {{0, 10, kWidth, 14}, {0, 8, kWidth, 12}, {0, 12, kWidth, 16}, {0, 11, kWidth, 13}}},
        {"a box, then bands up past it", bands(24, 0, -2, {{2, 5, 6, 9}})},
        {"bands up, a box among them, bands on",
         then(bands(24, 12, -2, {}), bands(12, 0, -2, {{1, 14, 34, 20}}))},
        {"columns, then bands up",
         bands(24, 0, -2, {kClear, {39, 0, kWidth, 24}, {38, 0, 39, 24}})},
        {"bands up, then columns over some rows",
         then(bands(24, 0, -4), {{39, 3, kWidth, 21}, {38, 3, 39, 21}})},
        {"bands up after a clear over kept pixels, a narrow box first",
         then(bands(24, 0, -2), bands(24, 0, -2, {kClear, {3, 4, 5, 6}}))},
        {"bands up, a box larger than they are, bands on",
         then(bands(24, 20, -2), bands(20, 10, -2, {{0, 0, 39, 10}}))},
        {"bands up, columns queued over all rows and read, bands on",
         then(bands(24, 12, -2), bands(12, 4, -2, {{4, 0, 30, 24, true}, kRead}))},
        {"a box on the left, then bands up from its top", bands(10, 0, -2, {{0, 8, 30, 24}})},
        {"a box on the right, then bands up from its top", bands(10, 0, -2, {{10, 8, 40, 24}})},
        {"bands up, a narrow box among them, bands on",
         then(bands(24, 12, -2), bands(12, 0, -2, {{3, 14, 5, 20}}))},
        {"a clear, bands up with the drawing read between",
         then(bands(24, 0, -2), bands(16, 0, -2, then(bands(24, 16, -2, {kClear}), {kRead})))},
        {"a clear, bands from the middle up then down",
         then(then(bands(24, 0, -3), bands(12, 0, -2, {kClear})), bands(12, 24, 2))},
    };
    Surface surface;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PersistentDrawing fast(surface), plain(surface);
        uint32_t argb = 0xFF102030u;
        int rows = 0;
        for (const Fill& f : c.fills) {
            if (f.right == 0 && f.bottom == 0) {
                fast.clear();
                plain.clear();
                continue;
            }
            if (f.right == 0) {
                EXPECT_EQ(fast.image() == nullptr, plain.image() == nullptr);
                EXPECT_EQ(fast.opaqueArea(), plain.opaqueArea());
                continue;
            }
            argb = 0xFF000000u | ((argb * 2654435761u) & 0xFFFFFFu);
            const RECT r{f.left, f.top, f.right, f.bottom};
            if (f.queued) {
                for (PersistentDrawing* d : {&fast, &plain}) {
                    uint32_t* run = d->queueTouching(r, r.left, r.right);
                    ASSERT_NE(run, nullptr);
                    std::fill(run + r.left, run + r.right, argb);
                }
                continue;
            }
            fast.fill(r, argb);
            if (plain.fillsRowsAcross(r)) {
                ++rows;
                plain.fillRowsAcrossPlain(r, argb);
            } else {
                plain.fill(r, argb);
            }
        }
        EXPECT_GT(rows, 0) << "some fills were whole rows";
        EXPECT_EQ(fast.opaqueArea(), plain.opaqueArea());
        EXPECT_EQ(fast.alikeRows().top(), plain.alikeRows().top());
        EXPECT_EQ(fast.alikeRows().bottom(), plain.alikeRows().bottom());
        const Image* a = fast.image();
        const Image* b = plain.image();
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (!a) continue;
        ASSERT_EQ(a->width(), b->width());
        ASSERT_EQ(a->height(), b->height());
        for (int32_t y = 0; y < a->height(); ++y)
            for (int32_t x = 0; x < a->width(); ++x)
                ASSERT_EQ(argbText(a->pixel(x, y)), argbText(b->pixel(x, y))) << x << "," << y;
    }
}

// Two boxes of the same size on one control: one drawn through the short cut, one through the
// plain path, compared pixel for pixel (both undrawn counts as equal).
class PaintPathBoxes : public ::testing::Test {
  protected:
    BasicSite site;
    BareControl uc{site};
    void SetUp() override { uc.setExtent(400 * 15, 400 * 15); }

    PictureBox& box(const std::string& name, double wPx, double hPx, int16_t border) {
        PictureBox& b = uc.add<PictureBox>(name);
        b.setBorderStyle(border);
        // The pixel size becomes twips with the screen metrics in force now, so a test that
        // changes them must do it before calling this: 97 pixels are 1455 twips at 15 and 1164 at
        // 12.
        b.Move(0, 0, wPx * site.screenMetrics().twipsPerPixelX,
               hPx * site.screenMetrics().twipsPerPixelY);
        return b;
    }

    static void expectSamePixels(const PictureBox& a, const PictureBox& b,
                                 const std::string& what) {
        const Image* ia = a.persistentImage();
        const Image* ib = b.persistentImage();
        // A box that was never drawn in has no image, so one drawn and one undrawn box is already
        // a difference. The assertion leaves only this helper, and the calling test goes on to its
        // next sequence.
        ASSERT_EQ(ia == nullptr, ib == nullptr) << what;
        if (!ia) return;
        ASSERT_EQ(ia->width(), ib->width()) << what;
        ASSERT_EQ(ia->height(), ib->height()) << what;
        // The counter moves only for pixels that differ, so the first three are reported and a
        // wholly wrong box does not flood the output.
        int mismatches = 0;
        for (int32_t y = 0; y < ia->height(); ++y)
            for (int32_t x = 0; x < ia->width(); ++x)
                if (ia->pixel(x, y) != ib->pixel(x, y) && ++mismatches <= 3)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is "
                                  << argbText(ia->pixel(x, y)) << ", plainly "
                                  << argbText(ib->pixel(x, y));
        // Equal pixels do not show that both boxes know the same area to be opaque, so that is
        // compared separately.
        EXPECT_EQ(a.opaqueArea(), b.opaqueArea()) << what;
    }
};

constexpr PictureCase kBoxCases[] = {
    {"odd size, twips", 97, 13, 1, 15, 0, 0},
    {"gradient scale, fractional pixels", 97, 10, 1, 15, 512, 512},
    {"wide bar", 1904, 24, 1, 15, 512, 512},
    {"tall, no border", 23, 301, 0, 15, 512, 512},
    {"scale finer than pixels", 7, 5, 0, 15, 1000, 3},
    {"another screen", 61, 29, 1, 12, 512, 100},
    {"odd screen", 33, 17, 0, 13.333333f, 100, 7},
};

// Rectangles in fractions of the scale extents: inside, reversed, past every edge, empty.
constexpr Frac kRects[] = {
    {0, 0, 1, 1},         {0.1, 0.2, 0.6, 0.9}, {0.6, 0.9, 0.1, 0.2}, {-0.5, -0.5, 0.3, 0.3},
    {0.7, 0.7, 1.8, 2.5}, {1.5, 0, 2, 1},       {0.3, 0.3, 0.3, 0.8}, {0.25, 0.5, 0.75, 0.5},
    {0.01, 0, 0.02, 1},   {0.999, 0.999, 1, 1}, {-2, -2, -1, -1},     {0.333, 0.1, 0.667, 0.9},
};

TEST_F(PaintPathBoxes, LineBoxFillMatchesMappingEachCorner) {
    int n = 0;
    for (const PictureCase& c : kBoxCases) {
        site.screenMetrics().twipsPerPixelX = c.tpp;
        site.screenMetrics().twipsPerPixelY = c.tpp;
        std::vector<std::vector<Frac>> sequences;
        for (const Frac& r : kRects) sequences.push_back({r});
        sequences.push_back(bands(false, 256));
        sequences.push_back(bands(true, 256));
        sequences.push_back(std::vector<Frac>(std::begin(kRects), std::end(kRects)));
        for (const auto& seq : sequences) {
            const std::string tag = std::to_string(n++);
            PictureBox& fast = addPicture(uc, "f" + tag, c);
            PictureBox& plain = addPicture(uc, "p" + tag, c);
            const double sw = fast.ScaleWidth(), sh = fast.ScaleHeight();
            uint32_t colour = 0x102030;
            for (const Frac& f : seq) {
                colour = (colour * 2654435761u) & 0xFFFFFFu;
                const double x1 = f.x1 * sw, y1 = f.y1 * sh, x2 = f.x2 * sw, y2 = f.y2 * sh;
                const uint64_t fills = gdiCounters().fills;
                fast.Line(x1, y1, x2, y2, colour, PictureBox::LineMode::BoxFill);
                EXPECT_EQ(gdiCounters().fills, fills + 1) << "one fill issued per box";

                // The plain path: each corner through the scale as a Single, rounded to a pixel
                // edge, the corners ordered, the result clipped to the client area.
                const ScaleAxis &ax = plain.axisX(), &ay = plain.axisY();
                const int32_t px1 = plainPixelEdge(ax.positionToTwips(csng(x1)), c.tpp);
                const int32_t py1 = plainPixelEdge(ay.positionToTwips(csng(y1)), c.tpp);
                const int32_t px2 = plainPixelEdge(ax.positionToTwips(csng(x2)), c.tpp);
                const int32_t py2 = plainPixelEdge(ay.positionToTwips(csng(y2)), c.tpp);
                const RECT r{std::max(std::min(px1, px2), 0), std::max(std::min(py1, py2), 0),
                             std::min(std::max(px1, px2), plain.surfaceWidth()),
                             std::min(std::max(py1, py2), plain.surfaceHeight())};
                if (r.left < r.right && r.top < r.bottom) plain.fillSolid(r, colour);
            }
            expectSamePixels(fast, plain, std::string(c.what) + ", sequence " + tag);
        }
    }
}

TEST_F(PaintPathBoxes, FillRectClipsAsTheSurfaceDoes) {
    const RECT rects[] = {{0, 0, 97, 13},   {-5, -5, 3, 40}, {90, 2, 200, 11}, {10, 10, 5, 12},
                          {4, 7, 4, 9},     {96, 0, 97, 13}, {0, 12, 97, 13},  {-9, -9, -1, -1},
                          {30, -3, 31, 99}, {50, 6, 80, 7},  {0, 0, 1, 1},     {20, 0, 60, 13}};
    int n = 0;
    // Rendered before every fill, each finds the box drawn and takes the general way; left
    // waiting, bands continuing a row take FillRect's inline way into the box, which a render
    // now and then must stop.
    for (const int renderEvery : {1, 3, 0})
        for (int16_t border : {int16_t{0}, int16_t{1}}) {
            std::vector<std::vector<RECT>> sequences;
            for (const RECT& r : rects) sequences.push_back({r});
            sequences.push_back(std::vector<RECT>(std::begin(rects), std::end(rects)));
            std::vector<RECT> columns, rows, gapped, overlapping, shifting;
            for (int32_t x = 100; x > -4; x -= 3) columns.push_back({x - 3, 0, x, 13});
            for (int32_t y = 15; y > -2; y -= 1) rows.push_back({-1, y - 1, 98, y});
            for (int32_t x = 97; x > 0; x -= 4) gapped.push_back({x - 3, 0, x, 13});
            for (int32_t x = 97; x > 0; x -= 3) overlapping.push_back({x - 5, 1, x, 12});
            for (int32_t x = 97; x > 0; x -= 2) shifting.push_back({x - 2, x % 3, x, 13});
            for (const auto* s : {&columns, &rows, &gapped, &overlapping, &shifting})
                sequences.push_back(*s);
            for (const auto& seq : sequences) {
                const std::string tag = std::to_string(n++);
                PictureBox& fast = box("f" + tag, 97 + 2 * border, 13 + 2 * border, border);
                PictureBox& plain = box("p" + tag, 97 + 2 * border, 13 + 2 * border, border);
                const HDC dc = fast.hDC();
                COLORREF colour = 0x00ABCDEF;
                fast.markDrawn({});
                bool reached = false;  // some fill since the last render reached the box
                for (const RECT& r : seq) {
                    colour = (colour * 2654435761u) & 0xFFFFFFu;
                    const HBRUSH brush = CreateSolidBrush(colour);
                    const uint64_t fills = gdiCounters().fills;
                    if (renderEvery != 0 && (&r - seq.data()) % renderEvery == 0) {
                        fast.markDrawn({});  // as a render between two fills leaves it
                        reached = false;
                    }
                    EXPECT_NE(FillRect(dc, &r, brush), 0);
                    EXPECT_EQ(gdiCounters().fills, fills + 1);
                    reached |=
                        !isEmpty(clipToSurface(r, plain.surfaceWidth(), plain.surfaceHeight()));
                    EXPECT_EQ(fast.isDirty(), reached)
                        << "a fill reaching the box marks it for repaint";
                    DeleteObject(brush);
                    plain.DrawSurface::fillClipped(r, colour);  // size, clip, then fillSolid
                }
                expectSamePixels(fast, plain,
                                 "render every " + std::to_string(renderEvery) + ", border " +
                                     std::to_string(border) + ", sequence " + tag);
            }
        }
}

// The client size a fill clips to is kept between fills; a change of the screen's density alone
// (the box not moved) must still give the size a box placed afresh at that density has.
TEST_F(PaintPathBoxes, FillRectClipsToTheSizeAtTheScreenDensityNow) {
    const float densities[] = {12, 13.333333f, 7.5f, 20, 15};
    for (int16_t border : {int16_t{0}, int16_t{1}}) {
        const std::string b = "border " + std::to_string(border) + ", ";
        PictureBox& kept =
            box("k" + std::to_string(border), 97 + 2 * border, 13 + 2 * border, border);
        const RECT all{-3, -3, 400, 400};
        COLORREF colour = 0x00123456;
        auto fill = [&](PictureBox& p) {
            const HBRUSH brush = CreateSolidBrush(colour);
            FillRect(p.hDC(), &all, brush);
            DeleteObject(brush);
        };
        fill(kept);  // the size at 15 twips a pixel is now kept
        for (float tpp : densities) {
            site.screenMetrics().twipsPerPixelX = tpp;
            site.screenMetrics().twipsPerPixelY = tpp;
            const std::string what = b + std::to_string(tpp) + " twips a pixel";
            PictureBox& fresh = uc.add<PictureBox>("n" + what);
            fresh.setBorderStyle(border);
            fresh.Move(0, 0, kept.widthTwips(), kept.heightTwips());
            colour = (colour * 2654435761u) & 0xFFFFFFu;
            kept.Cls();
            fill(kept);
            fill(fresh);
            EXPECT_EQ(kept.surfaceWidth(), fresh.surfaceWidth()) << what;
            EXPECT_EQ(kept.surfaceHeight(), fresh.surfaceHeight()) << what;
            expectSamePixels(kept, fresh, what);
        }
        site.screenMetrics().twipsPerPixelX = 15;
        site.screenMetrics().twipsPerPixelY = 15;
    }
}

// Cls keeps the box's pixels for the repaint that follows. Whatever is drawn next, a box cleared
// that way must show what a box never drawn in shows after the same drawing.
TEST(PaintPathTest, DrawingAfterClsOnTheKeptPixelsMatchesAFreshBox) {
    using Draw = std::function<void(PictureBox&)>;
    auto fill = [](int32_t l, int32_t t, int32_t r, int32_t b, COLORREF c) {
        // Captured by value, as the returned function outlives these parameters.
        return [=](PictureBox& p) {
            const HBRUSH brush = CreateSolidBrush(c);
            const RECT rc{l, t, r, b};
            FillRect(p.hDC(), &rc, brush);
            DeleteObject(brush);
        };
    };
    auto columns = [](int32_t from, int32_t to, int32_t top, int32_t bottom) {
        return [=](PictureBox& p) {
            // Right to left, one pixel wide, each with its own colour: column 39 is RGB(195, 216,
            // 7).
            for (int32_t x = to - 1; x >= from; --x) {
                const HBRUSH brush = CreateSolidBrush(RGB(x * 5, 255 - x, 7));
                const RECT rc{x, top, x + 1, bottom};
                FillRect(p.hDC(), &rc, brush);
                DeleteObject(brush);
            }
        };
    };
    auto rows = [](int32_t from, int32_t to, int32_t left, int32_t right) {
        return [=](PictureBox& p) {
            // Two pixels high from the bottom up, so to - from has to be even: 0 to 20 starts at y
            // = 18, and an odd span would leave the top row out.
            for (int32_t y = to - 2; y >= from; y -= 2) {
                const HBRUSH brush = CreateSolidBrush(RGB(3, y * 9, 200));
                const RECT rc{left, y, right, y + 2};
                FillRect(p.hDC(), &rc, brush);
                DeleteObject(brush);
            }
        };
    };
    const struct {
        const char* what;
        std::vector<Draw> draw;
    } cases[] = {
        {"nothing", {}},
        {"column bands over everything", {columns(0, 40, 0, 20)}},
        {"row bands over everything", {rows(0, 20, 0, 40)}},
        {"column bands over part of the rows", {columns(0, 40, 5, 15)}},
        {"column bands over part of the width", {columns(10, 30, 0, 20)}},
        {"row bands over part of the width", {rows(0, 20, 0, 39)}},
        {"row bands over part of the rows", {rows(6, 14, 0, 40)}},
        {"one small fill", {fill(3, 4, 9, 7, 0x00FF00)}},
        {"a wide fill, then bands beside", {fill(0, 0, 40, 3, 0xFF), columns(0, 40, 10, 20)}},
        {"everything, then a part again", {fill(0, 0, 40, 20, 0xFF0000), fill(2, 2, 5, 5, 0xFF)}},
        {"a pixel line", {[](PictureBox& p) { p.Line(0, 0, 300, 150, kOleRed); }}},
        {"past the box", {fill(-5, -5, 60, 2, 0x00FFFF), columns(35, 45, 0, 30)}},
    };
    BasicSite site;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BareControl uc{site};
        uc.setExtent(100 * 15, 50 * 15);
        PictureBox& kept = uc.add<PictureBox>("Kept");
        PictureBox& fresh = uc.add<PictureBox>("Fresh");
        for (PictureBox* p : {&kept, &fresh}) {
            p->setBorderStyle(0);
            p->Move(0, 0, 40 * 15, 20 * 15);
        }
        // The kept box had a different picture everywhere, then Cls.
        fill(0, 0, 40, 20, 0x123456)(kept);
        fill(5, 5, 8, 8, 0x654321)(kept);
        // Without an image at this point Cls would have nothing to keep and the comparison would
        // prove little.
        ASSERT_NE(kept.persistentImage(), nullptr);
        kept.Cls();
        for (const Draw& d : c.draw) {
            d(kept);
            d(fresh);
        }
        const Image* a = kept.persistentImage();
        const Image* b = fresh.persistentImage();
        // Kept had an image before Cls; with nothing drawn after, it must agree with the untouched
        // box on whether there is one.
        ASSERT_EQ(a == nullptr, b == nullptr);
        EXPECT_EQ(kept.opaqueArea(), fresh.opaqueArea());
        if (a) {
            ASSERT_EQ(a->width(), b->width());
            ASSERT_EQ(a->height(), b->height());
            for (int32_t y = 0; y < a->height(); ++y)
                for (int32_t x = 0; x < a->width(); ++x)
                    ASSERT_EQ(argbText(a->pixel(x, y)), argbText(b->pixel(x, y))) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace host
