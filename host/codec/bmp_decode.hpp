#pragma once
// Windows and OS/2 bitmaps, read by our own code: every header field is checked against the
// file before it is used, with sizes computed in 64 bits so that no product or sum can wrap.
//
// Read: info headers of 12 (OS/2 1.x), 40, 52, 56, 108 and 124 bytes; 1, 4 and 8 bits a pixel
// through a palette, uncompressed or RLE8/RLE4; 16 and 32 bits (BI_RGB, BI_BITFIELDS,
// BI_ALPHABITFIELDS) and 24 bits; bottom-up and top-down rows.
//
// Rules where files disagree:
// - Alpha: 16- and 32-bit pixels have alpha only when the header gives an alpha mask (a header
//   of 56 bytes or more with a non-zero alpha mask, or the fourth mask of BI_ALPHABITFIELDS; with
//   BI_RGB only if it fits beside the fixed colour bits). Otherwise they are opaque whatever the
//   spare bits hold, since many writers leave them 0.
// - Palette entries are opaque; a pixel whose index is beyond the palette is an error.
// - RLE: a run or literal that goes past the end of its row is clipped there, data past the last
//   row is ignored, and pixels the stream never writes (after a delta or an early end of line
//   or of bitmap) stay transparent.
// - The declared file size and image size may be 0 or smaller than the file, never larger.
//
// Error 481 for anything else that is malformed or unsupported, and for dimensions beyond the
// picture size limits, which are checked before any pixel buffer is allocated.

#include <cstdint>
#include <span>

#include "host/image.hpp"

namespace host::codec {

Image decodeBmp(std::span<const uint8_t> bytes);

}  // namespace host::codec
