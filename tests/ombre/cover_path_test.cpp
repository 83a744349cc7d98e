// The cover's numeric move against the plain Variant steps it stands for.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "host/site.hpp"
#include "ombre/cover.hpp"
#include "ombre/ombre.hpp"

namespace ombre {
namespace {

// Holds one bar already laid out at 3135 by 375 twips. The big test keeps two of them, sends the
// same prepared start through the plain steps on one and the numeric move on the other, then
// compares state and cover position. The site is declared before the bar because the bar is built
// from it, and the values go in before setExtent, which runs the first layout.
struct Placed {
    host::BasicSite site;
    Ombre bar{site};
    Placed() {
        State& s = bar.mutableState();
        s.Min = 0, s.Max = 100, s.Value = 50;
        s.Orientation = host::Variant(int16_t{1});
        bar.setExtent(3135, 375);
    }
};

struct Start {
    int32_t previous;
    bool forced;
    host::Variant orientation;
};

// Sets the fields and the cover position that the tests check afterwards, so a bar can be reused
// without carrying over results from the last case.
void prepare(Ombre& bar, const Start& start) {
    State& s = bar.mutableState();
    s.PreviousValue = start.previous;
    s.CoverForced = start.forced;
    s.Orientation = start.orientation;
    s.Percent = -7;  // so that recording a percentage shows
    bar.Picture3->Move(13, 9);
}

TEST(CoverPathTest, NumericMoveMatchesThePlainSteps) {
    const struct {
        // Reversed and one-wide ranges are included, and INT_MIN..INT_MAX, whose width of
        // 4294967295 does not fit in an int32_t. No range is empty, since the numeric move must
        // accept each case here.
        int32_t min, max;
    } ranges[] = {{0, 100},
                  {0, 200},
                  {-50, 50},
                  {100, 0},
                  {3, 4},
                  {INT_MIN, INT_MAX},
                  {INT_MAX - 1, INT_MAX},
                  {INT_MAX, INT_MIN}};
    // 29, 57 and 58 catch a different order of arithmetic: as doubles, 0.29 * 100 is
    // 28.999999999999996, not 29. Of 200, 29 and 57 give the halves 14.5 and 28.5.
    const int32_t values[] = {-1, 0, 1, 29, 57, 58, 99, 100, 101, 4, INT_MIN, INT_MAX};
    const int32_t previous[] = {0, 29, 50, INT_MIN};
    // Text that is no number, an empty Variant and 1e12, too large for an int32_t, must still be
    // accepted by the numeric move.
    const host::Variant orientations[] = {
        host::Variant(int32_t{0}), host::Variant(int32_t{1}), host::Variant(int16_t{1}),
        host::Variant(int32_t{2}), host::Variant(),           host::Variant("1"),
        host::Variant("across"),   host::Variant(1e12),       host::Variant(0.5)};
    Placed plain, numeric;
    for (const auto& r : ranges)
        for (int32_t value : values)
            for (int32_t prev : previous)
                for (bool forced : {false, true})
                    for (const host::Variant& o : orientations) {
                        SCOPED_TRACE(::testing::Message()
                                     << value << " of " << r.min << ".." << r.max << " after "
                                     << prev << (forced ? ", forced, " : ", ") << o.describe());
                        const Start start{prev, forced, o};
                        prepare(plain.bar, start);
                        prepare(numeric.bar, start);
                        positionCoverPlain(plain.bar.mutableState(), *plain.bar.Picture3, value,
                                           r.min, r.max);
                        ASSERT_TRUE(positionCoverNumeric(numeric.bar.mutableState(),
                                                         *numeric.bar.Picture3, value, r.min,
                                                         r.max));
                        const State &p = plain.bar.state(), &n = numeric.bar.state();
                        EXPECT_EQ(n.Percent, p.Percent);
                        EXPECT_EQ(n.CoverForced, p.CoverForced);
                        EXPECT_EQ(n.PreviousValue, p.PreviousValue);
                        const host::Control &pc = *plain.bar.Picture3, &nc = *numeric.bar.Picture3;
                        EXPECT_EQ(nc.Left(), pc.Left());
                        // EXPECT_EQ takes 0 and -0 as equal, so the sign is compared apart. A zero
                        // divided by the negative width of a reversed range gives -0.
                        EXPECT_EQ(std::signbit(nc.Left()), std::signbit(pc.Left()));
                        EXPECT_EQ(nc.Top(), pc.Top());
                        EXPECT_EQ(std::signbit(nc.Top()), std::signbit(pc.Top()));
                    }
}

// An empty range leaves both percentages empty, which only the plain steps know about: the
// numeric move declines and touches nothing.
TEST(CoverPathTest, NumericMoveDeclinesAnEmptyRange) {
    Placed numeric;
    for (int32_t bound : {0, 100, INT_MIN})
        for (bool forced : {false, true}) {
            // The previous value 50 differs from each bound, so the move is not declined for want
            // of a change.
            prepare(numeric.bar, {50, forced, host::Variant(int32_t{1})});
            EXPECT_FALSE(positionCoverNumeric(numeric.bar.mutableState(), *numeric.bar.Picture3,
                                              bound, bound, bound));
            EXPECT_EQ(numeric.bar.state().Percent, -7);
            EXPECT_EQ(numeric.bar.state().CoverForced, forced);
            EXPECT_EQ(numeric.bar.Picture3->Left(), 13);
            EXPECT_EQ(numeric.bar.Picture3->Top(), 9);
        }
}

}  // namespace
}  // namespace ombre
