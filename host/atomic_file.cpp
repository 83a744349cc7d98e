#include "host/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/error.hpp"
#include "host/regular_file.hpp"

namespace host {

namespace {

[[noreturn]] void accessError(const std::string& path, const char* what, int error) {
    raise(err::PathFileAccess,
          "Path/File access error: " + path + ": " + what + " (" + std::strerror(error) + ")");
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // The error of close(): on some file systems the last write failure only shows here.
    int close() {
        int result = 0;
        if (fd_ >= 0) result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

[[noreturn]] void tooLarge(const std::string& path, size_t maxBytes) {
    raise(err::PathFileAccess, "Path/File access error: " + path + ": larger than " +
                                   std::to_string(maxBytes) + " bytes");
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

namespace {
// The file a save replaces: a symbolic link is followed, so the link stays and its target is
// replaced; anything that is not a regular file (a device, a folder, a pipe) is refused rather
// than replaced by one.
std::string saveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return path;
        accessError(path, "cannot examine", errno);
    }
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) {
            // A link to a file yet to be made: the file is made where the link points.
            if (errno != ENOENT) accessError(path, "cannot follow the link", errno);
            std::vector<char> buf(4096);
            const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
            if (n <= 0) accessError(path, "cannot follow the link", errno);
            std::string link(buf.data(), static_cast<size_t>(n));
            const size_t slash = path.rfind('/');
            if (link[0] != '/' && slash != std::string::npos)
                link = path.substr(0, slash + 1) + link;
            if (::lstat(link.c_str(), &st) == 0 || errno != ENOENT) {
                errno = ELOOP;
                accessError(path, "cannot follow the link", errno);
            }
            return link;
        }
        target = resolved;
        std::free(resolved);
        if (::stat(target.c_str(), &st) != 0) accessError(path, "cannot examine", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        accessError(path, "not a regular file", errno);
    }
    return target;
}
}  // namespace

void writeFileAtomically(const std::string& requested, std::string_view data) {
    const std::string path = saveTarget(requested);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        accessError(path, "not a file name", errno);
    }
    std::string temp =
        (slash == std::string::npos ? std::string() : folder) + "." + name + ".tmp-XXXXXX";
    std::vector<char> buffer(temp.begin(), temp.end());
    buffer.push_back('\0');
    Fd fd(::mkostemp(buffer.data(), O_CLOEXEC));
    if (fd.get() < 0) accessError(path, "cannot create a temporary file", errno);
    temp.assign(buffer.data());

    auto fail = [&](const char* what) {
        const int error = errno;
        fd.close();
        ::unlink(temp.c_str());
        accessError(path, what, error);
    };
    // mkstemp makes the file private; a form is an ordinary document.
    if (::fchmod(fd.get(), 0644) != 0) fail("cannot set the permissions of the temporary file");
    if (!writeAll(fd.get(), data)) fail("cannot write");
    if (::fsync(fd.get()) != 0) fail("cannot flush to disk");
    if (fd.close() != 0) fail("cannot write");
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("cannot replace the file");

    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is in place; a folder that cannot be synced only weakens crash safety.
    if (dir.get() >= 0) ::fsync(dir.get());
}

std::string readWholeFile(const std::string& path, size_t maxBytes) {
    struct stat st {};
    std::string why;
    Fd fd(openRegularFile(path, 0, st, why));
    if (fd.get() < 0) {
        if (errno == ENOENT) host::raise(host::err::FileNotFound, "File not found: " + path);
        raise(err::PathFileAccess, "Path/File access error: " + path + ": " + why);
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) tooLarge(path, maxBytes);
    std::string out;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            accessError(path, "cannot read", errno);
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) tooLarge(path, maxBytes);
        out.append(chunk, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace host
