// The stepped band loop against the plain one: every fill's rectangle and colour, in order,
// the band and colour each leaves behind, and the error each raises.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/error.hpp"
#include "host/gdi.hpp"
#include "ombre/bands.hpp"

namespace ombre::bands {
namespace {

using host::COLORREF;
using host::RECT;

struct Fill {
    RECT rect;
    COLORREF color;
};

// Records each rectangle as FillRect hands it over, before any clipping.
class RecordingSurface : public host::DrawSurface {
  public:
    std::vector<Fill> fills;
    int32_t surfaceWidth() const override { return 1 << 30; }
    int32_t surfaceHeight() const override { return 1 << 30; }
    void fillSolid(const RECT&, COLORREF) override {}
    void fillClipped(const RECT& rect, COLORREF color) override { fills.push_back({rect, color}); }
};

struct Outcome {
    std::vector<Fill> fills;
    RECT band;
    std::vector<Channels> left;  // each run's colour after its last band
    int32_t error = 0;
    uint32_t brushesAlive = 0;
};

using Loop = void (*)(const BandRun&, RECT&, Channels&);

// Runs one after another, the band carried on from each to the next, as the many-colour painter
// lays its segments.
Outcome paintWith(Loop loop, std::vector<BandRun> runs, RECT band) {
    RecordingSurface surface;
    const host::HDC dc = host::createDC(&surface);
    Outcome o;
    try {
        for (BandRun& run : runs) {
            run.dc = dc;
            Channels cur = run.start;
            loop(run, band, cur);
            o.left.push_back(cur);
        }
    } catch (const host::RuntimeError& e) {
        o.error = e.number();
    }
    host::releaseDC(dc);
    o.fills = std::move(surface.fills);
    o.band = band;
    o.brushesAlive = host::gdiCounters().brushesAlive;
    return o;
}

std::string text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}
bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void expectSame(const Outcome& fast, const Outcome& plain, const std::string& what) {
    ASSERT_EQ(fast.error, plain.error) << what;
    ASSERT_EQ(fast.fills.size(), plain.fills.size()) << what;
    for (size_t k = 0; k < plain.fills.size(); ++k) {
        const Fill &f = fast.fills[k], &p = plain.fills[k];
        ASSERT_TRUE(same(f.rect, p.rect))
            << what << " fill " << k << ": " << text(f.rect) << " instead of " << text(p.rect);
        ASSERT_EQ(f.color, p.color) << what << " fill " << k;
    }
    ASSERT_TRUE(same(fast.band, plain.band)) << what << ": band left at " << text(fast.band);
    ASSERT_EQ(fast.left.size(), plain.left.size()) << what;
    for (size_t k = 0; k < plain.left.size(); ++k) {
        const Channels &f = fast.left[k], &p = plain.left[k];
        ASSERT_TRUE(f.red == p.red && f.green == p.green && f.blue == p.blue)
            << what << ": colour left by run " << k;
    }
    ASSERT_EQ(fast.brushesAlive, plain.brushesAlive) << what;
}

struct Lcg {
    uint32_t seed;
    int16_t next(int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(n));
    }
};

struct Colours {
    Channels from, to;
};
Channels deltaOf(const Colours& c) {
    return {static_cast<int16_t>(c.to.red - c.from.red),
            static_cast<int16_t>(c.to.green - c.from.green),
            static_cast<int16_t>(c.to.blue - c.from.blue)};
}

// Both ways round, extremes, equal ends, one apart, and a few at random.
std::vector<Colours> colourTable() {
    std::vector<Colours> t = {{{0, 0, 0}, {255, 255, 255}},   {{255, 255, 255}, {0, 0, 0}},
                              {{0, 128, 255}, {255, 127, 0}}, {{77, 77, 77}, {77, 77, 77}},
                              {{1, 2, 3}, {254, 253, 252}},   {{128, 0, 255}, {127, 1, 254}},
                              {{255, 0, 0}, {0, 0, 255}}};
    Lcg lcg{2027};
    for (int k = 0; k < 3; ++k) {
        const Channels a{lcg.next(256), lcg.next(256), lcg.next(256)};
        const Channels b{lcg.next(256), lcg.next(256), lcg.next(256)};
        t.push_back({a, b});
        t.push_back({b, a});
    }
    return t;
}

