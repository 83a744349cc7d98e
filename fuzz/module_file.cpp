// Module files read without running them: the ELF export table the loader checks, the type
// library a host describes the class from, and the toolbox bitmap.

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "host/error.hpp"
#include "host/picture.hpp"
#include "modules/client/elf_file.hpp"
#include "modules/client/module_file.hpp"

namespace {

// One file per fuzzing process, rewritten for every input: the readers take a path.
const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/fuzz-module-" +
               std::to_string(::getpid()) + ".so";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratchPath();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (!written) return 0;

    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    try {
        (void)ctl::client::ElfFile(in).exportedSymbols();
    } catch (const std::runtime_error&) {
    }
    ::close(in);
    try {
        (void)ctl::client::describeClass(path);
    } catch (const host::RuntimeError&) {
    }
    try {
        (void)host::Picture::fromBytes(ctl::client::readToolboxBitmap(path));
    } catch (const std::runtime_error&) {
    } catch (const host::RuntimeError&) {
    }
    ::unlink(path.c_str());
    return 0;
}
