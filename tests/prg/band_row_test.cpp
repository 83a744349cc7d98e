// The gradient's bands drawn as one row against the band loop that draws them one Line call at
// a time: the same pixels, area known opaque, fills issued, errors and painter state, for end
// colours rising, falling and flat, running values no Integer holds, every orientation and
// pictures of several sizes.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "host/controls/picture_box.hpp"
#include "host/error.hpp"
#include "host/gdi.hpp"
#include "host/scene_fixture.hpp"
#include "prg/band_row.hpp"
#include "prg/enums.hpp"

namespace prg {
namespace {

// Checks two shortcuts against their slow twins: the row of bands against the loop of Line calls,
// and the runs of channel values against repeated addition. Colour pairs become a start and a step
// per channel in stateFor, and two pictures of the same size are then drawn from copies of that
// state. Channels are int32_t rather than bytes so that the table can hold values below 0 and past
// 32767. A row may decline, and the band loop then takes over from the untouched state.
struct Channels {
    int32_t r, g, b;
};
struct Colours {
    const char* what;
    Channels begin, end;
};
// The order matters: the declining test picks entries 5 to 8 by index, so a new pair belongs at
// the end. In entry 5 red rises by 2767 / 255, about 10.85 a step, which reaches 32767 at step 255
// and passes it at step 256.
constexpr Colours kColours[] = {
    {"black to white", {0, 0, 0}, {255, 255, 255}},
    {"white to black", {255, 255, 255}, {0, 0, 0}},
    {"mixed", {10, 200, 30}, {250, 5, 30}},
    {"one step", {0, 0, 0}, {1, 0, 255}},
    {"flat", {77, 77, 77}, {77, 77, 77}},
    {"past an Integer", {30000, 0, 0}, {32767, 0, 0}},
    {"far past an Integer", {0, 0, 0}, {0, 20000000, 0}},
    {"falling from past an Integer", {40000, 0, 0}, {0, 0, 0}},
    {"from below 0", {0, -300, 0}, {255, 255, 255}},
};

struct Picture {
    double wPx, hPx;
};
constexpr Picture kPictures[] = {{265, 36}, {1904, 24}, {97, 10}, {23, 301}};

// Starts each channel at its begin colour with a step of 1/255 of the way to the end colour. Green
// from 200 to 5 steps by -195 / 255, about -0.765.
State stateFor(const Colours& c, int16_t orientation) {
    State s;
    s.iGradOrientation = orientation;
    s.CurRed = static_cast<float>(c.begin.r);
    s.CurGreen = static_cast<float>(c.begin.g);
    s.CurBlue = static_cast<float>(c.begin.b);
    auto step = [](int32_t from, int32_t to) {
        // The division is done in double and rounded to Single once; the colour pairs in
        // ChannelStepsTest form their steps the same way.
        return static_cast<float>(static_cast<double>(to - from) / 255);
    };
    s.StepRed = step(c.begin.r, c.end.r);
    s.StepGreen = step(c.begin.g, c.end.g);
    s.StepBlue = step(c.begin.b, c.end.b);
    return s;
}

void expectSameState(const State& a, const State& b, const std::string& what) {
    // Comparing bit patterns shows a difference in the last place of a running sum, which a
    // comparison with tolerance would let through, and tells 0 from -0.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    EXPECT_EQ(bits(a.CurRed), bits(b.CurRed)) << what;
    EXPECT_EQ(bits(a.CurGreen), bits(b.CurGreen)) << what;
    EXPECT_EQ(bits(a.CurBlue), bits(b.CurBlue)) << what;
    EXPECT_EQ(a.BandColor, b.BandColor) << what;
    EXPECT_EQ(a.BandNo, b.BandNo) << what;
    EXPECT_EQ(a.BandX, b.BandX) << what;
    EXPECT_EQ(a.BandY, b.BandY) << what;
}

class BandRowTest : public ::testing::Test {
  protected:
    host::BasicSite site;
    host::testing::BareControl uc{site};
    // 2000 by 400 pixels at 15 twips each, larger than any entry in kPictures.
    void SetUp() override { uc.setExtent(2000 * 15, 400 * 15); }

