// Eight workers feed one bar through the reporter while the GUI thread runs its frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <vector>

#include "form/linked/classes.hpp"
#include "support/monotone_workers.hpp"
#include "toolkits/qt/ctl_widget.hpp"
#include "toolkits/qt/progress_reporter.hpp"

namespace {

TEST(QtProgressReporter, EightWorkersOneMonotoneBar) {
    constexpr int kThreads = 8, kEach = 100'000, kLast = kThreads * kEach;
    ctlqt::CtlWidget bar(form::standardClasses(), "OmbrebarLib.Ombre");
    bar.setControlProperty("Max", host::Variant(int32_t{kLast}));
    auto* progress = new ctlqt::ProgressReporter(&bar);  // owned by the bar
    std::vector<int> applied;
    QObject::connect(progress, &ctlqt::ProgressReporter::applied,
                     [&](int v) { applied.push_back(v); });

    testing_support::MonotoneWorkers workers(kThreads, kEach,
                                             [&](int32_t v) { progress->report(v); });
    while (!workers.done() || applied.empty() || applied.back() != kLast)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    workers.join();

    EXPECT_EQ(applied.back(), kLast);
    EXPECT_EQ(bar.controlProperty("Value").toLong(), kLast);
    for (size_t i = 1; i < applied.size(); ++i) ASSERT_LT(applied[i - 1], applied[i]) << i;
    EXPECT_EQ(progress->sets(), applied.size());
    EXPECT_LE(progress->sets(), progress->frames());
    // Far fewer sets than reports: the bar repaints at the frame rate, not the report rate.
    EXPECT_LT(applied.size(), static_cast<size_t>(kLast / 100));
}

}  // namespace
