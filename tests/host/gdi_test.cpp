/*
 * Drives brush and DC handles through FillRect into an in-memory pixel grid and reads back what
 * was painted. A fill goes from the handles to the grid's fillSolid, which checks the rectangle it
 * receives, counts the call and stores the colour for the tests to compare. The fixture supplies
 * one live surface, DC and brush per test; tests of stale handles make and release more of their
 * own. The gdiCounters values are not part of the fixture, so expectations are either relative to
 * a count taken first or follow a reset.
 */
#include "host/gdi.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr COLORREF kBlank = 0xFF000000;  // never a brush colour: brushes are 0x00BBGGRR

// A tiny pixel grid that also checks what the GDI layer promises a surface: rectangles arrive
// clipped and non-empty.
class GridSurface : public DrawSurface {
  public:
    // The product w * h is taken in int32_t before it is widened, so a grid must be small enough
    // for its pixel count to fit.
    GridSurface(int32_t w, int32_t h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h), kBlank) {}

    int32_t surfaceWidth() const override { return w_; }
    int32_t surfaceHeight() const override { return h_; }
    void fillSolid(const RECT& r, COLORREF color) override {
        ++calls;
        // Right and bottom are exclusive, so they may equal the width and height. EXPECT rather
        // than ASSERT lets the fill go on and the picture be compared as well.
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= w_ && r.bottom <= h_)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_TRUE(r.left < r.right && r.top < r.bottom);
        // Clamped again although the checks above have run: they only record a failure, and an
        // unclipped rectangle would otherwise write outside the vector.
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, h_); ++y)
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, w_); ++x) at(x, y) = color;
    }

    // Row-major and without a bounds check: on the 6 by 4 grid, (2, 3) is element 3 * 6 + 2 = 20.
    COLORREF& at(int32_t x, int32_t y) { return pixels_[static_cast<size_t>(y * w_ + x)]; }

    // One line a row: '.' blank, '#' the given colour, '?' anything else.
    std::string picture(COLORREF color) {
        std::string s;
        for (int32_t y = 0; y < h_; ++y) {
            for (int32_t x = 0; x < w_; ++x)
                s += at(x, y) == kBlank ? '.' : at(x, y) == color ? '#' : '?';
            s += '\n';
        }
        return s;
    }

    // Counts fillSolid calls, not pixels, so a test can tell a fill that was dropped from one that
    // was passed on, or one call from several.
    int calls = 0;

  private:
    int32_t w_, h_;
    std::vector<COLORREF> pixels_;
};

// A DC and a brush for one test, released however the test ends.
class GdiTest : public testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, but TearDown still runs, possibly
    // with a handle that is 0.
    void SetUp() override {
        dc = createDC(&surface);
        brush = CreateSolidBrush(kRed);
        ASSERT_NE(dc, 0u);
        ASSERT_NE(brush, 0u);
    }
    // Results are ignored because a test may already have deleted the brush and set it to 0, which
    // DeleteObject refuses harmlessly. The surface is a member, so it is still alive when its DC
    // is released.
    void TearDown() override {
        DeleteObject(brush);
        releaseDC(dc);
    }

    static constexpr COLORREF kRed = RGB(255, 0, 0);
    // The pictures in the tests are drawn for this size: four rows of six characters.
    GridSurface surface{6, 4};
    HDC dc = 0;
    HBRUSH brush = 0;
};

