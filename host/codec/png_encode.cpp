#include "host/codec/png_encode.hpp"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/atomic_file.hpp"
#include "host/codec/pixels.hpp"
#include "host/codec/png_writer.h"
#include "host/error.hpp"

namespace host::codec {
namespace {

extern "C" {
// Appends to the encoder's output; a failure to grow is reported back to libpng, not thrown
// through it.
static int appendBytes(void* context, const uint8_t* bytes, size_t size) {
    try {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), bytes, bytes + size);
        return 1;
    } catch (...) {
        return 0;
    }
}
}

void toStraightRgba(const Image& image, uint8_t* __restrict out) {
    const size_t count = static_cast<size_t>(image.width()) * static_cast<size_t>(image.height());
    const uint32_t* __restrict in = image.data();
    // First every pixel as if opaque, in a loop of shifts and masks that the compiler vectorises
    // with plain SSE2: 0xAARRGGBB becomes the bytes R, G, B, A.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = in[i];
        uint32_t v;
        if constexpr (std::endian::native == std::endian::little)
            v = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        else
            v = (p << 8) | (p >> 24);
        std::memcpy(out + 4 * i, &v, 4);
    }
    // Then the pixels that are not opaque, usually few.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = in[i];
        const uint32_t a = p >> 24;
        if (a == 255) continue;
        uint8_t* o = out + 4 * i;
        o[0] = static_cast<uint8_t>(a ? unpremultiplyChannel((p >> 16) & 0xFFu, a) : 0);
        o[1] = static_cast<uint8_t>(a ? unpremultiplyChannel((p >> 8) & 0xFFu, a) : 0);
        o[2] = static_cast<uint8_t>(a ? unpremultiplyChannel(p & 0xFFu, a) : 0);
    }
}

}  // namespace

const std::vector<uint8_t>& PngEncoder::encode(const Image& image) {
    if (image.empty()) raise(err::InvalidCall, "An empty image cannot be written as PNG");
    const uint32_t width = static_cast<uint32_t>(image.width());
    const uint32_t height = static_cast<uint32_t>(image.height());
    const size_t stride = size_t{width} * 4;
    try {
        // resize() keeps the capacity, so a buffer once large enough is reused as it is.
        rgba_.resize(stride * height);
        png_.clear();
    } catch (const std::bad_alloc&) {
        raise(err::OutOfMemory);
    }
    toStraightRgba(image, rgba_.data());
    // With valid dimensions libpng can only fail for want of memory.
    char message[256];
    if (!hostPngWrite(rgba_.data(), width, height, stride, appendBytes, &png_, message,
                      sizeof message))
        raise(err::OutOfMemory, std::string("PNG encoding failed: ") + message);
    return png_;
}

void writePngFile(const std::string& path, const Image& image) {
    // Rendering writes many frames from one thread; each thread keeps its buffers.
    thread_local PngEncoder encoder;
    const std::vector<uint8_t>& png = encoder.encode(image);
    // Replaced whole, never half-written; a link is followed and a device or folder refused,
    // so "--png /dev/stdout" cannot replace the device node.
    writeFileAtomically(path,
                        std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace host::codec