struct Direction {
    const char* name;
    int32_t RECT::*nearEdge;
    int32_t RECT::*farEdge;
    RECT bandFor(int32_t n) const {
        return nearEdge == &RECT::left ? RECT{0, 0, n, 25} : RECT{0, 0, 40, n};
    }
};
const Direction kDirections[] = {{"right to left", &RECT::left, &RECT::right},
                                 {"bottom up", &RECT::top, &RECT::bottom}};

TEST(BandLoopTest, SteppedLoopFillsAsThePlainOneForEverySizeAndColourPair) {
    const std::vector<Colours> colours = colourTable();
    std::vector<int32_t> sizes;
    for (int32_t n = 1; n <= 2000; ++n) sizes.push_back(n);
    // Far beyond any screen, up to the largest size the stepped loop takes.
    for (int32_t n : {65535, 65536, 1000003, (1 << 29) - 1}) sizes.push_back(n);
    for (const Direction& dir : kDirections)
        for (int32_t n : sizes)
            for (const Colours& c : colours) {
                const int32_t step = n / 255 == 0 ? 1 : n / 255;
                const BandRun run{0, dir.nearEdge, dir.farEdge, n, step, c.from, deltaOf(c)};
                const std::string what = std::string(dir.name) + " n=" + std::to_string(n) +
                                         " from " + std::to_string(c.from.red) + "," +
                                         std::to_string(c.from.green) + "," +
                                         std::to_string(c.from.blue);
                ASSERT_TRUE(steppedAgrees(run)) << what;
                expectSame(paintWith(paintStepped, {run}, dir.bandFor(n)),
                           paintWith(paintPlain, {run}, dir.bandFor(n)), what);
            }
}

// Steps the two-colour painter never takes: the many-colour one divides its step among the
// segments, and a step may be as long as the run.
TEST(BandLoopTest, SteppedLoopFillsAsThePlainOneForOddSteps) {
    const std::vector<Colours> colours = colourTable();
    const struct {
        int32_t n, step;
    } cases[] = {{1, 1},
                 {2, 2},
                 {7, 2},
                 {1000, 3},
                 {1000, 7},
                 {1000, 999},
                 {1000, 1000},
                 {999, 4},
                 {640, 5},
                 {5000, 1},
                 {123457, 97},
                 {536870911, 2097152},
                 {536870911, 536870911}};
    for (const Direction& dir : kDirections)
        for (const auto& tc : cases)
            for (const Colours& c : colours) {
                const BandRun run{0, dir.nearEdge, dir.farEdge, tc.n, tc.step, c.from, deltaOf(c)};
                const std::string what = std::string(dir.name) + " n=" + std::to_string(tc.n) +
                                         " step=" + std::to_string(tc.step);
                ASSERT_TRUE(steppedAgrees(run)) << what;
                expectSame(paintWith(paintStepped, {run}, dir.bandFor(tc.n)),
                           paintWith(paintPlain, {run}, dir.bandFor(tc.n)), what);
            }
}

// Colour lists laid as the many-colour painter lays them: one run per pair of neighbouring
// stops, the band carried on from segment to segment.
TEST(BandLoopTest, SegmentsOfAColourListFillAsThePlainLoopDoes) {
    const std::vector<Colours> colours = colourTable();
    for (const Direction& dir : kDirections)
        for (int32_t extent : {1, 2, 10, 209, 254, 255, 256, 281, 600, 1920, 2000})
            for (int32_t count : {1, 2, 3, 5, 7, 16, 255, 300}) {
                int32_t step = static_cast<int32_t>(std::nearbyint(extent / 255.0 / count));
                if (step == 0) step = 1;
                const int32_t seg = extent / count;
                if (seg == 0) continue;  // fails in the first segment; covered below
                std::vector<BandRun> runs;
                Channels from = colours[0].from;
                for (int32_t k = 0; k < count; ++k) {
                    const Channels to = colours[static_cast<size_t>(k) % colours.size()].to;
                    runs.push_back(
                        {0, dir.nearEdge, dir.farEdge, seg, step, from, deltaOf({from, to})});
                    from = to;
                }
                const std::string what = std::string(dir.name) +
                                         " extent=" + std::to_string(extent) +
                                         " count=" + std::to_string(count);
                expectSame(paintWith(paintBands, runs, dir.bandFor(extent)),
                           paintWith(paintPlain, runs, dir.bandFor(extent)), what);
                for (const BandRun& run : runs) ASSERT_TRUE(steppedAgrees(run)) << what;
            }
}

