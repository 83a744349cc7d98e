#include "host/codec/bmp_decode.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "host/codec/codec_test_support.hpp"
#include "host/codec/png_decode.hpp"

namespace host::codec {
namespace {

using namespace host::codec::testing;

std::vector<uint32_t> pixelsOf(const Image& image) {
    return std::vector<uint32_t>(image.data(), image.data() + image.width() * image.height());
}

// bmpsuite's good files against the reference PNGs its map names (several files share one).
// pal8nonsquare.bmp declares pixels twice as tall as wide; the map names a reference stretched
// to that shape (and resampled), but pictures here are drawn pixel for pixel, so it is compared
// with the unstretched reference the corpus also has.
TEST(BmpDecodeTest, EveryBmpsuiteGoodFileDecodesToItsReference) {
    std::map<std::string, std::string> reference;
    {
        const std::vector<uint8_t> map = readBytes(corpusPath("bmpsuite/reference/map.tsv"));
        std::istringstream lines(std::string(map.begin(), map.end()));
        std::string bmp, png;
        while (lines >> bmp >> png) reference[bmp] = png;
    }
    const auto files = corpusFiles("bmpsuite/good", ".bmp");
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const auto found = reference.find(name);
        ASSERT_NE(found, reference.end()) << "no reference in map.tsv";
        const std::string png = name == "pal8nonsquare.bmp" ? "pal8nonsquare-e.png" : found->second;
        const Image expected = decodePng(readBytes(corpusPath("bmpsuite/reference/" + png)));
        EXPECT_TRUE(samePixels(decodeBmp(readBytes(file)), expected.width(), expected.height(),
                               pixelsOf(expected)));
    }
}

// pngsuite/bmp holds the PngSuite pictures converted to 32-bit BMPs (124-byte header, alpha
// mask); expected/ has their pixels. For 16-bit pictures the BMPs hold the converter's 8-bit
// values: the _to8 file where there is one, else the high byte of each 16-bit sample (which is
// what basn4a16.bmp and the other three such files hold, byte for byte).
TEST(BmpDecodeTest, EveryPngSuiteBmpDecodesToItsExpectedPixels) {
    const auto files = corpusFiles("pngsuite/bmp", ".bmp");
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        SCOPED_TRACE(name);
        auto samples = expectedSamples(name + "_to8");
        if (!samples) samples = expectedSamples(name);
        ASSERT_TRUE(samples) << "no expected pixels";
        const Image image = decodeBmp(readBytes(file));
        EXPECT_TRUE(samePixels(
            image, image.width(), image.height(),
            premultipliedFromRgba(samples->values, samples->sixteenBit, Reduce16::HighByte)));
    }
}

// Malformed files: refused with 481, or decoded at exactly their declared size; never a crash
// or an out-of-bounds read (the sanitizer build checks that). Where the reason to refuse is
// clear it is checked too, so that a file is not refused by accident of an earlier check.
TEST(BmpDecodeTest, BmpsuiteBadFilesAreRefusedOrDecodedAtTheirDeclaredSize) {
    const std::map<std::string, std::string> refusedFor = {
        {"badbitcount.bmp", "30000 bits a pixel"},
        {"badbitssize.bmp", "bytes of pixel data"},
        {"badfilesize.bmp", "declares 2111692253 bytes"},
        {"badheadersize.bmp", "info header of 66 bytes"},
        {"badpalettesize.bmp", "palette of 305402420 colours"},
        {"badplanes.bmp", "30000 planes"},
        {"badwidth.bmp", "width -127"},
        {"reallybig.bmp", ""},
        {"shortfile.bmp", ""},
    };
    const auto files = corpusFiles("bmpsuite/bad", ".bmp");
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = readBytes(file);
        const auto reason = refusedFor.find(name);
        try {
            const Image image = decodeBmp(bytes);
            EXPECT_EQ(reason, refusedFor.end()) << "decoded";
            ASSERT_GE(bytes.size(), 26u);
            int32_t width = 0, height = 0;
            std::memcpy(&width, bytes.data() + 18, 4);
            std::memcpy(&height, bytes.data() + 22, 4);
            EXPECT_EQ(image.width(), width);
            EXPECT_EQ(image.height(), std::abs(height));
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), err::InvalidPicture) << e.description();
            if (reason != refusedFor.end()) {
                EXPECT_NE(e.description().find(reason->second), std::string::npos)
                    << e.description();
            }
        }
    }
}

