/*
 * Shared helpers for the form tests: scratch folders, whole-file reads and writes, small generated
 * PNG pictures and a pixel-by-pixel comparison. A TempDir makes its folder when constructed and
 * deletes it with its contents when it goes out of scope, so the paths it hands out are good just
 * as long as it lives.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/codec/png_encode.hpp"
#include "host/image.hpp"
#include "host/picture.hpp"

namespace form::testing {

// How many pixels two pictures differ in; -1 when their sizes differ.
inline int64_t differingPixels(const host::Image& a, const host::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int64_t n = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A fresh folder under the build tree for one test, removed afterwards.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer
        // that ends in a null character.
        std::string pattern = std::string(TEST_OUTPUT_DIR) + "/form-test-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buf.data();
    }
    ~TempDir() {
        // With an error_code, remove_all reports a failed delete there instead of throwing out of
        // the destructor, which would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of everything in the folder.
    std::vector<std::string> listing() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            out.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order; sorting lets a test compare the listing with a
        // literal list.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::string path_;
};

// A file that cannot be opened reads as an empty string, so a result of "" means missing or empty.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A small PNG picture with a pattern that depends on `seed`.
inline host::PictureRef makePicture(int seed, int w = 8, int h = 6) {
    host::Image img(w, h);
    // Red comes from x and green from y, each cut to 8 bits, with alpha full and blue 0. With seed
    // 0, x = 7 gives 280 & 0xFF = 24.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         0xFF000000u | (static_cast<uint32_t>(x * 40 + seed * 7) & 0xFF) << 16 |
                             static_cast<uint32_t>((y * 30 + seed) & 0xFF) << 8);
    host::codec::PngEncoder enc;
    return host::Picture::fromBytes(enc.encode(img));
}

}  // namespace form::testing
