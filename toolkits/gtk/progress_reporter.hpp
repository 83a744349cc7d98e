#pragma once
// Progress from worker threads into a bar. Any thread may call report() as often as it likes:
// it never blocks and takes no lock. On each frame of the bar's frame clock the main thread
// sets the newest value reported, so a bar repaints at most at the screen's rate however fast
// the work reports.
//
//     ctlgtk::ProgressReporter progress(CTL_BAR(bar));  // main thread
//     std::thread worker([&] { for (int i = 0; i <= 100; ++i) progress.report(i); });

#include <cstdint>
#include <functional>
#include <string>

#include "form/progress_report.hpp"
#include "toolkits/gtk/ctl_bar.hpp"

namespace ctlgtk {

class ProgressReporter {
  public:
    // Sets `property` (Value by default) of the bar's control while the bar is shown; made and
    // destroyed on the main thread, and outlived by neither the bar nor the workers' use.
    explicit ProgressReporter(CtlBar* bar, std::string property = "Value");
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    // Any thread.
    void report(int32_t value) noexcept { core_.report(value); }

    // Frames elapsed and values set so far (main thread).
    uint64_t frames() const { return frames_; }
    uint64_t sets() const { return sets_; }
    // Called on the main thread with each value set; a failing set is reported through the
    // bar's "control-error" instead.
    std::function<void(int32_t)> onApplied;

  private:
    static gboolean tick(GtkWidget*, GdkFrameClock*, gpointer self);
    void frame();

    form::ProgressReport core_;
    CtlBar* bar_;  // weak: cleared if the bar goes first
    std::string property_;
    guint tick_ = 0;
    uint64_t frames_ = 0, sets_ = 0;
};

}  // namespace ctlgtk
