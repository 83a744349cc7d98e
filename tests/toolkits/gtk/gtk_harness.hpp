#pragma once
// Shared by the GTK tests: a window around a widget, the main loop run until something holds,
// and a widget drawn to pixels by its window's renderer, as the screen would show it.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>

#include "host/image.hpp"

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
    const int width = gtk_widget_get_width(w), height = gtk_widget_get_height(w);
    GdkPaintable* paintable = gtk_widget_paintable_new(w);
    GtkSnapshot* s = gtk_snapshot_new();
    gtk_snapshot_scale(s, static_cast<float>(scale), static_cast<float>(scale));
    gdk_paintable_snapshot(paintable, s, width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(s);
    host::Image out(width * scale, height * scale);
    if (node) {
        GskRenderer* renderer = gtk_native_get_renderer(gtk_widget_get_native(w));
        const graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(out.width()),
                                                            static_cast<float>(out.height()));
        GdkTexture* t = gsk_renderer_render_texture(renderer, node, &viewport);
        // The download format is premultiplied ARGB words, as the run-time's images are.
        gdk_texture_download(t, reinterpret_cast<guchar*>(out.data()),
                             static_cast<gsize>(out.strideBytes()));
        g_object_unref(t);
        gsk_render_node_unref(node);
    }
    g_object_unref(paintable);
    return out;
}

}  // namespace gtktest