TEST_F(GdiTest, FillsLeftAndTopEdgesButNotRightAndBottomClippedToTheSurface) {
    const struct {
        RECT rect;
        const char* painted;
    } cases[] = {
        {{1, 1, 3, 3},
         "......\n"
         ".##...\n"
         ".##...\n"
         "......\n"},
        {{0, 0, 1, 1},
         "#.....\n"
         "......\n"
         "......\n"
         "......\n"},
        {{-5, -5, 2, 1},
         "##....\n"
         "......\n"
         "......\n"
         "......\n"},
        {{4, 2, 100, 100},
         "......\n"
         "......\n"
         "....##\n"
         "....##\n"},
        {{-1, -1, 7, 5},
         "######\n"
         "######\n"
         "######\n"
         "######\n"},
        {{2, 0, 3, 4},
         "..#...\n"
         "..#...\n"
         "..#...\n"
         "..#...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                        << "," << c.rect.bottom);
        // A fresh grid and DC for each case, so the picture and the call count owe nothing to the
        // case before. The fixture's brush serves them all, as a brush is not tied to a DC. For
        // {4, 2, 100, 100} the grid should receive {4, 2, 6, 4}, the last two columns of the last
        // two rows.
        GridSurface grid(6, 4);
        const HDC gridDC = createDC(&grid);
        EXPECT_NE(FillRect(gridDC, &c.rect, brush), 0);
        EXPECT_EQ(grid.picture(kRed), c.painted);
        EXPECT_EQ(grid.calls, 1);
        releaseDC(gridDC);
    }
}

TEST_F(GdiTest, EmptyOrOutsideRectanglesPaintNothing) {
    const RECT cases[] = {
        {3, 1, 3, 3},        // no width
        {1, 2, 4, 2},        // no height
        {4, 3, 2, 1},        // inverted
        {6, 0, 9, 4},        // right of the surface
        {0, 4, 6, 8},        // below it
        {-9, -9, 0, 0},      // above and left, touching the corner
        {-9, 1, -1, 3},      // left of it
        {100, 100, 50, 50},  // inverted and outside
    };
    for (const RECT& r : cases) {
        SCOPED_TRACE(testing::Message()
                     << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        // Having nothing to paint is still success: the result is nonzero, unlike that of a bad
        // handle or a null rectangle.
        EXPECT_NE(FillRect(dc, &r, brush), 0);
    }
    // Checked once after the loop: the count is zero only if no case reached fillSolid, not even
    // with an empty rectangle.
    EXPECT_EQ(surface.calls, 0);
    EXPECT_EQ(surface.picture(kRed), "......\n......\n......\n......\n");
}

TEST_F(GdiTest, InvalidOrStaleHandlesAreRefusedWithoutTouchingAnything) {
    const RECT all{0, 0, 6, 4};
    const HBRUSH deleted = CreateSolidBrush(RGB(0, 0, 255));
    ASSERT_NE(DeleteObject(deleted), 0);
    // Declared before the DC that points at it and kept in scope, so a fill wrongly let through
    // the released DC would show up in its call count.
    GridSurface other(2, 2);
    const HDC released = createDC(&other);
    releaseDC(released);

    // Reset after the setup, so the fill count read below belongs to the refused calls alone.
    resetGdiCounters();
    const struct {
        const char* what;
        // Both handle types are plain integers that convert to each other, so the compiler accepts
        // a brush as a DC and the mix-up has to be caught at run time.
        HDC dc;
        HBRUSH brush;
        const RECT* rect;
    } cases[] = {
        {"deleted brush", dc, deleted, &all},
        {"released DC", released, brush, &all},
        {"brush as DC", brush, brush, &all},
        {"DC as brush", dc, dc, &all},
        {"zero DC", 0, brush, &all},
        {"zero brush", dc, 0, &all},
        {"made-up DC", 0x4000FFFFu, brush, &all},          // a DC-kind handle of no slot
        {"made-up brush", dc, brush ^ 0x00010000u, &all},  // another generation
        {"no rectangle", dc, brush, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FillRect(c.dc, c.rect, c.brush), 0);
    }
    EXPECT_EQ(surface.calls, 0);
    EXPECT_EQ(other.calls, 0);
    EXPECT_EQ(gdiCounters().fills, 0u);

    EXPECT_EQ(DeleteObject(deleted), 0);  // twice
    EXPECT_EQ(DeleteObject(dc), 0);       // a DC is not a brush
    EXPECT_EQ(DeleteObject(0), 0);
    // releaseDC returns nothing, so the fill on the next line is the evidence that the brush
    // survived.
    releaseDC(brush);  // a brush is not a DC: the brush must stay usable
    EXPECT_NE(FillRect(dc, &all, brush), 0);
    EXPECT_EQ(surface.calls, 1);
}

TEST_F(GdiTest, AHandleStaysStaleWhenItsSlotIsReused) {
    const HBRUSH first = CreateSolidBrush(RGB(0, 255, 0));
    ASSERT_NE(DeleteObject(first), 0);
    const HBRUSH second = CreateSolidBrush(RGB(0, 0, 255));  // likely the same slot
    ASSERT_NE(second, first);
    // Taken once the second brush exists: if the stale handle below deleted that brush through a
    // shared slot, this count would drop by one.
    const uint32_t alive = gdiCounters().brushesAlive;

    EXPECT_EQ(DeleteObject(first), 0);
    EXPECT_EQ(gdiCounters().brushesAlive, alive);
    // Also covers the whole 1 by 1 surface used further down, so the refusal there can only come
    // from the stale DC and not from clipping.
    const RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(dc, &r, first), 0);
    EXPECT_NE(FillRect(dc, &r, second), 0);
    EXPECT_EQ(surface.at(0, 0), RGB(0, 0, 255));
    EXPECT_NE(DeleteObject(second), 0);

    GridSurface other(1, 1);
    const HDC oldDC = createDC(&other);
    releaseDC(oldDC);
    const HDC newDC = createDC(&other);
    EXPECT_NE(oldDC, newDC);
    EXPECT_EQ(FillRect(oldDC, &r, brush), 0);
    EXPECT_EQ(other.calls, 0);
    releaseDC(newDC);
}

// Freed slots are reused whatever order brushes are deleted in: every live brush keeps its own
// slot and colour, and no deleted handle comes back to life.
TEST_F(GdiTest, SlotsFreedInAnyOrderServeNewBrushesWithoutMixingThemUp) {
    const struct {
        const char* what;
        std::vector<int> deleteOrder;  // indices into the five brushes made first
    } cases[] = {
        {"last made first", {4, 3, 2, 1, 0}},
        {"first made first", {0, 1, 2, 3, 4}},
        {"interleaved", {1, 3, 0, 4, 2}},
        {"some", {2, 0}},
        {"none", {}},
    };
    const RECT px{0, 0, 1, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t alive0 = gdiCounters().brushesAlive;
        std::vector<std::pair<HBRUSH, COLORREF>> live, dead;
        // The first five brushes differ in red and the later seven in green, so no two share a
        // colour and a mixed-up slot shows in the pixel.
        for (COLORREF k = 1; k <= 5; ++k)
            live.push_back({CreateSolidBrush(RGB(k, 0, 0)), RGB(k, 0, 0)});
        // A copy that never shrinks, so the indices in deleteOrder stay valid while entries are
        // erased from live.
        std::vector<std::pair<HBRUSH, COLORREF>> first = live;
        for (int i : c.deleteOrder) {
            ASSERT_NE(DeleteObject(first[static_cast<size_t>(i)].first), 0);
            dead.push_back(first[static_cast<size_t>(i)]);
            live.erase(std::find(live.begin(), live.end(), first[static_cast<size_t>(i)]));
        }
        // Seven new brushes against at most five freed slots: the freed ones can run out and
        // further ones are needed. In the case "some", 5 - 2 + 7 leaves 10 alive.
        for (COLORREF k = 6; k <= 12; ++k)
            live.push_back({CreateSolidBrush(RGB(0, k, 0)), RGB(0, k, 0)});
        EXPECT_EQ(gdiCounters().brushesAlive, alive0 + live.size());
        for (const auto& [h, colour] : live) {
            EXPECT_EQ(
                std::count_if(live.begin(), live.end(), [&](auto& o) { return o.first == h; }), 1);
            ASSERT_NE(FillRect(dc, &px, h), 0);
            EXPECT_EQ(surface.at(0, 0), colour);
        }
        // Tried only after the new brushes exist, when an old handle could reach a reused slot.
        for (const auto& d : dead) {
            EXPECT_EQ(FillRect(dc, &px, d.first), 0);
            EXPECT_EQ(DeleteObject(d.first), 0);
        }
        for (const auto& l : live) EXPECT_NE(DeleteObject(l.first), 0);
        EXPECT_EQ(gdiCounters().brushesAlive, alive0);
    }
}

// The brush made first while no other lives is kept apart from the table of the rest: brushes
// made and deleted at once (as painters do per band) and long-lived ones, mixed, must each keep
// their own colour, and no handle may be given twice or come back once deleted.
TEST_F(GdiTest, BrushesKeptApartAndInTheTableStayDistinct) {
    const struct {
        const char* what;
        std::string ops;  // m: make one, d: delete the oldest live, n: delete the newest, b: a band
    } cases[] = {
        {"bands alone", "bbbbbbbb"},
        {"bands over a live brush", "mbbbbdbbb"},
        {"the brush kept apart outlives one in the table", "mmdbbnbb"},
        {"the one in the table outlives it", "mmnbbdbb"},
        {"many, deleted newest first", "mmmmmbnnnbnnb"},
        {"many, deleted oldest first", "mmmmmbdddbddb"},
        {"interleaved", "mbmbdmbnbmmdbdnb"},
    };
    ASSERT_NE(DeleteObject(brush), 0);  // the fixture's own would hold the slot kept apart
    // Keeps TearDown from passing the deleted handle to DeleteObject again.
    brush = 0;
    const RECT px{0, 0, 1, 1};
    COLORREF next = 0x010203;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t alive0 = gdiCounters().brushesAlive;
        std::vector<std::pair<HBRUSH, COLORREF>> live;
        std::vector<HBRUSH> given, dead;
        auto make = [&] {
            // Multiplying by an odd number modulo 2^24 never turns a nonzero value into zero, and
            // the mask keeps the top byte clear, so a colour cannot equal kBlank.
            next = (next * 2654435761u) & 0xFFFFFFu;
            const HBRUSH h = CreateSolidBrush(next);
            ASSERT_NE(h, 0u);
            // Compared with the handles given out earlier in this case, deleted ones included, not
            // just with those still live.
            EXPECT_EQ(std::count(given.begin(), given.end(), h), 0) << "a handle given twice";
            given.push_back(h);
            live.push_back({h, next});
        };
        auto kill = [&](size_t i) {
            // With nothing live, size() - 1 wraps to the largest size_t, and this check stops it
            // before the vector is indexed.
            ASSERT_LT(i, live.size());
            EXPECT_NE(DeleteObject(live[i].first), 0);
            dead.push_back(live[i].first);
            // Erasing keeps the order of creation, so index 0 stays the oldest brush and the last
            // index the newest.
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        };
        // For "mmdbbnbb": two brushes are made and the older is deleted, two bands run beside the
        // survivor, then it goes too and the last two bands start with none alive. The checks at
        // the end of the loop body follow each step.
        for (const char op : c.ops) {
            if (op == 'm') make();
            if (op == 'd') kill(0);
            if (op == 'n') kill(live.size() - 1);
            if (op == 'b') {
                make();
                ASSERT_NE(FillRect(dc, &px, live.back().first), 0);
                EXPECT_EQ(surface.at(0, 0), live.back().second);
                kill(live.size() - 1);
            }
            EXPECT_EQ(gdiCounters().brushesAlive, alive0 + live.size());
            for (const auto& [h, colour] : live) {
                ASSERT_NE(FillRect(dc, &px, h), 0);
                EXPECT_EQ(surface.at(0, 0), colour);
            }
            for (const HBRUSH d : dead) EXPECT_EQ(FillRect(dc, &px, d), 0);
            EXPECT_EQ(FillRect(dc, &px, 0), 0) << "no brush, whether or not a slot is free";
            EXPECT_EQ(DeleteObject(0), 0);
        }
        for (const HBRUSH d : dead) EXPECT_EQ(DeleteObject(d), 0);
        while (!live.empty()) kill(0);
        EXPECT_EQ(gdiCounters().brushesAlive, alive0);
    }
}

