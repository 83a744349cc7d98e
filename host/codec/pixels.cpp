/*
 * Checks a picture's dimensions for the decoders before they allocate pixels, refusing empty
 * pictures, overlong sides and too many bytes at 4 a pixel, in that order.
 */
#include "host/codec/pixels.hpp"

namespace host::codec {

void checkPictureSize(uint64_t width, uint64_t height, std::string_view format) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // decodeBmp relies on this refusal when it computes height - 1 for its row offsets.
    if (width == 0 || height == 0)
        invalidPicture(std::string(format) + " of " + size + " pixels has no pixels");
    const uint64_t side = static_cast<uint64_t>(kMaxPictureSide);
    if (width > side || height > side)
        invalidPicture(std::string(format) + " of " + size + " pixels exceeds the limit of " +
                       std::to_string(side) + " pixels a side");
    // Both sides are at most 2^14 here, so the product cannot overflow.
    if (width * height * 4 > kMaxPictureBytes)
        invalidPicture(std::string(format) + " of " + size + " pixels exceeds the limit of " +
                       std::to_string(kMaxPictureBytes >> 20) + " MiB of pixels");
}

}  // namespace host::codec
