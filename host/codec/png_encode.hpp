#pragma once
// PNG output of rendered pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "host/image.hpp"

namespace host::codec {

// Encodes premultiplied ARGB images as 8-bit straight RGBA PNGs. One encoder keeps its buffers
// between calls, so rendering many frames allocates only when a frame is larger than any
// before it.
//
// Premultiplied pixels survive encode + decode exactly: a channel p of alpha a is written as
// round(p * 255 / a), and premultiplying that gives p again. (Straight colours behind a low alpha
// are not kept beyond what premultiplied pixels hold; a fully transparent pixel is written as 0.)
class PngEncoder {
  public:
    // The PNG of `image`, in a buffer that stays the encoder's own and is overwritten by the next
    // call. Error 5 for an empty image; error 7 when memory runs out.
    const std::vector<uint8_t>& encode(const Image& image);

  private:
    std::vector<uint8_t> rgba_;
    std::vector<uint8_t> png_;
};

// Writes `image` as a PNG file, replacing `path` atomically (see writeFileAtomically): a reader
// never sees a half-written picture, a symbolic link is followed, and anything but a regular
// file (a device such as /dev/stdout, a folder) is refused. Error 75 with the path and the
// reason when the file cannot be written.
void writePngFile(const std::string& path, const Image& image);

}  // namespace host::codec
