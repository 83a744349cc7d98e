#pragma once
// JPEG reading through libjpeg-turbo (see jpeg_reader.h for where its longjmp stays).

#include <cstdint>
#include <span>

#include "host/image.hpp"

namespace host::codec {

// The most scans a progressive JPEG may have.
inline constexpr int kMaxJpegScans = 100;

// Decodes a baseline or progressive JPEG (greyscale, YCbCr, RGB or CMYK) to opaque ARGB.
// Error 481 for anything libjpeg finds wrong, even what it would only warn about, for more
// than kMaxJpegScans scans and for pictures beyond the size limits.
Image decodeJpeg(std::span<const uint8_t> bytes);

}  // namespace host::codec
