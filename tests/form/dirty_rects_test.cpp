#include "form/dirty_rects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace form {
namespace {

using Rects = std::vector<host::PixelRect>;

Rects sorted(Rects r) {
    std::sort(r.begin(), r.end(), [](const host::PixelRect& a, const host::PixelRect& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    });
    return r;
}

// A grid of `n` x `n` squares of `side` pixels, `gap` apart.
Rects grid(int n, int side, int gap) {
    Rects r;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            r.push_back({x * (side + gap), y * (side + gap), x * (side + gap) + side,
                         y * (side + gap) + side});
    return r;
}

// Rectangles scattered by a fixed sequence, of sizes from a few pixels to a large part.
Rects scattered(int count, uint32_t seed) {
    Rects r;
    uint32_t s = seed;
    const auto next = [&](int32_t below) {
        s = s * 1664525u + 1013904223u;
        return static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(below));
    };
    for (int i = 0; i < count; ++i) {
        const int32_t x = next(2000), y = next(1000);
        r.push_back({x, y, x + 1 + next(i % 7 == 0 ? 300 : 40), y + 1 + next(30)});
    }
    return r;
}

struct MergeCase {
    const char* what;
    Rects in;
    size_t out;  // how many rectangles are left, or kAny
};
constexpr size_t kAny = SIZE_MAX;

// The sweep merges into exactly the rectangles the plain merge gives; what is left covers every
// rectangle added, and no two left are near each other.
TEST(DirtyRectsTest, SweepMergesAsThePlainMerge) {
    const int32_t n = DirtyRects::kNear;
    const std::vector<MergeCase> cases = {
        {"none", {}, 0},
        {"empty ones", {{5, 5, 5, 9}, {0, 0, 0, 0}}, 0},
        {"one", {{10, 20, 30, 40}}, 1},
        {"a thousand far apart stay apart", grid(32, 20, n), 32 * 32},
        {"nearly touching merge", grid(10, 20, n - 1), 1},
        {"overlapping", {{0, 0, 50, 50}, {40, 40, 90, 90}, {200, 0, 210, 10}}, 2},
        {"a chain", {{0, 0, 10, 10}, {12, 0, 22, 10}, {24, 0, 34, 10}, {36, 0, 46, 10}}, 1},
        // The first two make a rectangle reaching the third, near neither of them alone.
        {"a merge reaching a third", {{0, 0, 10, 100}, {5, 90, 100, 100}, {50, 0, 60, 20}}, 1},
        {"the third added first", {{50, 0, 60, 20}, {0, 0, 10, 100}, {5, 90, 100, 100}}, 1},
        {"scattered", scattered(400, 7), kAny},
        {"scattered, others", scattered(150, 99), kAny},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rects fast = c.in, plain = c.in;
        mergeNearFast(fast);
        mergeNearPlain(plain);
        EXPECT_EQ(sorted(fast), sorted(plain));
        if (c.out != kAny) {
            EXPECT_EQ(fast.size(), c.out);
        }
        for (size_t i = 0; i < fast.size(); ++i)
            for (size_t j = i + 1; j < fast.size(); ++j)
                EXPECT_FALSE(nearEachOther(fast[i], fast[j])) << i << " and " << j;
        for (const host::PixelRect& r : c.in) {
            if (r.empty()) continue;
            EXPECT_TRUE(std::any_of(fast.begin(), fast.end(),
                                    [&](const host::PixelRect& f) { return f.intersect(r) == r; }));
        }
    }
}

// Many changes far apart are kept apart however many there are, so a change of every bar on a
// large form does not redraw the whole form.
TEST(DirtyRectsTest, KeepsManyChangesApart) {
    DirtyRects d;
    for (const host::PixelRect& r : grid(40, 30, 10)) d.add(r);
    d.settle();
    d.clipTo({0, 0, 800, 800});
    EXPECT_EQ(d.rects().size(), 20u * 20u) << "those inside the bounds";
    EXPECT_EQ(d.bounds(), (host::PixelRect{0, 0, 790, 790}));
    d.clear();
    EXPECT_TRUE(d.empty());
}

}  // namespace
}  // namespace form
