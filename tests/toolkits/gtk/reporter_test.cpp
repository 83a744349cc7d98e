// Eight workers feed one bar through the reporter while the main loop runs the frames.
#include <gtest/gtest.h>

#include <vector>

#include "form/linked/classes.hpp"
#include "support/monotone_workers.hpp"
#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/gtk_harness.hpp"
#include "toolkits/gtk/progress_reporter.hpp"

namespace {

TEST(GtkProgressReporter, EightWorkersOneMonotoneBar) {
    constexpr int kThreads = 8, kEach = 100'000, kLast = kThreads * kEach;
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "OmbrebarLib.Ombre");
    CtlBar* bar = CTL_BAR(w);
    ctlgtk::setControlProperty(bar, "Max", host::Variant(int32_t{kLast}));
    GtkWindow* win = gtktest::showIn(w);
    ctlgtk::ProgressReporter progress(bar);
    std::vector<int32_t> applied;
    progress.onApplied = [&](int32_t v) { applied.push_back(v); };

    testing_support::MonotoneWorkers workers(kThreads, kEach,
                                             [&](int32_t v) { progress.report(v); });
    EXPECT_TRUE(gtktest::runUntil(
        [&] { return workers.done() && !applied.empty() && applied.back() == kLast; }, 60));
    workers.join();

    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), kLast);
    EXPECT_EQ(ctlgtk::controlProperty(bar, "Value").toLong(), kLast);
    for (size_t i = 1; i < applied.size(); ++i) ASSERT_LT(applied[i - 1], applied[i]) << i;
    EXPECT_EQ(progress.sets(), applied.size());
    EXPECT_LE(progress.sets(), progress.frames());
    // Far fewer sets than reports: the bar repaints at the frame rate, not the report rate.
    EXPECT_LT(applied.size(), static_cast<size_t>(kLast / 100));
    gtk_window_destroy(win);
}

}  // namespace