// Straight 0xAARRGGBB as the premultiplied pixel a decoder returns.
uint32_t pm(uint32_t argb) {
    return premultiply(argb);
}

std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A 2x2 picture, bottom row first: blue, green / red, white.
const std::vector<uint32_t> kTwoByTwo = {0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00};
const std::vector<uint8_t> kTwoByTwo24 = bytesOf({
    0xFF, 0, 0, 0, 0xFF, 0, 0, 0,        // bottom row: blue, green, padding
    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,  // top row: red, white, padding
});

TEST(BmpDecodeTest, EveryInfoHeaderSizeReadsTheSamePicture) {
    for (uint32_t headerSize : {12u, 40u, 52u, 56u, 108u, 124u}) {
        SCOPED_TRACE(headerSize);
        BmpLayout layout;
        layout.width = 2;
        layout.height = 2;
        layout.headerSize = headerSize;
        layout.pixels = kTwoByTwo24;
        EXPECT_TRUE(samePixels(decodeBmp(buildBmp(layout)), 2, 2, kTwoByTwo));
    }
}

TEST(BmpDecodeTest, TopDownRowsReadTheSamePicture) {
    BmpLayout layout;
    layout.width = 2;
    layout.height = -2;
    layout.pixels.assign(kTwoByTwo24.begin() + 8, kTwoByTwo24.end());
    layout.pixels.insert(layout.pixels.end(), kTwoByTwo24.begin(), kTwoByTwo24.begin() + 8);
    EXPECT_TRUE(samePixels(decodeBmp(buildBmp(layout)), 2, 2, kTwoByTwo));
}

// Which 16- and 32-bit files have alpha (see bmp_decode.hpp): only those whose header gives an
// alpha mask. The pixel holds red C0, green 40, blue 20 and 80 in the spare (or alpha) bits.
TEST(BmpDecodeTest, AlphaComesOnlyFromAnAlphaMask) {
    const std::vector<uint8_t> pixel32 = bytesOf({0x20, 0x40, 0xC0, 0x80});
    const uint32_t opaque = 0xFFC04020, translucent = pm(0x80C04020);
    const struct {
        const char* name;
        uint32_t headerSize, compression;
        uint16_t bits;
        std::vector<uint32_t> masks;
        std::vector<uint8_t> pixel;
        uint32_t expected;
    } cases[] = {
        {"BI_RGB, 40-byte header", 40, 0, 32, {}, pixel32, opaque},
        {"BI_BITFIELDS, 40-byte header", 40, 3, 32, {0xFF0000, 0xFF00, 0xFF}, pixel32, opaque},
        {"BI_ALPHABITFIELDS, 40-byte header",
         40,
         6,
         32,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         pixel32,
         translucent},
        {"BI_BITFIELDS, 52-byte header", 52, 3, 32, {0xFF0000, 0xFF00, 0xFF}, pixel32, opaque},
        {"BI_BITFIELDS, 56-byte header",
         56,
         3,
         32,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         pixel32,
         translucent},
        {"BI_BITFIELDS, v5 header",
         124,
         3,
         32,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         pixel32,
         translucent},
        {"BI_BITFIELDS, v5 header without alpha mask",
         124,
         3,
         32,
         {0xFF0000, 0xFF00, 0xFF, 0},
         pixel32,
         opaque},
        {"BI_RGB, v4 header with alpha mask",
         108,
         0,
         32,
         {0, 0, 0, 0xFF000000},
         pixel32,
         translucent},
        {"BI_RGB, v4 header without alpha mask", 108, 0, 32, {0, 0, 0, 0}, pixel32, opaque},
        {"BI_RGB, v4 header with an alpha mask over the colours",
         108,
         0,
         32,
         {0, 0, 0, 0xFFFF0000},
         pixel32,
         opaque},
        // A4 R4 G4 B4: 8, C, 4, 2 widen to 88, CC, 44, 22.
        {"16-bit 4444, v5 header",
         124,
         3,
         16,
         {0x0F00, 0x00F0, 0x000F, 0xF000},
         bytesOf({0x42, 0x8C, 0, 0}),
         pm(0x88CC4422)},
        {"16-bit 4444, 40-byte header",
         40,
         3,
         16,
         {0x0F00, 0x00F0, 0x000F},
         bytesOf({0x42, 0x8C, 0, 0}),
         0xFFCC4422},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.headerSize = c.headerSize;
        layout.compression = c.compression;
        layout.bits = c.bits;
        layout.masks = c.masks;
        layout.pixels = c.pixel;
        EXPECT_TRUE(samePixels(decodeBmp(buildBmp(layout)), 1, 1, {c.expected}));
    }
}