// Where the stepped loop does not apply, the choice falls to the plain loop: no pixels, a
// failure after the first band, a step that runs away from the start edge until a channel
// overflows, a channel pushed past the 16-bit range or outside 0..255, a step longer than the
// run, or a size too large for the stepped loop's lanes.
TEST(BandLoopTest, RunsTheSteppedLoopCannotTakeFailAsThePlainOneDoes) {
    const struct {
        const char* name;
        int32_t n, step;
        Channels start, delta;
        bool stepped;
        int32_t error;
    } cases[] = {
        {"no pixels", 0, 1, {0, 0, 0}, {255, 255, 255}, false, host::err::Overflow},
        {"negative size", -1, 1, {0, 0, 0}, {255, 255, 255}, false, 0},
        {"backward step", 3, -1, {0, 0, 0}, {255, 0, 0}, false, host::err::Overflow},
        {"past 32767", 10, 1, {32767, 0, 0}, {1, 0, 0}, false, host::err::Overflow},
        {"below -32768", 10, 1, {0, -32768, 0}, {0, -1, 0}, false, host::err::Overflow},
        {"16-bit ends", 1000, 3, {32767, -32768, 0}, {-32768, 32767, 255}, false, 0},
        {"16-bit ends reversed", 997, 1, {-1, -1, 255}, {-32767, 32767, -255}, false, 0},
        {"an end past 255", 300, 1, {255, 0, 0}, {1, 0, 0}, false, 0},
        {"an end below 0", 300, 1, {0, 0, 0}, {0, 0, -1}, false, 0},
        {"step past the size", 2, 3, {0, 0, 0}, {255, 255, 255}, false, 0},
        {"one pixel, long step", 1, 1000000, {10, 20, 30}, {200, 100, 0}, false, 0},
        {"step one past the size", 1000, 1001, {0, 128, 255}, {255, -1, -255}, false, 0},
        {"2^29 pixels", 1 << 29, 1 << 21, {0, 128, 255}, {255, -1, -255}, false, 0},
        {"2^30 pixels", 1 << 30, 1 << 22, {1, 2, 3}, {253, 251, 249}, false, 0},
        {"largest size", 2147483647, 8421504, {255, 255, 255}, {-255, -255, -255}, false, 0},
        {"largest size, one band", 2147483647, 2147483647, {0, 0, 0}, {1, 1, 1}, false, 0},
    };
    for (const Direction& dir : kDirections)
        for (const auto& tc : cases) {
            const BandRun run{0, dir.nearEdge, dir.farEdge, tc.n, tc.step, tc.start, tc.delta};
            const std::string what = std::string(dir.name) + " " + tc.name;
            EXPECT_EQ(steppedAgrees(run), tc.stepped) << what;
            const Outcome plain = paintWith(paintPlain, {run}, dir.bandFor(tc.n));
            EXPECT_EQ(plain.error, tc.error) << what;
            expectSame(paintWith(paintBands, {run}, dir.bandFor(tc.n)), plain, what);
        }
    // Bands laid the other way round are left to the plain loop too.
    const BandRun reversed{0, &RECT::right, &RECT::left, 300, 1, {0, 0, 0}, {255, 128, 1}};
    EXPECT_FALSE(steppedAgrees(reversed));
    expectSame(paintWith(paintBands, {reversed}, RECT{0, 0, 300, 25}),
               paintWith(paintPlain, {reversed}, RECT{0, 0, 300, 25}), "left to right");
}

}  // namespace
}  // namespace ombre::bands
