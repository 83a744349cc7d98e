// PNG, JPEG and BMP bytes: refused with error 481 (or 7) or decoded within the image budget.

#include <cstdlib>
#include <span>

#include "host/error.hpp"
#include "host/picture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto picture = host::Picture::fromBytes(std::span<const uint8_t>(data, size));
        if (picture->width() > host::kMaxPictureSide || picture->height() > host::kMaxPictureSide)
            std::abort();
    } catch (const host::RuntimeError& e) {
        if (e.number() != host::err::InvalidPicture && e.number() != host::err::OutOfMemory)
            std::abort();
    }
    return 0;
}
