/*
 * Opens a path for reading and refuses anything but a regular file. The check is made on the open
 * descriptor, not on the path, so the file examined is the file later read. Each failure after the
 * open closes the descriptor before returning -1.
 */
#include "host/regular_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

const char* fileKind(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a special file";
}

int openRegularFile(const std::string& path, int extraFlags, struct stat& st, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
    if (fd < 0) {
        // Saved because building the message may itself change errno.
        const int error = errno;
        why = std::string("cannot open (") + std::strerror(error) + ")";
        errno = error;
        return -1;
    }
    auto fail = [&](std::string what, int error) {
        ::close(fd);
        why = std::move(what);
        // Set last, after close() and the string move, so the caller sees the original cause.
        errno = error;
        return -1;
    };
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        return fail(std::string("cannot examine (") + std::strerror(error) + ")", error);
    }
    if (!S_ISREG(st.st_mode))
        return fail(std::string("not a regular file but ") + fileKind(st.st_mode),
                    S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // Only O_NONBLOCK is removed; the other status flags are written back as they were.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        return fail(std::string("cannot read (") + std::strerror(error) + ")", error);
    }
    return fd;
}

}  // namespace host
