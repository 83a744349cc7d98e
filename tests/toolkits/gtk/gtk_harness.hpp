#pragma once
// Shared by the GTK tests: a window around a widget, the main loop run until something holds,
// and a widget drawn to pixels by its window's renderer, as the screen would show it.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>

#include "host/image.hpp"
#include "toolkits/gtk/texture.hpp"

namespace gtktest {

// Runs the main loop until `done` holds or `seconds` pass; whether it held.
inline bool runUntil(const std::function<bool()>& done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        g_main_context_iteration(nullptr, FALSE);
    }
    return true;
}

// A shown window holding `child` (taken), with `title`; destroy it with gtk_window_destroy.
inline GtkWindow* showIn(GtkWidget* child, const char* title = "gtk-test") {
    GtkWindow* win = GTK_WINDOW(gtk_window_new());
    gtk_window_set_title(win, title);
    gtk_window_set_child(win, child);
    gtk_window_present(win);
    runUntil([&] { return gtk_widget_get_mapped(child) && gtk_widget_get_width(child) > 0; });
    // Let the first frame finish, so later input meets a laid-out window.
    for (int i = 0; i < 10; ++i) g_main_context_iteration(nullptr, FALSE);
    return win;
}

// The widget as its window's renderer draws it, in device pixels (premultiplied ARGB).
inline host::Image renderedPixels(GtkWidget* w) {
    const int scale = gtk_widget_get_scale_factor(w);
    host::Image out(gtk_widget_get_width(w) * scale, gtk_widget_get_height(w) * scale);
    if (GdkTexture* t = ctlgtk::renderedTexture(w)) {
        // The download format is premultiplied ARGB words, as the run-time's images are.
        gdk_texture_download(t, reinterpret_cast<guchar*>(out.data()),
                             static_cast<gsize>(out.strideBytes()));
        g_object_unref(t);
    }
    return out;
}

}  // namespace gtktest
