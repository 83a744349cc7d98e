/*
 * Makes GDK textures from a control's image and from a whole widget. Both functions return a new
 * reference for the caller to release.
 */
#include "toolkits/gtk/texture.hpp"

namespace ctlgtk {

GdkTexture* textureOf(const host::Image& image) {
    const size_t bytes = static_cast<size_t>(image.strideBytes()) * image.height();
    // g_bytes_new copies the pixels, so the image may be repainted while GTK still draws the
    // texture.
    GBytes* copy = g_bytes_new(image.data(), bytes);
    GdkTexture* t = gdk_memory_texture_new(image.width(), image.height(), kControlPixels, copy,
                                           static_cast<gsize>(image.strideBytes()));
    g_bytes_unref(copy);
    return t;
}

GdkTexture* renderedTexture(GtkWidget* w) {
    const int scale = gtk_widget_get_scale_factor(w);
    const int width = gtk_widget_get_width(w), height = gtk_widget_get_height(w);
    GdkPaintable* paintable = gtk_widget_paintable_new(w);
    GtkSnapshot* s = gtk_snapshot_new();
    // Set before the widget is recorded, so it is drawn in device pixels: 100 by 20 at scale 2
    // fills a viewport of 200 by 40.
    gtk_snapshot_scale(s, static_cast<float>(scale), static_cast<float>(scale));
    gdk_paintable_snapshot(paintable, s, width, height);
    GskRenderNode* node = gtk_snapshot_free_to_node(s);
    g_object_unref(paintable);
    if (!node) return nullptr;
    const graphene_rect_t viewport = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width * scale),
                                                        static_cast<float>(height * scale));
    GdkTexture* t = gsk_renderer_render_texture(gtk_native_get_renderer(gtk_widget_get_native(w)),
                                                node, &viewport);
    gsk_render_node_unref(node);
    return t;
}

}  // namespace ctlgtk
