// Line's box fill through the kept transform against the plain corner-by-corner mapping, on
// scales of every kind (twips, user scales, negative and offset ones, odd screens) and on box
// sequences that reuse coordinates the way painters do.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "box_fractions.hpp"
#include "host/controls/box_transform.hpp"
#include "host/error.hpp"

namespace host {
namespace {

using testing::bands;
using testing::Frac;

struct AxisCase {
    bool user;
    double origin, extent, clientTwips;
};
struct ScaleCase {
    const char* what;
    AxisCase x, y;
    double tppX, tppY;
    int32_t width, height;
};
constexpr ScaleCase kScales[] = {
    {"twips", {false, 0, 0, 1455}, {false, 0, 0, 195}, 15, 15, 97, 13},
    {"gradient scale", {true, 0, 512, 3915}, {true, 0, 512, 480}, 15, 15, 261, 32},
    {"wide bar", {true, 0, 512, 28500}, {true, 0, 512, 300}, 15, 15, 1900, 20},
    {"negative extents", {true, 0, -512, 3915}, {true, 0, -100, 480}, 15, 15, 261, 32},
    {"offset origin", {true, -37.5, 100, 1000}, {true, 12.25, 7, 700}, 12, 12, 83, 58},
    {"offset and negative", {true, 200, -3, 1500}, {true, -1, -1000, 450}, 15, 15, 100, 30},
    {"odd screen",
     {true, 0, 100, 440},
     {true, 0, 7, 226.66666},
     13.333333015441895,
     13.333333015441895,
     33,
     17},
    {"unequal screen axes", {true, 3, 11, 990}, {false, 0, 0, 300}, 9, 20, 110, 15},
    {"one twip a pixel", {true, 0, 1e-3, 50}, {true, 0, 1e6, 40}, 1, 1, 50, 40},
    {"empty client", {true, 0, 512, 0}, {true, 0, 512, 0}, 15, 15, 0, 0},
};

// Boxes as fractions of each axis's extent, plus some raw values.
constexpr Frac kBoxes[] = {
    {0, 0, 1, 1},           {0.1, 0.2, 0.6, 0.9},      {0.6, 0.9, 0.1, 0.2},
    {-0.5, -0.5, 0.3, 0.3}, {0.7, 0.7, 1.8, 2.5},      {1.5, 0, 2, 1},
    {0.3, 0.3, 0.3, 0.8},   {0.25, 0.5, 0.75, 0.5},    {0.01, 0, 0.02, 1},
    {0.999, 0.999, 1, 1},   {-2, -2, -1, -1},          {0.333, 0.1, 0.667, 0.9},
    {-0.0, -0.0, 0, 0},     {1e-30, -1e-30, 0.5, 0.5}, {0.1, 0.1, 0.1, 0.1},
    {1e6, -1e6, 1e7, 1e8},
};

double extentOf(const AxisCase& a) {
    return a.user ? a.extent : (a.clientTwips > 0 ? a.clientTwips : 1);
}

class BoxTransformTest : public ::testing::Test {
  protected:
    // Maps every box of `boxes` through one transform (so what it remembers carries from box
    // to box) and through the plain mapping, and compares the two.
    static void expectSameBoxes(const ScaleCase& c, const std::vector<Frac>& boxes,
                                const std::string& what) {
        const ScaleAxis ax(c.x.user, c.x.origin, c.x.extent, c.x.clientTwips);
        const ScaleAxis ay(c.y.user, c.y.origin, c.y.extent, c.y.clientTwips);
        BoxTransform fast(ax, ay, c.tppX, c.tppY, c.width, c.height);
        const double ox = c.x.user ? c.x.origin : 0, oy = c.y.user ? c.y.origin : 0;
        const double ex = extentOf(c.x), ey = extentOf(c.y);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Frac& f = boxes[i];
            const double x1 = ox + f.x1 * ex, y1 = oy + f.y1 * ey;
            const double x2 = ox + f.x2 * ex, y2 = oy + f.y2 * ey;
            const RECT plain =
                boxPixelsPlain(ax, ay, c.tppX, c.tppY, c.width, c.height, x1, y1, x2, y2);
            RECT got{-7, -7, -7, -7};
            ASSERT_TRUE(fast.map(x1, y1, x2, y2, got)) << what << ", box " << i;
            EXPECT_TRUE(got.left == plain.left && got.top == plain.top &&
                        got.right == plain.right && got.bottom == plain.bottom)
                << what << ", box " << i << " (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
                << "): " << got.left << "," << got.top << "," << got.right << "," << got.bottom
                << ", plainly " << plain.left << "," << plain.top << "," << plain.right << ","
                << plain.bottom;
        }
    }
};

TEST_F(BoxTransformTest, MapsAsEachCornerThroughTheAxesDoes) {
    for (const ScaleCase& c : kScales) {
        for (size_t i = 0; i < std::size(kBoxes); ++i)
            expectSameBoxes(c, {kBoxes[i]}, std::string(c.what) + ", alone");
        expectSameBoxes(c, std::vector<Frac>(std::begin(kBoxes), std::end(kBoxes)),
                        std::string(c.what) + ", in a row");
        expectSameBoxes(c, bands(false, 256), std::string(c.what) + ", column bands");
        expectSameBoxes(c, bands(true, 256), std::string(c.what) + ", row bands");
        // Coordinates coming back after others pushed them out of what is remembered.
        std::vector<Frac> revisits;
        for (int k = 0; k < 40; ++k)
            revisits.push_back({k % 3 * 0.3, k % 5 * 0.2, k % 7 * 0.15, k % 2 * 0.9});
        expectSameBoxes(c, revisits, std::string(c.what) + ", revisits");
    }
}

// Coordinates no Single holds are left to the plain mapping, which refuses the finite ones.
TEST_F(BoxTransformTest, LeavesWhatNoSingleHoldsToThePlainMapping) {
    const ScaleCase& c = kScales[1];
    const ScaleAxis ax(c.x.user, c.x.origin, c.x.extent, c.x.clientTwips);
    const ScaleAxis ay(c.y.user, c.y.origin, c.y.extent, c.y.clientTwips);
    BoxTransform fast(ax, ay, c.tppX, c.tppY, c.width, c.height);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Odd {
        double v;
        bool overflows;
    };
    const Odd odd[] = {{3.5e38, true}, {-1e300, true}, {inf, false}, {-inf, false}, {nan, false}};
    for (const Odd& o : odd) {
        for (int corner = 0; corner < 4; ++corner) {
            double v[4] = {10, 20, 30, 40};
            v[corner] = o.v;
            RECT r{1, 2, 3, 4};
            EXPECT_FALSE(fast.map(v[0], v[1], v[2], v[3], r)) << o.v << " at " << corner;
            EXPECT_EQ(r.left + r.top + r.right + r.bottom, 10) << "left untouched";
            try {
                boxPixelsPlain(ax, ay, c.tppX, c.tppY, c.width, c.height, v[0], v[1], v[2], v[3]);
                EXPECT_FALSE(o.overflows) << o.v;
            } catch (const RuntimeError& e) {
                EXPECT_TRUE(o.overflows) << o.v;
                EXPECT_EQ(e.number(), err::Overflow);
            }
        }
    }
    // The largest Single is still mapped.
    RECT r;
    EXPECT_TRUE(fast.map(0, 0, 3.4028234663852886e38, 1, r));
}

// Many coordinates at once against one at a time, on every scale: halves of a pixel, negatives,
// values around the clamp, huge ones, infinities and NaN, in runs of odd and even length so
// that every coordinate meets both the paired and the single step.
TEST_F(BoxTransformTest, EdgesAtOnceAreEachEdgeAlone) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> units = {0,     0.5f,  -0.5f,  1,     -1,     7.5f, -7.5f, 1e-30f,
                                -0.0f, 256,   511.5f, 512,   1024,   1e6f, -1e6f, 3e8f,
                                1e9f,  -1e9f, 1e15f,  3e38f, -3e38f, inf,  -inf,  nan};
    for (int k = 0; k <= 600; ++k) units.push_back(2.0f * k / 3 - 100);
    for (const ScaleCase& c : kScales) {
        const ScaleAxis ax(c.x.user, c.x.origin, c.x.extent, c.x.clientTwips);
        const ScaleAxis ay(c.y.user, c.y.origin, c.y.extent, c.y.clientTwips);
        const BoxTransform map(ax, ay, c.tppX, c.tppY, c.width, c.height);
        for (const size_t skip : {size_t{0}, size_t{1}}) {
            const size_t n = units.size() - skip;
            std::vector<int32_t> xs(n, -7), ys(n, -7);
            map.edgesX(units.data() + skip, n, xs.data());
            map.edgesY(units.data() + skip, n, ys.data());
            for (size_t k = 0; k < n; ++k) {
                const float u = units[k + skip];
                EXPECT_EQ(xs[k], map.edgeX(u)) << c.what << ", x of " << u;
                EXPECT_EQ(ys[k], map.edgeY(u)) << c.what << ", y of " << u;
            }
        }
    }
}

}  // namespace
}  // namespace host
