/*
 * Moves the newest reported number into the control once per timer tick. Workers write to core_,
 * and frame, on the GUI thread, takes what is there and sets the property.
 */
#include "toolkits/qt/progress_reporter.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "host/error.hpp"
#include "toolkits/qt/ctl_widget.hpp"

namespace ctlqt {

ProgressReporter::ProgressReporter(CtlWidget* target, QString property)
    : QObject(target), target_(target), property_(std::move(property)) {
    const QScreen* s =
        target && target->screen() ? target->screen() : QGuiApplication::primaryScreen();
    // Without a usable refresh rate 60 Hz is assumed: 1000 / 60 rounds to 17 ms, and 144 Hz gives
    // 7 ms.
    const double hz = s && s->refreshRate() >= 1 ? s->refreshRate() : 60.0;
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(static_cast<int>(std::lround(1000.0 / hz)));
    connect(&timer_, &QTimer::timeout, this, &ProgressReporter::frame);
    timer_.start();
}

void ProgressReporter::frame() {
    ++frames_;
    const std::optional<int32_t> v = core_.take();
    // Nothing new was reported, or the widget is gone and the QPointer reads null.
    if (!v || !target_) return;
    try {
        target_->setControlProperty(property_.toStdString(), host::Variant(*v));
        // Reached only when the set did not raise, so failures are not counted.
        ++sets_;
        Q_EMIT applied(*v);
    } catch (const host::RuntimeError& e) {
        Q_EMIT failed(e.number(), QString::fromStdString(e.description()));
    }
}

}  // namespace ctlqt
