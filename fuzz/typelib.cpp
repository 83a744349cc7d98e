// Type-library text: refused with a std::runtime_error or read; whatever is read is written
// and read back as the same description.

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "modules/common/typelib.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ctl::common::TypeLib lib;
    try {
        lib =
            ctl::common::parseTypeLib(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::string written = ctl::common::serialiseTypeLib(lib);
    if (ctl::common::serialiseTypeLib(ctl::common::parseTypeLib(written)) != written) std::abort();
    return 0;
}
