#include "host/render/copy_drawn.hpp"

#include <cstring>

#include "host/stream_pixels.hpp"

namespace host {

void copyDrawnPlain(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& r) {
    const size_t n = static_cast<size_t>(r.width());
    for (int32_t y = r.y0; y < r.y1; ++y)
        std::memcpy(t.row(y) + r.x0, drawn.row(y - oy) + (r.x0 - ox), n * 4);
}

void copyDrawnRepeating(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& r) {
    const size_t n = static_cast<size_t>(r.width());
    const uint32_t* s = drawn.row(r.y0 - oy) + (r.x0 - ox);
    for (int32_t y = r.y0; y < r.y1; ++y) std::memcpy(t.row(y) + r.x0, s, n * 4);
}

void copyDrawnStreamed(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& r,
                       bool alike) {
    const size_t n = static_cast<size_t>(r.width());
    for (int32_t y = r.y0; y < r.y1; ++y) {
        // The partial lines at the ends of a row are stored as usual, read first: asked for a
        // row ahead, so the reads overlap the streaming.
        if (y + 1 < r.y1) {
            __builtin_prefetch(t.row(y + 1) + r.x0, 1);
            __builtin_prefetch(t.row(y + 1) + r.x1 - 1, 1);
        }
        copyPixelsStream(t.row(y) + r.x0, drawn.row((alike ? r.y0 : y) - oy) + (r.x0 - ox), n);
    }
}

}  // namespace host
