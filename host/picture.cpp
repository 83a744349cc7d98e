/*
 * Turns encoded PNG, JPEG or BMP bytes, from memory or from a file, into shared picture data. Both
 * entry points build their own vector of the bytes and hand it to decode, which picks a codec by
 * signature and keeps bytes and pixels together in one Data block. File trouble is raised in
 * readFile, bad content goes through codec::invalidPicture, and running out of memory is turned
 * into OutOfMemory at the entry points.
 */
#include "host/picture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "host/codec/bmp_decode.hpp"
#include "host/codec/jpeg_decode.hpp"
#include "host/codec/pixels.hpp"
#include "host/codec/png_decode.hpp"
#include "host/error.hpp"
#include "host/regular_file.hpp"

namespace host {
namespace {

// No picture within the pixel limits needs a file anywhere near this size; it keeps a huge or
// file that grows while it is read from filling memory.
constexpr uint64_t kMaxFileBytes = kMaxPictureBytes * 2;

// The size test comes first, so std::equal never reads past the end of a short input.
bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

PictureFormat detectFormat(std::span<const uint8_t> bytes) {
    if (bytes.empty()) codec::invalidPicture("no data");
    // Only the first four bytes of the PNG signature decide; libpng tells what is wrong with a
    // damaged rest (line-end conversion, for one).
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'})) return PictureFormat::Png;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
    if (startsWith(bytes, {'B', 'M'})) return PictureFormat::Bmp;
    codec::invalidPicture("unrecognised format");
}

// Closes the descriptor on each way out of readFile, errors included. Copying is deleted because
// two owners would close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void accessError(const std::string& path, int error) {
    raise(err::PathFileAccess,
          "Path/File access error: " + path + " (" + std::strerror(error) + ")");
}

std::vector<uint8_t> readFile(const std::string& path) {
    struct stat st {};
    std::string why;
    FileDescriptor fd(openRegularFile(path, 0, st, why));
    if (fd.get() < 0) {
        // ENOTDIR counts as not found too: in "a.txt/b.png" with a.txt a plain file, the path
        // names nothing.
        if (errno == ENOENT || errno == ENOTDIR)
            raise(err::FileNotFound, "File not found: " + path);
        raise(err::PathFileAccess, "Path/File access error: " + path + ": " + why);
    }

    auto tooLarge = [&] {
        codec::invalidPicture(path + " is larger than " + std::to_string(kMaxFileBytes >> 20) +
                              " MiB");
    };
    // Read straight into the buffer: for a regular file, one allocation with room to see the end.
    constexpr size_t kChunk = 65536;
    std::vector<uint8_t> bytes;
    // Tested before the reserve, so a huge reported size never becomes an allocation.
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) tooLarge();
    bytes.reserve(static_cast<size_t>(st.st_size) + kChunk);
    for (;;) {
        const size_t used = bytes.size();
        // Offers read() all the spare room. A 100000-byte file reserves 165536 bytes; after the
        // first read 65536 are left, enough for the read that returns 0 without another
        // allocation.
        bytes.resize(used + std::max(kChunk, bytes.capacity() - used));
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        const int error = errno;
        // A failed read counts as 0 bytes, so the buffer holds only real data again before a
        // retry.
        bytes.resize(used + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) {
            if (error == EINTR) continue;
            accessError(path, error);
        }
        if (n == 0) break;
        // The file may have grown since fstat, so the bytes really read are checked as well.
        if (bytes.size() > kMaxFileBytes) tooLarge();
    }
    return bytes;
}

}  // namespace

std::shared_ptr<Picture> Picture::decode(std::vector<uint8_t> encoded) {
    const PictureFormat format = detectFormat(encoded);
    Image image;
    switch (format) {
        case PictureFormat::Png:
            image = codec::decodePng(encoded);
            break;
        case PictureFormat::Jpeg:
            image = codec::decodeJpeg(encoded);
            break;
        case PictureFormat::Bmp:
            image = codec::decodeBmp(encoded);
            break;
    }
    // The bytes are moved only now, because the codecs above read from them.
    return std::make_shared<Picture>(
        std::make_shared<const Data>(Data{format, std::move(encoded), std::move(image)}));
}

std::shared_ptr<Picture> Picture::fromBytes(std::span<const uint8_t> bytes) {
    try {
        return decode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    } catch (const std::bad_alloc&) {
        raise(err::OutOfMemory);
    }
}

std::shared_ptr<Picture> Picture::fromFile(const std::string& path) {
    try {
        return decode(readFile(path));
    } catch (const std::bad_alloc&) {
        raise(err::OutOfMemory);
    }
}

bool Picture::sameValue(const Object& other) const {
    if (this == &other) return true;
    const auto* picture = dynamic_cast<const Picture*>(&other);
    // Clones share data_, so the pointer test spares them the byte comparison. Otherwise equality
    // means equal encoded bytes: the same image saved as PNG and as BMP differs.
    return picture && (picture->data_ == data_ || picture->data_->encoded == data_->encoded);
}

}  // namespace host
