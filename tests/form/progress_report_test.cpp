// Progress reported from many threads reaches the owning thread as the newest value, in order.
#include <gtest/gtest.h>

#include <vector>

#include "form/progress_report.hpp"
#include "support/monotone_workers.hpp"

namespace {

TEST(ProgressReport, TakesTheNewestValueOnce) {
    form::ProgressReport r;
    EXPECT_FALSE(r.take());
    r.report(3);
    r.report(-7);  // replaces what was not yet taken; negative values survive the packing
    EXPECT_EQ(r.take(), -7);
    EXPECT_FALSE(r.take());
    r.report(0);
    EXPECT_EQ(r.take(), 0);
}

TEST(ProgressReport, ManyThreadsMonotoneReportsStayMonotone) {
    form::ProgressReport r;
    constexpr int kThreads = 8, kEach = 100'000;
    testing_support::MonotoneWorkers workers(kThreads, kEach, [&](int32_t v) { r.report(v); });
    std::vector<int32_t> seen;
    while (!workers.done())
        if (auto v = r.take()) seen.push_back(*v);
    workers.join();
    if (auto v = r.take()) seen.push_back(*v);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kThreads * kEach);
    for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]) << "at " << i;
}

}  // namespace
