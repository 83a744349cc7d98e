#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "host/variant.hpp"
#include "prg/whole_units.hpp"
#include "support/checks.hpp"

namespace prg {
namespace {

using test_support::errorNumberOf;

// The whole number, or the error number when it is refused (6 is never a result below).
struct Outcome {
    int32_t value = 0;
    int error = 0;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome outcomeOf(F&& f) {
    Outcome o;
    o.error = errorNumberOf([&] { o.value = f(); });
    return o;
}

void expectSameAsClng(float v) {
    const Outcome fast = outcomeOf([&] { return wholeUnits(v); });
    const Outcome plain = outcomeOf([&] { return host::clng(v); });
    EXPECT_EQ(fast, plain) << "bits " << std::bit_cast<uint32_t>(v) << " value " << v << ": "
                           << fast.value << "/" << fast.error << " against " << plain.value << "/"
                           << plain.error;
}

TEST(WholeUnits, GivesWhatClngGivesForEverySingle) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f,
                           -0.0f,
                           0.5f,
                           1.5f,
                           2.5f,
                           -0.5f,
                           -1.5f,
                           -2.5f,
                           0.49999997f,
                           -0.49999997f,
                           255.5f,
                           256.5f,
                           511.49997f,
                           511.5f,
                           1e-45f,
                           -1e-45f,
                           8388607.5f,
                           -8388607.5f,
                           8388608.0f,
                           16777216.0f,
                           2147483392.0f,
                           -2147483392.0f,
                           2147483520.0f,   // where the fast form stops: CLng gives it
                           -2147483520.0f,  //
                           2147483648.0f,   // 2^31: past the range
                           -2147483648.0f,  // -2^31: the smallest Long
                           -2147483904.0f,  // the next Single down: past the range
                           kMax,
                           -kMax,
                           kInf,
                           -kInf,
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN()};
    for (const float v : cases) expectSameAsClng(v);
    // Every quarter over a bar's units and beyond, then a spread over all bit patterns.
    for (int q = -8192; q <= 8192; ++q) expectSameAsClng(static_cast<float>(q) / 4);
    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 65521)
        expectSameAsClng(std::bit_cast<float>(static_cast<uint32_t>(bits)));
}

}  // namespace
}  // namespace prg
