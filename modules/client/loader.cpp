/*
 * Takes a module path through checks on its text, the file, its folder and its ELF exports, then
 * hands it to the dynamic linker. The order matters, because dlopen runs the module's
 * initialisers. Device and inode numbers tie the steps together: they show that the path still
 * names the same file, serve as key to the table of loaded modules, and confirm where the loaded
 * code came from. Each refusal is a LoadError that begins with the caller's context.
 */
#include "modules/client/loader.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "host/regular_file.hpp"
#include "modules/client/elf_file.hpp"

namespace ctl::client {

namespace {

[[noreturn]] void refuse(const std::string& context, const std::string& path,
                         const std::string& why) {
    throw LoadError(context + ": module " + path + " refused: " + why);
}

bool ownerAccepted(uid_t uid) {
    return uid == 0 || uid == ::geteuid();
}

// Closes its descriptor on every way out, which matters because refuse leaves by throwing. A
// negative number from a failed open may be held and is not closed.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// Whether the code at `address` is mapped from the file `st` describes.
bool mappedFrom(void* address, const struct stat& st) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long lo = 0, hi = 0, inode = 0;
        unsigned major = 0, minor = 0;
        // A line starts with address range, permissions, offset, device and inode; permissions and
        // offset are skipped. From "1000-2000 r-xp 0 08:01 42" come 0x1000, 0x2000, 8, 1 and 42,
        // the five values expected.
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %x:%x %lu", &lo, &hi, &major, &minor,
                        &inode) != 5)
            continue;
        // The end address is exclusive, and the first range holding the address settles the
        // answer.
        if (at >= lo && at < hi)
            return inode == st.st_ino && major == ::major(st.st_dev) && minor == ::minor(st.st_dev);
    }
    return false;
}

}  // namespace

void checkModuleFile(int fd, const std::string& path, const std::string& context) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) refuse(context, path, std::string("fstat: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) refuse(context, path, "not a regular file");
    if (st.st_mode & (S_IWGRP | S_IWOTH)) refuse(context, path, "writable by group or others");
    if (!ownerAccepted(st.st_uid)) refuse(context, path, "owned by another user");
    try {
        const auto symbols = client::ElfFile(fd).exportedSymbols();
        for (const char* name : kExportNames)
            if (std::find(symbols.begin(), symbols.end(), name) == symbols.end())
                refuse(context, path, std::string("does not export ") + name);
    } catch (const LoadError&) {
        // refuse throws inside this try block, and LoadError is a std::exception; without this
        // handler the one below would wrap the message in a second prefix.
        throw;
    } catch (const std::exception& e) {
        refuse(context, path, e.what());
    }
}

std::shared_ptr<const Module> loadModule(const std::string& path, const std::string& context) {
    if (path.empty() || path[0] != '/') refuse(context, path, "not an absolute path");
    // The first two tests find dot components inside the path, the other two find one at its end,
    // which has no slash after it.
    if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
        path.ends_with("/..") || path.ends_with("/."))
        refuse(context, path, "not a plain absolute path");
    // The link itself is looked at first: O_NOFOLLOW alone would only say "too many links".
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        refuse(context, path, std::string("cannot find it: ") + std::strerror(errno));
    if (S_ISLNK(link.st_mode)) refuse(context, path, "a symbolic link");

    struct stat st {};
    std::string why;
    const Fd fd(host::openRegularFile(path, O_NOFOLLOW, st, why));
    if (fd.get() < 0) refuse(context, path, why);
    // lstat and the open each looked the path up separately; differing numbers mean it came to
    // name another file in between.
    if (st.st_dev != link.st_dev || st.st_ino != link.st_ino)
        refuse(context, path, "the file changed while it was checked");

    // "/lib/a.so" gives "/lib". For "/a.so" the last slash is at 0, and the minimum length of 1
    // keeps "/" instead of an empty string.
    const std::string dir = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    const Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat ds {};
    if (dfd.get() < 0 || ::fstat(dfd.get(), &ds) != 0)
        refuse(context, path, "cannot examine its folder");
    // Unlike the file itself, the folder may be writable by its group.
    if (ds.st_mode & S_IWOTH) refuse(context, path, "its folder is writable by others");
    if (!ownerAccepted(ds.st_uid)) refuse(context, path, "its folder is owned by another user");

    // Runs on every call, even for a file already loaded, since the table is consulted only
    // afterwards.
    checkModuleFile(fd.get(), path, context);

    // One module per file: the dynamic linker itself knows a file it has loaded by device and
    // inode, and so does this table.
    static std::map<std::pair<dev_t, ino_t>, std::shared_ptr<const Module>> loaded;
    // A second path to the same file, such as a hard link, gets the existing Module, whose path is
    // the one first loaded.
    if (auto it = loaded.find({st.st_dev, st.st_ino}); it != loaded.end()) return it->second;

    // The dynamic linker also knows loaded objects by the name they were opened under, and
    // /proc/self/fd/N names repeat as descriptors are reused: a repeated name would hand back
    // whatever module was loaded under it before. Every load gets a descriptor number above all
    // used before, so its name is new.
    static int lastNumber = 2;
    // Gives the lowest free number not below the one asked for. If 3 and 4 are in use, the first
    // load gets 5 and the next asks for 6 or more.
    const Fd loadFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, lastNumber + 1));
    if (loadFd.get() < 0)
        refuse(context, path, std::string("cannot duplicate: ") + std::strerror(errno));
    // Recorded before dlopen, so a failed load uses up its number too.
    lastNumber = loadFd.get();
    const std::string viaFd = "/proc/self/fd/" + std::to_string(loadFd.get());
    // RTLD_NOW makes unresolved functions fail here rather than at a later call, and RTLD_LOCAL
    // keeps the module's symbols from resolving those of modules loaded later.
    void* handle = ::dlopen(viaFd.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = ::dlerror();
        refuse(context, path, std::string("cannot load: ") + (e ? e : "unknown reason"));
    }
    if (!mappedFrom(::dlsym(handle, "DllGetClassObject"), st))
        refuse(context, path, "the loaded code is not from the checked file");
    auto m = std::make_shared<Module>();
    m->path = path;
    m->handle = handle;
    m->getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    m->canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    m->registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
    m->unregisterServer =
        reinterpret_cast<DllUnregisterServerFn>(::dlsym(handle, "DllUnregisterServer"));
    if (!m->getClassObject || !m->canUnloadNow || !m->registerServer || !m->unregisterServer)
        refuse(context, path, "an export is missing after loading");
    // Entered only after the last check, so a refused file is tried afresh next time. The table's
    // reference is never dropped, which keeps the Module alive.
    loaded[{st.st_dev, st.st_ino}] = m;
    return m;
}

}  // namespace ctl::client
