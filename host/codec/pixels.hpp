#pragma once
// Helpers the picture codecs share: the one way pixels are premultiplied and back, the size
// limits every decoder applies before it allocates, and the error every decoder raises.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/error.hpp"
#include "host/picture.hpp"

namespace host::codec {

// Error 481 with "Invalid picture: <what>".
[[noreturn]] inline void invalidPicture(std::string_view what) {
    raise(err::InvalidPicture, "Invalid picture: " + std::string(what));
}

// Refuses a picture without pixels or beyond kMaxPictureSide / kMaxPictureBytes; called with the
// header's dimensions before any pixel buffer exists. `format` names the kind for the message.
void checkPictureSize(uint64_t width, uint64_t height, std::string_view format);

// round(c * a / 255) for 8-bit c and a, exact for every pair.
inline constexpr uint32_t mulDiv255(uint32_t c, uint32_t a) {
    const uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// A native ARGB pixel from straight 8-bit channels.
inline constexpr uint32_t premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    if (a == 255) return 0xFF000000u | (r << 16) | (g << 8) | b;
    return (a << 24) | (mulDiv255(r, a) << 16) | (mulDiv255(g, a) << 8) | mulDiv255(b, a);
}

// Premultiplies a native ARGB pixel that holds straight channels.
inline constexpr uint32_t premultiply(uint32_t straight) {
    return premultiplied(straight >> 24, (straight >> 16) & 0xFFu, (straight >> 8) & 0xFFu,
                         straight & 0xFFu);
}

// round(p * 255 / a): the straight channel whose premultiplied value is p. For every valid
// premultiplied p (p <= a) premultiplying the result gives p back, so premultiplied pixels survive
// an un-premultiplied round trip exactly. A channel above its alpha is clamped to 255.
inline constexpr uint32_t unpremultiplyChannel(uint32_t p, uint32_t a) {
    if (p >= a) return 255;
    return (p * 255 + a / 2) / a;
}

// A premultiplied native ARGB pixel with straight channels; a transparent one is all zero.
inline constexpr uint32_t unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return (a << 24) | (unpremultiplyChannel((p >> 16) & 0xFFu, a) << 16) |
           (unpremultiplyChannel((p >> 8) & 0xFFu, a) << 8) | unpremultiplyChannel(p & 0xFFu, a);
}

}  // namespace host::codec