// Sizes chosen so that 32-bit arithmetic on them would wrap and pass naive checks.
TEST(BmpDecodeTest, HeaderFieldsThatWouldOverflowAreRefused) {
    BmpLayout base;
    base.width = 2;
    base.height = 2;
    base.pixels = kTwoByTwo24;
    const struct {
        const char* name;
        std::function<void(BmpLayout&)> change;
        const char* reason;
    } cases[] = {
        {"palette entries * 4 wrap to 0", [](BmpLayout& s) { s.colorsUsed = 0x40000000; },
         "palette"},
        {"8-bit palette of 2^32 - 1 colours",
         [](BmpLayout& s) {
             s.bits = 8;
             s.colorsUsed = 0xFFFFFFFF;
         },
         "too large"},
        {"data offset at the top of the 32-bit range",
         [](BmpLayout& s) { s.dataOffset = 0xFFFFFFFF; }, "offset"},
        {"offset + image size wraps", [](BmpLayout& s) { s.imageSize = 0xFFFFFFF0; },
         "bytes of pixel data"},
        {"file size beyond the file", [](BmpLayout& s) { s.fileSize = 0xFFFFFFFF; }, "declares"},
        {"row bytes of a 2^31 - 1 wide row wrap",
         [](BmpLayout& s) {
             s.width = 0x7FFFFFFF;
             s.bits = 32;
         },
         "16384 pixels a side"},
        {"top-down height of -2^31",
         [](BmpLayout& s) { s.height = std::numeric_limits<int32_t>::min(); },
         "16384 pixels a side"},
        {"16-bit mask outside the pixel",
         [](BmpLayout& s) {
             s.bits = 16;
             s.compression = 3;
             s.masks = {0xFFFF0000, 0x3E0, 0x1F};
         },
         "outside"},
        {"masks overlap",
         [](BmpLayout& s) {
             s.bits = 32;
             s.compression = 3;
             s.masks = {0xFF0000, 0xFFFF00, 0xFF};
         },
         "overlap"},
        {"mask with a gap",
         [](BmpLayout& s) {
             s.bits = 32;
             s.compression = 3;
             s.masks = {0xF0F0000, 0xFF00, 0xFF};
         },
         "contiguous"},
        {"no pixels", [](BmpLayout& s) { s.height = 0; }, "no pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout = base;
        c.change(layout);
        std::string description;
        const auto bmp = buildBmp(layout);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodeBmp(bmp); }, &description));
        EXPECT_NE(description.find(c.reason), std::string::npos) << description;
    }
}

