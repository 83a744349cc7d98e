// Progress reported from many threads reaches the owning thread as the newest value, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "form/progress_report.hpp"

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
    // The workers report one increasing sequence between them.
    std::mutex order;
    int next = 0;
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                std::lock_guard<std::mutex> lock(order);
                r.report(++next);
            }
            done.fetch_add(1);
        });
    std::vector<int32_t> seen;
    while (done.load() < kThreads)
        if (auto v = r.take()) seen.push_back(*v);
    for (auto& w : workers) w.join();
    if (auto v = r.take()) seen.push_back(*v);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kThreads * kEach);
    for (size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]) << "at " << i;
}

}  // namespace
