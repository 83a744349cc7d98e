#pragma once
// Pixel buffers: premultiplied 32-bit ARGB in native byte order, the layout of cairo's ARGB32
// image surfaces, so text and stretched pictures draw straight into them.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/color.hpp"
#include "host/wide_pixels.hpp"

namespace host {

// Red and blue swap places: the bytes reversed and shifted down, which compiles to two
// instructions where masking each channel into place takes eight.
inline constexpr uint32_t argbFromColorref(COLORREF c) {
    return 0xFF000000u | (__builtin_bswap32(c) >> 8);
}
static_assert(argbFromColorref(0x00123456u) == 0xFF563412u);
static_assert(argbFromColorref(0x80FFFFFFu) == 0xFFFFFFFFu);  // the top byte never shows
// The same in masks and shifts: SSE2 has no byte swap of its lanes, so a loop of these converts
// four at a time where one of byte swaps does not.
inline constexpr uint32_t argbFromColorrefMasked(COLORREF c) {
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
static_assert(argbFromColorrefMasked(0x00123456u) == argbFromColorref(0x00123456u));
static_assert(argbFromColorrefMasked(0x80FFFFFFu) == argbFromColorref(0x80FFFFFFu));
// The plain colour of an opaque pixel (alpha is dropped).
inline constexpr COLORREF colorrefFromArgb(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// The memory budget of every image: no control, picture or render may make a pixel buffer beyond
// this many pixels a side nor beyond this many bytes in all, however large a size, a shift or a
// file asks for.
inline constexpr int32_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImageBytes = 256ull << 20;  // 4 bytes a pixel

// Error 7 ("Out of memory: <what> of W x H pixels exceeds ...") when an image of width x height
// pixels would not fit the budget; nothing is allocated. Sizes below 1 need no pixels and pass.
void checkImageBudget(double width, double height, std::string_view what);

// The plain forms, in 16-byte stores on any processor: written so that they compile to vector
// stores at -O2.
void fillPixelsPlain(uint32_t* p, size_t n, uint32_t value);
void copyPixelsPlain(uint32_t* d, const uint32_t* s, size_t n);

// Fills n pixels, in the widest stores the processor has (wide_pixels.hpp) or the plain form;
// the one place the two are chosen. Inline: a gradient's bands call it hundreds of times a
// paint, and a call in between costs more than the choice.
inline void fillPixels(uint32_t* p, size_t n, uint32_t value) {
    if (kWidePixels)
        fillPixelsWide(p, n, value);
    else
        fillPixelsPlain(p, n, value);
}
// Copies n pixels between buffers that do not overlap, likewise.
inline void copyPixels(uint32_t* d, const uint32_t* s, size_t n) {
    if (kWidePixels)
        copyPixelsWide(d, s, n);
    else
        copyPixelsPlain(d, s, n);
}

class Image {
  public:
    Image() = default;
    // Within the budget (checkImageBudget) or error 7 before anything is allocated.
    Image(int32_t width, int32_t height, uint32_t fill = 0);
    // A window onto [x0, x0 + width) x [y0, y0 + height) of `of`, which lies inside it: drawing
    // into the view draws into `of`, so a picture can be made in place. `of` must keep its
    // pixels while the view is used. A copy of a view owns its pixels.
    static Image view(Image& of, int32_t x0, int32_t y0, int32_t width, int32_t height);
    bool isView() const { return data_ != nullptr && pixels_.empty(); }
    // Whether fills and copies into it use streaming stores (stream_pixels.hpp), for a pass that
    // writes more of it than the cache holds (streamsWrites). A view made meanwhile streams too;
    // a copy does not. Turning it off orders the streamed stores before any later ones.
    bool streams() const { return streams_; }
    void setStreams(bool on);

    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int strideBytes() const { return stride_ * 4; }
    // The first row; rows lie strideBytes() apart.
    uint32_t* data() { return data_; }
    const uint32_t* data() const { return data_; }
    uint32_t* row(int32_t y) { return data_ + static_cast<size_t>(y) * stride_; }
    const uint32_t* row(int32_t y) const { return data_ + static_cast<size_t>(y) * stride_; }
    uint32_t pixel(int32_t x, int32_t y) const { return row(y)[x]; }
    void setPixel(int32_t x, int32_t y, uint32_t v) { row(y)[x] = v; }

    void fill(uint32_t value);
    // Fills [x0, x1) x [y0, y1), clipped to the image.
    void fillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value);

  private:
    int32_t width_ = 0, height_ = 0;
    int32_t stride_ = 0;  // pixels from one row to the next: the width unless a view
    std::vector<uint32_t> pixels_;
    uint32_t* data_ = nullptr;  // pixels_, or the pixels a view looks at
    bool streams_ = false;
};

}  // namespace host
