// Sizes, shifts and arrays that would need gigabytes are refused before anything is allocated,
// and the control keeps what it had, so what is saved of it loads again.

#include <climits>
#include <functional>

#include "ombre_fixture.hpp"
#include "support/memory_cap.hpp"

namespace ombre::testing {
namespace {

// One refused call: act runs on a bar placed at 3000 x 600 twips, error is the number it must fail
// with.
struct BudgetCase {
    const char* name;
    std::function<void(Ombre&)> act;
    int error;
    std::function<bool(const Ombre&)> kept;  // the state before the refused call
};

// The upper bound follows from the lower bound and the item count: 1,000,000,000 with three items
// ends at 1,000,000,002.
host::ArrayRef arrayOf(int32_t lowerBound, std::vector<int32_t> items) {
    auto a = std::make_shared<host::LongArray>();
    a->dimensioned = true;
    a->lowerBound = lowerBound;
    a->items = std::move(items);
    return a;
}

// A negative shift enlarges the surface: -100000 makes it 3000 + 200000 = 203000 twips wide, about
// 13533 pixels. That is below 16384, yet the call must still be refused.
std::vector<BudgetCase> budgetCases() {
    return {
        {"size of a million twips a side", [](Ombre& b) { b.setExtent(1e6, 1e6); },
         host::err::OutOfMemory,
         [](const Ombre& b) { return b.widthTwips() == 3000 && b.heightTwips() == 600; }},
        {"size just beyond 16384 pixels wide", [](Ombre& b) { b.setExtent(16385 * 15, 600); },
         host::err::OutOfMemory, [](const Ombre& b) { return b.widthTwips() == 3000; }},
        {"negative shift of 100000 twips", [](Ombre& b) { b.let_Shift(-100000); },
         host::err::OutOfMemory, [](const Ombre& b) { return b.get_Shift() == 0; }},
        {"negative shift near the Long limit", [](Ombre& b) { b.let_Shift(-16775680); },
         host::err::OutOfMemory, [](const Ombre& b) { return b.get_Shift() == 0; }},
        {"colours with a lower bound of a billion",
         [](Ombre& b) {
             host::ArrayRef a = arrayOf(1'000'000'000, {1, 2, 3});
             b.MultiGradient(a);
         },
         host::err::SubscriptOutOfRange, [](const Ombre&) { return true; }},
        {"empty colours with the lowest lower bound",
         [](Ombre& b) {
             // With no items, lower bound + count - 1 would fall below what an int32_t can hold.
             host::ArrayRef a = arrayOf(INT32_MIN, {});
             b.MultiGradient(a);
         },
         host::err::SubscriptOutOfRange, [](const Ombre&) { return true; }},
    };
}

// Serves both TEST_P and TEST_F; only the parameterized test may call GetParam.
class MemoryBudget : public OmbreTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(MemoryBudget, IsRefusedBeforeAllocatingAndKeepsTheState) {
    // Sets the size that the kept checks compare with, outside the memory cap.
    place(3000, 600);
    const BudgetCase& c = GetParam();
    const int outcome = test_support::underMemoryCap([&] {
        const int number = errorNumberOf([&] { c.act(bar); });
        // Folds two results into one number: error 7 with the state intact gives 7, with a changed
        // state 1007.
        return c.kept(bar) ? number : 1000 + number;
    });
    EXPECT_EQ(outcome, c.error) << "(-1: out of memory, 1000 + n: error n but the state changed)";
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryBudget, ::testing::ValuesIn(budgetCases()),
                         [](const auto& info) {
                             // GoogleTest accepts no spaces in test names, so only letters and
                             // digits stay; case names must still differ after that.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The largest size within the budget is kept and painted.
TEST_F(MemoryBudget, ASizeWithinTheBudgetIsPainted) {
    place(3000, 600);
    // 245760 twips is exactly 16384 pixels, one fewer than the refused width, and 600 twips is 40
    // pixels high.
    bar.setExtent(16384 * 15, 600);
    EXPECT_EQ(gradient().width(), 16384);
}

}  // namespace
}  // namespace ombre::testing