    // The size is given in twips before the scale changes to 512 units each way. At 265 pixels
    // wide a unit is about half a pixel, at 1904 about 3.7, so bands both share pixels and span
    // several.
    host::PictureBox& picture(const std::string& name, const Picture& p) {
        host::PictureBox& b = uc.add<host::PictureBox>(name);
        b.Move(0, 0, p.wPx * 15, p.hPx * 15);
        b.setScaleWidth(512);
        b.setScaleHeight(512);
        return b;
    }
};

TEST_F(BandRowTest, DrawsAndLeavesTheStateAsTheBandLoopDoes) {
    int n = 0;
    for (const Picture& p : kPictures) {
        for (const Colours& c : kColours) {
            for (const int o : {int{GradHorizontal}, int{Gradvertical}, 2}) {
                const auto orientation = static_cast<int16_t>(o);
                const std::string what = std::to_string(p.wPx) + "x" + std::to_string(p.hPx) +
                                         ", " + c.what + ", orientation " +
                                         std::to_string(orientation);
                host::PictureBox& fast = picture("f" + std::to_string(n), p);
                host::PictureBox& plain = picture("p" + std::to_string(n++), p);
                const float across = 512;  // the picture's scale across the bands
                State fs = stateFor(c, orientation), ps = fs;

                // The fill counter keeps running across cases, so each drawing is measured as a
                // difference.
                const uint64_t before = host::gdiCounters().fills;
                host::ResumeNext fastRun;
                // Falling back on the same state and picture works only because a declined row has
                // changed neither. If it had, the fallback would start from the wrong place and
                // differ from the plain run.
                if (!drawBandRow(fs, fast, across)) drawBandsOneByOne(fs, fast, across, fastRun);
                const uint64_t fastFills = host::gdiCounters().fills - before;
                host::ResumeNext plainRun;
                drawBandsOneByOne(ps, plain, across, plainRun);
                const uint64_t plainFills = host::gdiCounters().fills - before - fastFills;

                EXPECT_EQ(fastFills, plainFills) << what;
                // Both must have failed or both succeeded before the numbers are compared, as
                // lastError is null after a run without errors.
                ASSERT_EQ(fastRun.lastError() == nullptr, plainRun.lastError() == nullptr) << what;
                if (plainRun.lastError()) {
                    EXPECT_EQ(fastRun.lastError()->number(), plainRun.lastError()->number())
                        << what;
                }
                expectSameState(fs, ps, what);
                EXPECT_EQ(fast.opaqueArea(), plain.opaqueArea()) << what;
                const host::Image* fi = fast.persistentImage();
                const host::Image* pi = plain.persistentImage();
                ASSERT_EQ(fi == nullptr, pi == nullptr) << what;
                if (!fi) continue;
                // Stops the test on a size mismatch, since the loops below read both images using
                // the bounds of the first.
                ASSERT_TRUE(fi->width() == pi->width() && fi->height() == pi->height()) << what;
                int mismatches = 0;
                for (int32_t y = 0; y < fi->height(); ++y)
                    for (int32_t x = 0; x < fi->width(); ++x)
                        if (fi->pixel(x, y) != pi->pixel(x, y) && ++mismatches <= 3)
                            ADD_FAILURE() << what << ": pixel " << x << "," << y;
            }
        }
    }
}

// Where a band would raise an error the row is declined before anything is drawn or changed.
TEST_F(BandRowTest, DeclinesWithNothingDoneWhereABandWouldFail) {
    const Colours* failing[] = {&kColours[5], &kColours[6], &kColours[7], &kColours[8]};
    for (const Colours* c : failing) {
        host::PictureBox& pic = picture(std::string("d") + c->what, kPictures[0]);
        State s = stateFor(*c, GradHorizontal);
        // Copied before the call, to show that declining leaves the running colours and band
        // position as they were, which the fallback in the test above relies on.
        const State before = s;
        const uint64_t fills = host::gdiCounters().fills;
        EXPECT_FALSE(drawBandRow(s, pic, 512)) << c->what;
        EXPECT_EQ(host::gdiCounters().fills, fills) << c->what;
        EXPECT_EQ(pic.persistentImage(), nullptr) << c->what;
        expectSameState(s, before, c->what);
    }
}

// The runs of one increment against one addition a step, bit for bit: every channel a colour
// pair can give, then starts and steps that reach the edges of the runs (rounding ties, a change
// of exponent on the way up and down, values near 0 and past an Integer, steps too small to
// move the value), then Singles drawn at random.
TEST(ChannelStepsTest, GiveWhatOneAdditionAStepGives) {
    std::vector<float> fast(513), plain(513);
    // Bit patterns also let a NaN match the same NaN, which == never does; the edge case with a
    // NaN step needs this.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    int failures = 0;
    auto check = [&](float start, float step, size_t n, const std::string& what) {
        const std::span<float> f = std::span(fast).first(n), p = std::span(plain).first(n);
        channelSteps(start, step, f);
        channelStepsOneByOne(start, step, p);
        for (size_t k = 0; k < n; ++k)
            if (bits(f[k]) != bits(p[k])) {
                // Failures are counted over all checks and only the first five are printed. A
                // check ends at its first wrong step, because later values build on it.
                if (++failures <= 5)
                    ADD_FAILURE() << what << " from " << start << " by " << step << ": step " << k
                                  << " is " << f[k] << ", one by one " << p[k];
                return;
            }
    };
    for (int from = 0; from <= 255; ++from)
        for (int to = 0; to <= 255; ++to)
            check(static_cast<float>(from),
                  static_cast<float>(static_cast<double>(to - from) / 255), 513, "colour pair");

    // The spacing of Singles from 1 up to 2. Adding 1.5 of it to 1 lands halfway between two
    // Singles and rounds to the even one, 1 + 2 ulp, so each addition there moves two spacings
    // instead of one and a half.
    const float one = 1.f, ulp = std::ldexp(1.f, -23);
    // Some entries leave the finite range on the way: 3e38 rising by 1e37 becomes infinite at the
    // fifth addition.
    const struct {
        const char* what;
        float start, step;
    } edges[] = {
        {"ties rounding up from an even Single", one, 1.5f * ulp},
        {"ties alternating from an odd Single", one + ulp, 1.5f * ulp},
        {"ties alternating down", 2 - ulp, -1.5f * ulp},
        {"ties at half a spacing", one + ulp, 0.5f * ulp},
        {"just off a tie", one + ulp, 1.5f * ulp * (1 + ulp)},
        {"down across many exponents", 40000, -0.37f},
        {"up across many exponents", 0, 0.0123f},
        {"down onto an exponent's lowest Single", 2 + 6 * ulp, -2.6f * ulp},
        {"down past a power of two", 8.5f, -0.25f},
        {"too small to move", 300, 1e-6f},
        {"too small to move down", 300, -1e-6f},
        {"flat", 77, 0},
        {"from 0 flat", 0, 0},
        {"from 0 falling", 0, -0.5f},
        {"tiny start", 1e-38f, 1e-39f},
        {"tiny step", 0, 1e-40f},
        {"huge", 1e37f, 3e36f},
        {"near the largest Single", 3e38f, 1e37f},
        {"past an Integer", 30000, 2.8f},
        {"infinite step", 5, std::numeric_limits<float>::infinity()},
        {"no step at all", 5, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& e : edges)
        for (const size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{513}})
            check(e.start, e.step, n, e.what);

    // A fixed seed gives the same cases each time, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 20000; ++i) {
        // Masking off the top bit makes the start non-negative, but infinities and NaNs can still
        // be drawn.
        const float start = std::bit_cast<float>(next() & 0x7FFFFFFFu);
        const float scale = std::ldexp(1.f, static_cast<int>(next() % 40) - 30);
        // A fraction from -1 to 1, times a power of two from 2^-30 to 2^9, times the start or 1 if
        // that is larger. For a start of 100, a scale of 2^-10 and a draw of 1500 the step is 0.5
        // * 100 / 1024, about 0.049. A start that is not finite is left out of the product, so the
        // step stays finite there.
        const float step = (static_cast<float>(next() % 2001) - 1000) * scale / 1000 *
                           (std::isfinite(start) ? std::max(start, 1.f) : 1.f);
        check(start, step, 513, "at random");
    }
}

}  // namespace
}  // namespace prg
