#pragma once
// PNG reading through libpng's simplified interface, which keeps libpng's longjmp inside libpng.

#include <cstdint>
#include <span>

#include "host/image.hpp"

namespace host::codec {

// Decodes a PNG to premultiplied ARGB. Samples are taken as they are stored: a gAMA chunk is
// ignored (and 16-bit samples are reduced to 8 bits by rounding), so a PNG shows the same
// colours as the same picture saved as BMP or JPEG and as colours given by number.
// Error 481 for anything malformed, truncated or beyond the picture size limits.
Image decodePng(std::span<const uint8_t> bytes);

}  // namespace host::codec
