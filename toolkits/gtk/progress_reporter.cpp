/*
 * Moves the newest value reported by worker threads into a property of the bar, once per frame,
 * from a tick callback on the widget. Apart from core_, the members belong to the main thread.
 */
#include "toolkits/gtk/progress_reporter.hpp"

namespace ctlgtk {

ProgressReporter::ProgressReporter(CtlBar* bar, std::string property)
    : bar_(bar), property_(std::move(property)) {
    g_object_add_weak_pointer(G_OBJECT(bar_), reinterpret_cast<gpointer*>(&bar_));
    tick_ = gtk_widget_add_tick_callback(GTK_WIDGET(bar_), &ProgressReporter::tick, this, nullptr);
}

ProgressReporter::~ProgressReporter() {
    // A bar that went first took its tick callback with it, so nothing is left to remove.
    if (!bar_) return;
    gtk_widget_remove_tick_callback(GTK_WIDGET(bar_), tick_);
    g_object_remove_weak_pointer(G_OBJECT(bar_), reinterpret_cast<gpointer*>(&bar_));
}

gboolean ProgressReporter::tick(GtkWidget*, GdkFrameClock*, gpointer self) {
    static_cast<ProgressReporter*>(self)->frame();
    return G_SOURCE_CONTINUE;
}

void ProgressReporter::frame() {
    ++frames_;
    // A frame without a new value is counted but sets nothing.
    const std::optional<int32_t> v = core_.take();
    if (!v || !bar_) return;
    try {
        setControlProperty(bar_, property_, host::Variant(*v));
        ++sets_;
        if (onApplied) onApplied(*v);
    } catch (const host::RuntimeError& e) {
        fail(bar_, e);
    }
}

}  // namespace ctlgtk
