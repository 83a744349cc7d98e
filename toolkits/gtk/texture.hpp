#pragma once
// A control's picture as a GDK texture, without touching its pixels: the run-time's
// premultiplied ARGB words are the memory format GDK calls B8G8R8A8 premultiplied on a
// little-endian machine (A8R8G8B8 on a big-endian one).

#include <gtk/gtk.h>

#include "host/image.hpp"

namespace ctlgtk {

constexpr GdkMemoryFormat kControlPixels = G_BYTE_ORDER == G_LITTLE_ENDIAN
                                               ? GDK_MEMORY_B8G8R8A8_PREMULTIPLIED
                                               : GDK_MEMORY_A8R8G8B8_PREMULTIPLIED;

// A texture of a copy of `image` (a texture never changes; the image does); a new reference.
GdkTexture* textureOf(const host::Image& image);

// A realized widget as its window's renderer draws it, at the widget's scale (screenshots,
// tests); a new reference, or NULL for a widget that draws nothing.
GdkTexture* renderedTexture(GtkWidget* widget);

}  // namespace ctlgtk
