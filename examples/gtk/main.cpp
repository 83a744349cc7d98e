// Both bars in a window built from window.ui; a worker thread reports its progress to them
// through ProgressReporter, and a toggle switches GTK to its dark theme while it runs (the
// bars' system colours follow the theme).
//
//   gtk_example [--exit-after SECONDS] [--screenshot FILE.png]

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/progress_reporter.hpp"
#include "toolkits/gtk/texture.hpp"
#include "window_ui.hpp"

namespace {

void quit(gpointer done) {
    *static_cast<bool*>(done) = true;
    g_main_context_wakeup(nullptr);
}

struct Screenshot {
    GtkWidget* window;
    const char* file;
    bool* done;
    int frames = 0;
};

// A few frames in, the bars have shown some progress: the window goes to the file.
gboolean takeScreenshot(GtkWidget*, GdkFrameClock*, gpointer p) {
    auto* s = static_cast<Screenshot*>(p);
    if (++s->frames < 30) return G_SOURCE_CONTINUE;
    GdkTexture* t = ctlgtk::renderedTexture(s->window);
    if (!t || !gdk_texture_save_to_png(t, s->file))
        g_printerr("gtk_example: cannot write %s\n", s->file);
    if (t) g_object_unref(t);
    quit(s->done);
    return G_SOURCE_REMOVE;
}

gboolean timeUp(gpointer done) {
    quit(done);
    return G_SOURCE_REMOVE;
}

void darkToggled(GtkToggleButton* button, gpointer) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 gtk_toggle_button_get_active(button), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    g_set_prgname("gtk_example");
    gtk_init();
    ctlgtk::registerTypes();  // before the builder meets OmbreBar and PrgBar
    GtkBuilder* builder = gtk_builder_new_from_string(kWindowUi, -1);
    GtkWindow* window = GTK_WINDOW(gtk_builder_get_object(builder, "window"));
    auto* ombre = CTL_BAR(gtk_builder_get_object(builder, "ombre"));
    auto* prg = CTL_BAR(gtk_builder_get_object(builder, "prg"));
    g_signal_connect(gtk_builder_get_object(builder, "dark"), "toggled", G_CALLBACK(darkToggled),
                     nullptr);

    bool done = false;
    g_signal_connect_swapped(window, "destroy", G_CALLBACK(quit), &done);
    Screenshot shot{GTK_WIDGET(window), nullptr, &done};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-after") == 0)
            g_timeout_add_seconds(static_cast<guint>(std::atoi(argv[i + 1])), timeUp, &done);
        if (std::strcmp(argv[i], "--screenshot") == 0) shot.file = argv[i + 1];
    }
    if (shot.file) gtk_widget_add_tick_callback(GTK_WIDGET(window), takeScreenshot, &shot, nullptr);

    {
        ctlgtk::ProgressReporter ombreProgress(ombre), prgProgress(prg);
        // The work: a step every 40 ms, round and round until the window closes.
        std::atomic<bool> running{true};
        std::thread worker([&] {
            for (int step = 0; running.load(); ++step) {
                ombreProgress.report(step % 101);
                prgProgress.report((step * 2) % 101);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        });
        gtk_window_present(window);
        while (!done) g_main_context_iteration(nullptr, TRUE);
        running = false;
        worker.join();
    }
    if (gtk_widget_get_realized(GTK_WIDGET(window))) gtk_window_destroy(window);
    g_object_unref(builder);
    return 0;
}
