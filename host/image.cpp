#include "host/image.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/error.hpp"
#include "host/stream_pixels.hpp"
#include "host/variant.hpp"

namespace host {

void fillPixelsPlain(uint32_t* p, size_t n, uint32_t value) {
    // GCC 12 at -O2 leaves a plain loop (and std::fill) scalar; a 16-byte vector type makes
    // the stores wide without depending on the optimisation level.
    typedef uint32_t V4 __attribute__((vector_size(16)));
    const V4 v = {value, value, value, value};
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        std::memcpy(p + i, &v, 16);
        std::memcpy(p + i + 4, &v, 16);
        std::memcpy(p + i + 8, &v, 16);
        std::memcpy(p + i + 12, &v, 16);
    }
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &v, 16);
    for (; i < n; ++i) p[i] = value;
}

void copyPixelsPlain(uint32_t* d, const uint32_t* s, size_t n) {
    // Explicit 16-byte moves rather than memcpy: from about 2 KiB up, memcpy turns to a string
    // move that on some processors runs at a fraction of the store bandwidth.
    typedef uint32_t V4 __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        V4 a, b, c, e;
        std::memcpy(&a, s + i, 16);
        std::memcpy(&b, s + i + 4, 16);
        std::memcpy(&c, s + i + 8, 16);
        std::memcpy(&e, s + i + 12, 16);
        std::memcpy(d + i, &a, 16);
        std::memcpy(d + i + 4, &b, 16);
        std::memcpy(d + i + 8, &c, 16);
        std::memcpy(d + i + 12, &e, 16);
    }
    for (; i < n; ++i) d[i] = s[i];
}

void checkImageBudget(double width, double height, std::string_view what) {
    // Written as a negated test so that NaN returns here too.
    if (!(width >= 1 && height >= 1)) return;
    const bool sideFits = width <= kMaxImageSide && height <= kMaxImageSide;
    // The product is taken in double, so huge sizes cannot wrap around. 16384 x 4096 pixels come
    // to exactly 256 MiB and pass; 16384 x 16384 fit by side but need 1 GiB and are refused.
    if (sideFits && width * height * 4 <= static_cast<double>(kMaxImageBytes)) return;
    raise(err::OutOfMemory, "Out of memory: " + std::string(what) + " of " + formatDouble(width) +
                                " x " + formatDouble(height) + " pixels exceeds the limit of " +
                                std::to_string(kMaxImageSide) + " pixels a side and " +
                                std::to_string(kMaxImageBytes >> 20) + " MiB in all");
}

Image::Image(int32_t width, int32_t height, uint32_t fill)
    : width_((checkImageBudget(width, height, "an image"), std::max(width, 0))),
      height_(std::max(height, 0)),
      stride_(width_),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill),
      data_(pixels_.data()) {}

Image Image::view(Image& of, int32_t x0, int32_t y0, int32_t width, int32_t height) {
    Image v;
    if (width < 1 || height < 1) return v;
    v.width_ = width;
    v.height_ = height;
    v.stride_ = of.stride_;
    v.data_ = of.row(y0) + x0;
    v.streams_ = of.streams_;
    return v;
}

Image::Image(const Image& other)
    : width_(other.width_), height_(other.height_), stride_(other.width_) {
    if (!other.isView()) {
        pixels_ = other.pixels_;
    } else {
        pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        for (int32_t y = 0; y < height_; ++y)
            std::memcpy(pixels_.data() + static_cast<size_t>(y) * width_, other.row(y),
                        static_cast<size_t>(width_) * 4);
    }
    data_ = pixels_.data();
}

Image& Image::operator=(const Image& other) {
    if (this != &other) *this = Image(other);
    return *this;
}

// A vector keeps its buffer when moved, so the pointer stays good.
Image::Image(Image&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      pixels_(std::move(other.pixels_)),
      data_(other.data_),
      streams_(other.streams_) {
    other.width_ = other.height_ = other.stride_ = 0;
    other.pixels_.clear();
    other.data_ = nullptr;
}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    pixels_ = std::move(other.pixels_);
    data_ = other.data_;
    streams_ = other.streams_;
    other.width_ = other.height_ = other.stride_ = 0;
    other.pixels_.clear();
    other.data_ = nullptr;
    return *this;
}

void Image::setStreams(bool on) {
    if (streams_ && !on) streamFence();
    streams_ = on && streamPixelsAvailable();
}

void Image::fill(uint32_t value) {
    if (streams_) {
        for (int32_t y = 0; y < height_; ++y)
            fillPixelsStream(row(y), static_cast<size_t>(width_), value);
        return;
    }
    if (!isView()) {
        fillPixels(pixels_.data(), pixels_.size(), value);
        return;
    }
    for (int32_t y = 0; y < height_; ++y) fillPixels(row(y), static_cast<size_t>(width_), value);
}

void Image::fillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t n = static_cast<size_t>(x1 - x0);
    if (n <= 4) {
        // The sides of edges and borders: a column or two down many rows, stored directly. Each
        // row's line is read before it is written: into a streaming image it is asked for some
        // rows ahead, so the reads overlap.
        // Two loops, so the ordinary one, which draws every control's frame, stays as it was.
        constexpr int32_t kAhead = 8;
        if (streams_) {
            for (int32_t y = y0; y < std::min(y1, y0 + kAhead); ++y)
                __builtin_prefetch(row(y) + x0, 1);
            for (int32_t y = y0; y < y1; ++y) {
                if (y + kAhead < y1) __builtin_prefetch(row(y + kAhead) + x0, 1);
                uint32_t* p = row(y) + x0;
                for (size_t i = 0; i < n; ++i) p[i] = value;
            }
            return;
        }
        for (int32_t y = y0; y < y1; ++y) {
            uint32_t* p = row(y) + x0;
            for (size_t i = 0; i < n; ++i) p[i] = value;
        }
        return;
    }
    if (streams_) {
        for (int32_t y = y0; y < y1; ++y) {
            // The partial lines at the ends are stored as usual, read first: asked for a row
            // ahead, so the reads overlap the streaming.
            if (y + 1 < y1) {
                __builtin_prefetch(row(y + 1) + x0, 1);
                __builtin_prefetch(row(y + 1) + x1 - 1, 1);
            }
            fillPixelsStream(row(y) + x0, n, value);
        }
        return;
    }
    for (int32_t y = y0; y < y1; ++y) fillPixels(row(y) + x0, n, value);
}

}  // namespace host
