#pragma once
// Progress from worker threads into a hosted control. Any thread may call report() as often as
// it likes: it never blocks and takes no lock. Once a frame the GUI thread sets the newest value
// reported, so a bar repaints at most at the screen's rate however fast the work reports.
//
//     ctlqt::ProgressReporter progress(bar);            // GUI thread; bar is a CtlWidget
//     std::thread worker([&] { for (int i = 0; i <= 100; ++i) progress.report(i); });

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "form/progress_report.hpp"

namespace ctlqt {

class CtlWidget;

class ProgressReporter : public QObject {
    Q_OBJECT
  public:
    // Sets `property` (Value by default) of the widget's control; lives on the GUI thread.
    explicit ProgressReporter(CtlWidget* target, QString property = QStringLiteral("Value"));

    // Any thread.
    void report(int32_t value) noexcept { core_.report(value); }

    // Frames elapsed and values set so far (GUI thread).
    uint64_t frames() const { return frames_; }
    uint64_t sets() const { return sets_; }

  Q_SIGNALS:
    // A value was set (GUI thread); a failing set gives the control's error instead.
    void applied(int value);
    void failed(int number, const QString& description);

  private:
    void frame();

    form::ProgressReport core_;
    QPointer<CtlWidget> target_;
    QString property_;
    QTimer timer_;
    uint64_t frames_ = 0, sets_ = 0;
};

}  // namespace ctlqt
