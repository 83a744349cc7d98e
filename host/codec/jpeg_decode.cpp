#include "host/codec/jpeg_decode.hpp"

#include <memory>
#include <string>

#include "host/codec/jpeg_reader.h"
#include "host/codec/pixels.hpp"

namespace host::codec {

Image decodeJpeg(std::span<const uint8_t> bytes) {
    // libjpeg's own buffers (a progressive file keeps every coefficient: up to 6 bytes a pixel)
    // are bounded apart from the output image.
    const long maxMemory = static_cast<long>(kMaxPictureBytes * 2);
    std::unique_ptr<HostJpegReader, decltype(&hostJpegClose)> reader(
        hostJpegOpen(bytes.data(), bytes.size(), kMaxJpegScans, maxMemory), &hostJpegClose);
    if (!reader) raise(err::OutOfMemory);
    auto fail = [&] { invalidPicture(std::string("JPEG: ") + hostJpegMessage(reader.get())); };

    uint32_t width = 0, height = 0;
    if (!hostJpegReadHeader(reader.get(), &width, &height)) fail();
    checkPictureSize(width, height, "JPEG");
    Image image(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!hostJpegReadPixels(reader.get(), image.data(), width)) fail();
    return image;
}

}  // namespace host::codec
