// Registry files: read within their size cap, every line kept as it was, entries parsed or
// refused with a std::runtime_error naming the line.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "modules/common/registry_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/fuzz-registry-" +
               std::to_string(::getpid());
    }();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written) return 0;
    const auto file = ctl::common::RegistryFile::read(path);
    ::unlink(path.c_str());
    // Registering touches only its own lines: reading and writing back changes no byte.
    if (file.text() != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
    try {
        for (const auto& e : file.entries()) {
            const auto again = ctl::common::parseEntry(ctl::common::formatEntry(e));
            if (!again || ctl::common::formatEntry(*again) != ctl::common::formatEntry(e))
                std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
