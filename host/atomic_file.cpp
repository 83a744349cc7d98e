#include "host/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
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

namespace {

// The mode a new file gets from open(): 0666 less the process's umask. The kernel reports the
// umask in /proc; elsewhere it is read by setting it and putting it back.
mode_t newFileMode() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(0666 & ~mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// Temporaries that a killed save left named in the folder (".NAME.tmp-XXXXXX"): a save holds a
// lock on its own temporary for as long as it exists, so one whose lock can be taken belongs to
// nobody and is removed.
void removeStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        const std::string entry(name);
        Fd fd(::openat(dfd, entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(dfd, entry.c_str(), 0);
    }
    ::closedir(dir);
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
    // The replaced file's mode, owner and group carry over; a new file gets the usual mode.
    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    const mode_t mode = replacing ? (old.st_mode & 07777) : newFileMode();

    const std::string prefix = "." + name + ".tmp-";
    const std::string tempBase = (slash == std::string::npos ? std::string() : folder) + prefix;
    removeStaleTemporaries(folder, prefix);

    // The new contents go to an unnamed file first, so a save killed while it writes leaves
    // nothing behind; it gets a name only just before the rename. Where the file system has no
    // unnamed files, a named temporary stands in from the start.
    std::string temp;
    Fd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    const bool unnamed = fd.get() >= 0;
    if (!unnamed) {
        std::vector<char> buffer(tempBase.begin(), tempBase.end());
        for (char c : std::string_view("XXXXXX")) buffer.push_back(c);
        buffer.push_back('\0');
        Fd named(::mkostemp(buffer.data(), O_CLOEXEC));
        if (named.get() < 0) accessError(path, "cannot create a temporary file", errno);
        temp.assign(buffer.data());
        fd = std::move(named);
    }
    auto fail = [&](const char* what) {
        const int error = errno;
        fd.close();
        if (!temp.empty()) ::unlink(temp.c_str());
        accessError(path, what, error);
    };
    // Held until the rename: the temporary is ours while it exists (see removeStaleTemporaries).
    if (::flock(fd.get(), LOCK_EX) != 0) fail("cannot lock the temporary file");
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only what the process may set: another owner needs privilege, another group
        // membership of it.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd.get(), -1, old.st_gid);
    }
    if (::fchmod(fd.get(), mode) != 0) fail("cannot set the permissions of the temporary file");
    if (!writeAll(fd.get(), data)) fail("cannot write");
    if (::fsync(fd.get()) != 0) fail("cannot flush to disk");
    if (unnamed) {
        // A unique name for the link; linkat refuses to replace, so a taken one is tried again.
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        for (int attempt = 0; temp.empty(); ++attempt) {
            char suffix[7];
            static unsigned counter = 0;
            const unsigned r = (static_cast<unsigned>(::getpid()) * 2654435761u) ^
                               (++counter * 40503u) ^ static_cast<unsigned>(attempt);
            std::snprintf(suffix, sizeof suffix, "%06x", r & 0xFFFFFF);
            const std::string candidate = tempBase + suffix;
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
                temp = candidate;
            else if (errno != EEXIST || attempt > 100)
                fail("cannot name the temporary file");
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("cannot replace the file");
    // The contents were flushed before the rename; closing only gives up the lock.
    fd.close();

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
