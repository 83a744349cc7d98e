#pragma once
// What the picture codec tests share: the public corpora, a parser for their expected-pixel
// files, image comparison, and builders for small crafted files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/codec/pixels.hpp"
#include "host/error.hpp"
#include "host/image.hpp"

namespace host::codec::testing {

inline std::filesystem::path corpusPath(const std::string& relative) {
    return std::filesystem::path(TESTDATA_DIR) / relative;
}

// The files with `extension` in a corpus folder, sorted; a missing or empty folder fails the
// calling test, so a test cannot pass by finding nothing to check.
inline std::vector<std::filesystem::path> corpusFiles(const std::string& folder,
                                                      const std::string& extension) {
    const auto dir = corpusPath(folder);
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        ADD_FAILURE() << "test corpus folder is missing: " << dir;
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        ADD_FAILURE() << "test corpus folder has no " << extension << " files: " << dir;
    return files;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The expected straight [r, g, b, a, ...] samples of a PngSuite picture, as stored in
// pngsuite/expected/: NAME.rgba holds one byte a sample, NAME.rgba16 two (big-endian) for 16-bit
// pictures. Nothing when neither file is there.
struct ExpectedSamples {
    std::vector<uint32_t> values;
    bool sixteenBit = false;
};

inline std::optional<ExpectedSamples> expectedSamples(const std::string& name) {
    const auto base = corpusPath("pngsuite/expected/" + name);
    for (const bool sixteenBit : {false, true}) {
        auto path = base;
        path += sixteenBit ? ".rgba16" : ".rgba";
        if (!std::filesystem::exists(path)) continue;
        const std::vector<uint8_t> bytes = readBytes(path);
        ExpectedSamples samples{{}, sixteenBit};
        const size_t width = sixteenBit ? 2 : 1;
        if (bytes.size() % (4 * width) != 0) {
            ADD_FAILURE() << path << " does not hold whole pixels";
            return std::nullopt;
        }
        for (size_t i = 0; i < bytes.size(); i += width)
            samples.values.push_back(sixteenBit ? (uint32_t{bytes[i]} << 8) | bytes[i + 1]
                                                : bytes[i]);
        return samples;
    }
    return std::nullopt;
}

// How 16-bit samples become 8-bit ones.
enum class Reduce16 { Round, HighByte };

// Straight [r, g, b, a, ...] samples as premultiplied ARGB; 16-bit samples (`sixteenBit`) are
// reduced to 8 bits first.
inline std::vector<uint32_t> premultipliedFromRgba(const std::vector<uint32_t>& rgba,
                                                   bool sixteenBit,
                                                   Reduce16 reduce = Reduce16::Round) {
    std::vector<uint32_t> out(rgba.size() / 4);
    auto to8 = [&](uint32_t v) -> uint32_t {
        if (!sixteenBit) return v;
        return reduce == Reduce16::Round ? (v * 255 + 32767) / 65535 : v >> 8;
    };
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = premultiplied(to8(rgba[4 * i + 3]), to8(rgba[4 * i]), to8(rgba[4 * i + 1]),
                               to8(rgba[4 * i + 2]));
    return out;
}

// Compares premultiplied pixels: alpha and every channel of opaque pixels exactly; colour
// channels of translucent pixels within `translucentTolerance`.
inline ::testing::AssertionResult samePixels(const Image& actual, int32_t width, int32_t height,
                                             const std::vector<uint32_t>& expected,
                                             int translucentTolerance = 0) {
    if (actual.width() != width || actual.height() != height)
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << ", expected " << width << "x" << height;
    if (expected.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return ::testing::AssertionFailure() << "expectation holds " << expected.size()
                                             << " pixels, not " << width << "x" << height;
    size_t bad = 0;
    std::string first;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t a = actual.pixel(x, y), e = expected[y * width + x];
            bool ok = (a >> 24) == (e >> 24);
            const int tolerance = ((e >> 24) == 255) ? 0 : translucentTolerance;
            for (int shift = 0; shift < 24 && ok; shift += 8) {
                const int d =
                    static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF);
                ok = std::abs(d) <= tolerance;
            }
            if (!ok && bad++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d,%d) is %08X, expected %08X", x, y, a, e);
                first = text;
            }
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ; first " << first;
}

// Runs `decode` and checks that it fails with error 481; the description for the caller.
template <class F>
::testing::AssertionResult failsAsInvalidPicture(F&& decode, std::string* description = nullptr) {
    try {
        decode();
    } catch (const RuntimeError& e) {
        if (description) *description = e.description();
        if (e.number() != err::InvalidPicture)
            return ::testing::AssertionFailure()
                   << "error " << e.number() << ": " << e.description();
        if (e.description().rfind("Invalid picture: ", 0) != 0)
            return ::testing::AssertionFailure() << "description is \"" << e.description() << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "decoded without an error";
}

inline void putLe16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void putLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP put together field by field; the optional fields override what would be correct.
struct BmpLayout {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint32_t> masks;    // in the header when it has room, else after it
    std::vector<uint8_t> pixels;    // the pixel data as stored
    std::optional<uint32_t> fileSize, dataOffset, imageSize, colorsUsed;
    uint16_t planes = 1;
};

inline std::vector<uint8_t> buildBmp(const BmpLayout& s) {
    const size_t inHeader = s.headerSize >= 56 ? 4 : s.headerSize >= 52 ? 3 : 0;
    const size_t afterHeader = inHeader ? 0 : s.masks.size();
    const size_t paletteAt = 14 + s.headerSize + 4 * afterHeader;
    const size_t entry = s.headerSize == 12 ? 3 : 4;
    const size_t dataAt = paletteAt + entry * s.palette.size();
    const size_t total = dataAt + s.pixels.size();
    std::vector<uint8_t> out(dataAt);
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, s.fileSize.value_or(static_cast<uint32_t>(total)));
    putLe32(out, 10, s.dataOffset.value_or(static_cast<uint32_t>(dataAt)));
    putLe32(out, 14, s.headerSize);
    if (s.headerSize == 12) {
        putLe16(out, 18, static_cast<uint32_t>(s.width));
        putLe16(out, 20, static_cast<uint32_t>(s.height));
        putLe16(out, 22, s.planes);
        putLe16(out, 24, s.bits);
    } else {
        putLe32(out, 18, static_cast<uint32_t>(s.width));
        putLe32(out, 22, static_cast<uint32_t>(s.height));
        putLe16(out, 26, s.planes);
        putLe16(out, 28, s.bits);
        putLe32(out, 30, s.compression);
        putLe32(out, 34, s.imageSize.value_or(static_cast<uint32_t>(s.pixels.size())));
        putLe32(out, 46, s.colorsUsed.value_or(static_cast<uint32_t>(s.palette.size())));
        for (size_t i = 0; i < s.masks.size() && i < inHeader; ++i)
            putLe32(out, 54 + 4 * i, s.masks[i]);
    }
    for (size_t i = 0; i < afterHeader; ++i) putLe32(out, 14 + s.headerSize + 4 * i, s.masks[i]);
    for (size_t i = 0; i < s.palette.size(); ++i) {
        uint8_t* e = out.data() + paletteAt + entry * i;
        e[0] = static_cast<uint8_t>(s.palette[i]);
        e[1] = static_cast<uint8_t>(s.palette[i] >> 8);
        e[2] = static_cast<uint8_t>(s.palette[i] >> 16);
    }
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

inline uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Appends a PNG chunk with its length and CRC.
inline void appendPngChunk(std::vector<uint8_t>& out, const char* type,
                           const std::vector<uint8_t>& body) {
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    be32(static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    be32(crc32(out.data() + start, out.size() - start));
}

// A PNG signature and IHDR for an RGBA image of the given size, then an IDAT whose contents are
// never reached when the header is refused.
inline std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height, uint8_t bits = 8,
                                          bool interlaced = false) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr(13);
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    ihdr[8] = bits;
    ihdr[9] = 6;  // RGBA
    ihdr[12] = interlaced ? 1 : 0;
    appendPngChunk(out, "IHDR", ihdr);
    appendPngChunk(out, "IDAT", {0x78, 0x01});
    appendPngChunk(out, "IEND", {});
    return out;
}

}  // namespace host::codec::testing
