#include "toolkits/gtk/texture.hpp"

namespace ctlgtk {

GdkTexture* textureOf(const host::Image& image) {
    const size_t bytes = static_cast<size_t>(image.strideBytes()) * image.height();
    GBytes* copy = g_bytes_new(image.data(), bytes);
    GdkTexture* t = gdk_memory_texture_new(image.width(), image.height(), kControlPixels, copy,
                                           static_cast<gsize>(image.strideBytes()));
    g_bytes_unref(copy);
    return t;
}

}  // namespace ctlgtk
