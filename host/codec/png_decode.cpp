#include "host/codec/png_decode.hpp"

#include <png.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "host/codec/pixels.hpp"

namespace host::codec {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The simplified interface converts samples to sRGB using the file's gAMA chunk (PngSuite marks
// nearly every file as linear, which would brighten it throughout). It offers no switch for
// that, so the chunk is left out of the bytes it sees. Returns the bytes to decode: `bytes`
// itself when there is no gAMA chunk before the image data, else a copy in `scratch` without it.
// Anything malformed is passed on unchanged for libpng to report.
std::span<const uint8_t> withoutGamma(std::span<const uint8_t> bytes,
                                      std::vector<uint8_t>& scratch) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return bytes;
    size_t pos = 8;
    bool found = false;
    while (bytes.size() - pos >= 12) {
        const uint64_t length = be32(bytes.data() + pos);
        const uint64_t chunkSize = 12 + length;
        if (chunkSize > bytes.size() - pos) break;
        const uint8_t* type = bytes.data() + pos + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        if (std::memcmp(type, "gAMA", 4) == 0) {
            if (!found) scratch.assign(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(pos));
            found = true;
        } else if (found) {
            scratch.insert(scratch.end(), bytes.begin() + static_cast<ptrdiff_t>(pos),
                           bytes.begin() + static_cast<ptrdiff_t>(pos + chunkSize));
        }
        pos += static_cast<size_t>(chunkSize);
    }
    if (!found) return bytes;
    scratch.insert(scratch.end(), bytes.begin() + static_cast<ptrdiff_t>(pos), bytes.end());
    return scratch;
}

// Every chunk up to IEND must lie within the bytes at hand: libpng allocates a chunk's declared
// length before it reads it, so a few hundred bytes claiming a 2 GB chunk would cost 2 GB.
void checkChunkLengths(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return;
    size_t pos = 8;
    while (bytes.size() - pos >= 12) {
        const uint64_t length = be32(bytes.data() + pos);
        if (length > 0x7FFFFFFFu || 12 + length > bytes.size() - pos)
            invalidPicture("PNG is truncated");
        if (std::memcmp(bytes.data() + pos + 4, "IEND", 4) == 0) return;
        pos += static_cast<size_t>(12 + length);
    }
}

[[noreturn]] void failPng(const png_image& png) {
    const std::string message = png.message;
    // The memory reader's words for running out of input.
    if (message.find("end of data") != std::string::npos ||
        message.find("Not enough image data") != std::string::npos)
        invalidPicture("PNG is truncated");
    if (message.find("Not a PNG file") != std::string::npos)
        invalidPicture("PNG signature is damaged");
    invalidPicture("PNG is corrupt (" + message + ")");
}

struct ImageGuard {
    png_image& png;
    ~ImageGuard() { png_image_free(&png); }
};

}  // namespace

Image decodePng(std::span<const uint8_t> bytes) {
    checkChunkLengths(bytes);
    std::vector<uint8_t> scratch;
    const std::span<const uint8_t> input = withoutGamma(bytes, scratch);

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ImageGuard guard{png};
    if (!png_image_begin_read_from_memory(&png, input.data(), input.size())) failPng(png);
    checkPictureSize(png.width, png.height, "PNG");

    // IHDR has been checked by libpng, so its fields can be read directly.
    const bool sixteenBit = input[24] == 16;
    const bool interlaced = input[28] != 0;

    const size_t count = static_cast<size_t>(png.width) * png.height;
    Image image;
    if (sixteenBit && interlaced) {
        // libpng 1.6.39 as shipped by Debian returns wrong rows when an interlaced 16-bit file
        // is read into 8-bit channels this way (compare basi0g16 with basn0g16); its 16-bit
        // output is right. That output is linear and premultiplied; with no gamma information
        // and no 16BIT_sRGB flag the file is taken as linear too, so no curve is applied and
        // only the premultiplication at 16 bits remains (reduced here: within 1 of doing it at
        // 8 bits).
        // The 16-bit buffer (8 bytes a pixel) must keep within the limit as well.
        if (count * 8 > kMaxPictureBytes)
            invalidPicture("interlaced 16-bit PNG of " + std::to_string(png.width) + "x" +
                           std::to_string(png.height) + " pixels exceeds the limit of " +
                           std::to_string(kMaxPictureBytes >> 20) +
                           " MiB of pixels while it is decoded");
        png.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
        std::vector<uint16_t> wide(count * 4);
        if (!png_image_finish_read(&png, nullptr, wide.data(),
                                   static_cast<png_int_32>(png.width * 4), nullptr))
            failPng(png);
        image = Image(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
        auto to8 = [](uint32_t v) { return (v * 255 + 32767) / 65535; };
        uint32_t* out = image.data();
        for (size_t i = 0; i < count; ++i) {
            const uint16_t* p = &wide[i * 4];
            out[i] = (to8(p[3]) << 24) | (to8(p[0]) << 16) | (to8(p[1]) << 8) | to8(p[2]);
        }
        return image;
    }

    image = Image(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
    // Bytes B, G, R, A are a native 0xAARRGGBB on a little-endian machine.
    png.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    // Without a gAMA chunk 16-bit samples would be taken as linear; take them as stored.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!png_image_finish_read(&png, nullptr, image.data(), static_cast<png_int_32>(png.width * 4),
                               nullptr))
        failPng(png);
    uint32_t* out = image.data();
    for (size_t i = 0; i < count; ++i) out[i] = premultiply(out[i]);
    return image;
}

}  // namespace host::codec