TEST_F(GdiTest, BrushesPaintTheirOwnColour) {
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT left{0, 0, 3, 4}, right{3, 0, 6, 4};
    EXPECT_NE(FillRect(dc, &left, brush), 0);
    EXPECT_NE(FillRect(dc, &right, blue), 0);
    // The two rectangles share x = 3. Column 2 is the last of the left one and column 3 the first
    // of the right one, so the shared edge belongs to the right alone.
    EXPECT_EQ(surface.at(2, 3), kRed);
    EXPECT_EQ(surface.at(3, 0), RGB(0, 0, 255));
    DeleteObject(blue);
}

TEST_F(GdiTest, CountersOfFillsAndBrushes) {
    const RECT r{0, 0, 2, 2};
    // Includes the fixture's brush, so the counts below are relative to it.
    const uint32_t before = gdiCounters().brushesAlive;
    resetGdiCounters();
    EXPECT_EQ(gdiCounters().fills, 0u);
    // A reset brings the peak down to the brushes alive now, not to zero.
    EXPECT_EQ(gdiCounters().peakBrushes, before);

    HBRUSH b[3];
    for (HBRUSH& h : b) h = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(gdiCounters().brushesAlive, before + 3);
    DeleteObject(b[0]);
    DeleteObject(b[1]);
    // Made with before + 1 alive, so it brings the count to before + 2 and leaves the peak of
    // before + 3 alone.
    const HBRUSH again = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(gdiCounters().brushesAlive, before + 2);
    EXPECT_EQ(gdiCounters().peakBrushes, before + 3);

    EXPECT_NE(FillRect(dc, &r, b[2]), 0);
    EXPECT_NE(FillRect(dc, &r, again), 0);
    const RECT outside{10, 10, 20, 20};
    EXPECT_NE(FillRect(dc, &outside, again), 0);  // issued, though nothing is painted
    EXPECT_EQ(FillRect(dc, &r, b[0]), 0);         // refused: not counted
    // Two fills that painted and one wholly outside the surface; the one with the deleted brush
    // adds nothing.
    EXPECT_EQ(gdiCounters().fills, 3u);

    DeleteObject(b[2]);
    DeleteObject(again);
    EXPECT_EQ(gdiCounters().brushesAlive, before);
    EXPECT_EQ(gdiCounters().peakBrushes, before + 3);  // until the next reset
    resetGdiCounters();
    EXPECT_EQ(gdiCounters().peakBrushes, before);
    EXPECT_EQ(gdiCounters().fills, 0u);
}

TEST(GdiDCTest, NoSurfaceNoDC) {
    EXPECT_EQ(createDC(nullptr), 0u);
}

}  // namespace
}  // namespace host