TEST(BmpDecodeTest, DimensionsBeyondTheLimitsAreRefusedBeforeReadingPixels) {
    const struct {
        int32_t width, height;
        const char* limit;
    } cases[] = {
        {16385, 1, "16384 pixels a side"},
        {1, -16385, "16384 pixels a side"},
        {16384, 4097, "256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        BmpLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.imageSize = 0;  // the file holds no pixel data at all
        std::string description;
        const auto bmp = buildBmp(layout);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodeBmp(bmp); }, &description));
        EXPECT_NE(description.find(c.limit), std::string::npos) << description;
    }
}

TEST(BmpDecodeTest, DeclaredSizesLargerThanTheFileAreRefused) {
    BmpLayout base;
    base.width = 2;
    base.height = 2;
    base.pixels = kTwoByTwo24;
    const struct {
        const char* name;
        std::function<void(BmpLayout&)> change;
    } cases[] = {
        {"file size one byte more",
         [](BmpLayout& s) { s.fileSize = static_cast<uint32_t>(buildBmp(s).size() + 1); }},
        {"image size one byte more", [](BmpLayout& s) { s.imageSize = 17; }},
        {"a pixel missing", [](BmpLayout& s) { s.pixels.resize(13); }},
        {"palette beyond the end",
         [](BmpLayout& s) {
             s.bits = 8;
             s.colorsUsed = 200;
             s.palette = {0, 0};
             s.pixels = bytesOf({0, 0, 0, 0, 0, 0, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout = base;
        c.change(layout);
        const auto bmp = buildBmp(layout);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodeBmp(bmp); }));
    }
    // Only the padding of the last row missing: every pixel is there.
    BmpLayout layout = base;
    layout.pixels.resize(14);
    EXPECT_TRUE(samePixels(decodeBmp(buildBmp(layout)), 2, 2, kTwoByTwo));
}

// Palette files with an index beyond the palette: plain and RLE, at 1, 4 and 8 bits. The last
// index within the palette decodes.
TEST(BmpDecodeTest, PaletteIndexBeyondThePaletteIsRefused) {
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const struct {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        size_t colours;
        std::vector<uint8_t> pixels;
        bool valid;
    } cases[] = {
        {"1-bit, index 1 of 1", 1, 0, 1, bytesOf({0x80, 0, 0, 0}), false},
        {"1-bit, index 0 of 1", 1, 0, 1, bytesOf({0x00, 0, 0, 0}), true},
        {"4-bit, index 3 of 3", 4, 0, 3, bytesOf({0x30, 0, 0, 0}), false},
        {"4-bit, index 2 of 3", 4, 0, 3, bytesOf({0x20, 0, 0, 0}), true},
        {"8-bit, index 2 of 2", 8, 0, 2, bytesOf({2, 0, 0, 0}), false},
        {"8-bit, index 1 of 2", 8, 0, 2, bytesOf({1, 0, 0, 0}), true},
        {"RLE8 run, index 4 of 4", 8, 1, 4, bytesOf({1, 4, 0, 1}), false},
        {"RLE8 literal, index 4 of 4", 8, 1, 4, bytesOf({0, 3, 0, 1, 4, 0, 0, 1}), false},
        {"RLE8 literal, index 3 of 4", 8, 1, 4, bytesOf({0, 3, 0, 1, 3, 0, 0, 1}), true},
        {"RLE4 run, second index 4 of 4", 4, 2, 4, bytesOf({2, 0x34, 0, 1}), false},
        {"RLE4 literal, index 5 of 5", 4, 2, 5, bytesOf({0, 3, 0x12, 0x50, 0, 1}), false},
        {"RLE4 literal, index 4 of 5", 4, 2, 5, bytesOf({0, 3, 0x12, 0x40, 0, 1}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.width = 3;
        layout.bits = c.bits;
        layout.compression = c.compression;
        layout.palette.assign(palette.begin(), palette.begin() + static_cast<ptrdiff_t>(c.colours));
        layout.pixels = c.pixels;
        const auto bmp = buildBmp(layout);
        if (c.valid) {
            EXPECT_NO_THROW(decodeBmp(bmp));
        } else {
            std::string description;
            EXPECT_TRUE(failsAsInvalidPicture([&] { decodeBmp(bmp); }, &description));
            EXPECT_NE(description.find("palette of"), std::string::npos) << description;
        }
    }
}

// RLE streams on a 4x2 picture with palette 0 black, 1 red, 2 green; rows are listed top first
// in the expectations, bottom first in the streams. 0 is a pixel the stream leaves unwritten.
TEST(BmpDecodeTest, RleStreamsAreClippedToThePicture) {
    const uint32_t k = 0xFF000000, r = 0xFFFF0000, g = 0xFF00FF00, none = 0;
    const struct {
        const char* name;
        uint32_t compression;
        std::vector<uint8_t> stream;
        std::vector<uint32_t> expected;  // top row first
    } cases[] = {
        {"runs of each row", 1, bytesOf({4, 1, 0, 0, 4, 2, 0, 1}), {g, g, g, g, r, r, r, r}},
        // The long run or literal is in the top row, which lies first in memory, so spilling
        // over would show in the bottom row.
        {"run past the row end is clipped, not wrapped",
         1,
         bytesOf({4, 1, 0, 0, 6, 2, 0, 1}),
         {g, g, g, g, r, r, r, r}},
        {"literal past the row end is clipped",
         1,
         bytesOf({4, 1, 0, 0, 0, 5, 2, 2, 2, 2, 2, 0, 0, 1}),
         {g, g, g, g, r, r, r, r}},
        {"delta skips pixels",
         1,
         bytesOf({0, 2, 2, 1, 2, 1, 0, 1}),
         {none, none, r, r, none, none, none, none}},
        {"end of bitmap early",
         1,
         bytesOf({2, 2, 0, 1}),
         {none, none, none, none, g, g, none, none}},
        {"rows past the last are ignored",
         1,
         bytesOf({4, 1, 0, 0, 4, 2, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1}),
         {g, g, g, g, r, r, r, r}},
        {"delta past the last row ends the picture",
         1,
         bytesOf({4, 1, 0, 2, 0, 9}),
         {none, none, none, none, r, r, r, r}},
        {"RLE4 run alternates its two indices",
         2,
         bytesOf({4, 0x12, 0, 0, 3, 0x20, 0, 1}),
         {g, k, g, none, r, g, r, g}},
        {"RLE4 odd literal is padded",
         2,
         bytesOf({0, 3, 0x21, 0x20, 0, 0, 0, 0, 0, 1}),
         {none, none, none, none, g, r, g, none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.width = 4;
        layout.height = 2;
        layout.bits = c.compression == 1 ? 8 : 4;
        layout.compression = c.compression;
        layout.palette = {0x000000, 0xFF0000, 0x00FF00};
        layout.pixels = c.stream;
        EXPECT_TRUE(samePixels(decodeBmp(buildBmp(layout)), 4, 2, c.expected));
    }
}

TEST(BmpDecodeTest, MalformedRleStreamsAreRefused) {
    const struct {
        const char* name;
        uint32_t compression;
        std::vector<uint8_t> stream;
        int32_t height;
    } cases[] = {
        {"ends before the last row", 1, bytesOf({4, 1, 0, 0, 4, 1}), 2},
        {"ends inside a pair", 1, bytesOf({4, 1, 0}), 2},
        {"literal longer than the data", 1, bytesOf({0, 6, 1, 1}), 2},
        {"RLE4 literal longer than the data", 2, bytesOf({0, 7, 0x11, 0x11}), 2},
        {"delta without its offsets", 1, bytesOf({0, 2, 1}), 2},
        {"top-down rows", 1, bytesOf({4, 1, 0, 0, 4, 1, 0, 1}), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout layout;
        layout.width = 4;
        layout.height = c.height;
        layout.bits = c.compression == 1 ? 8 : 4;
        layout.compression = c.compression;
        layout.palette = {0x000000, 0xFF0000};
        layout.pixels = c.stream;
        const auto bmp = buildBmp(layout);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodeBmp(bmp); }));
    }
}

}  // namespace
}  // namespace host::codec
