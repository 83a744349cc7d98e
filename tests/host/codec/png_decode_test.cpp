#include "host/codec/png_decode.hpp"
#include "support/memory_cap.hpp"

#include <gtest/gtest.h>

#include "host/codec/codec_test_support.hpp"
#include "host/codec/png_encode.hpp"

namespace host::codec {
namespace {

using namespace host::codec::testing;

struct PngHeader {
    uint32_t width, height;
    int bits;
    bool interlaced;
};

PngHeader headerOf(const std::vector<uint8_t>& png) {
    auto be32 = [&](size_t at) {
        return (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
               (uint32_t{png[at + 2]} << 8) | png[at + 3];
    };
    return {be32(16), be32(20), png[24], png[28] != 0};
}

// Every valid PngSuite file against the pixels in expected/ (straight RGBA as stored, 16-bit
// samples for 16-bit files; the _to8 variants are another program's mixed rounding and are not
// used). The decoder reduces 16 to 8 bits by rounding, as the expectation here does.
//
// One class has a tolerance: interlaced 16-bit files are read at 16 bits and premultiplied there
// before being reduced (see png_decode.cpp), so the colour channels of their translucent pixels
// may differ by 1 from premultiplying at 8 bits (they do in basi4a16 and basi6a16). Alpha and
// opaque pixels stay exact.
TEST(PngDecodeTest, EveryValidPngSuiteFileDecodesToItsExpectedPixels) {
    const auto files = corpusFiles("pngsuite/png", ".png");
    int checked = 0;
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        if (name[0] == 'x') continue;
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = readBytes(file);
        ASSERT_GE(bytes.size(), 33u);
        const PngHeader header = headerOf(bytes);

        const auto samples = expectedSamples(name);
        ASSERT_TRUE(samples) << "no expected pixels";
        ASSERT_EQ(samples->sixteenBit, header.bits == 16);
        const auto expected = premultipliedFromRgba(samples->values, samples->sixteenBit);

        const Image image = decodePng(bytes);
        const int tolerance = header.bits == 16 && header.interlaced ? 1 : 0;
        EXPECT_TRUE(samePixels(image, static_cast<int32_t>(header.width),
                               static_cast<int32_t>(header.height), expected, tolerance));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The x files are damaged on purpose: bad signatures, CRCs, IHDR fields, missing IDAT.
TEST(PngDecodeTest, EveryCorruptPngSuiteFileIsRefused) {
    const auto files = corpusFiles("pngsuite/png", ".png");
    int checked = 0;
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        if (name[0] != 'x') continue;
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = readBytes(file);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodePng(bytes); }));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

Image testPattern(int32_t width, int32_t height) {
    Image image(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.setPixel(x, y,
                           0xFF000000u | static_cast<uint32_t>((x * 6) << 16) |
                               static_cast<uint32_t>((y * 8) << 8) | static_cast<uint32_t>(x ^ y));
    return image;
}

// A gAMA chunk does not change the samples; a gamma of 1.0 would otherwise brighten most.
TEST(PngDecodeTest, GammaChunkDoesNotChangeTheSamples) {
    PngEncoder encoder;
    const Image image = testPattern(20, 10);
    const std::vector<uint8_t> plain = encoder.encode(image);
    for (uint32_t gamma : {100000u, 45455u, 250000u}) {
        SCOPED_TRACE(gamma);
        // After the signature and IHDR (8 + 25 bytes).
        std::vector<uint8_t> withGamma(plain.begin(), plain.begin() + 33);
        appendPngChunk(withGamma, "gAMA",
                       {static_cast<uint8_t>(gamma >> 24), static_cast<uint8_t>(gamma >> 16),
                        static_cast<uint8_t>(gamma >> 8), static_cast<uint8_t>(gamma)});
        withGamma.insert(withGamma.end(), plain.begin() + 33, plain.end());
        EXPECT_TRUE(samePixels(decodePng(withGamma), 20, 10,
                               std::vector<uint32_t>(image.data(), image.data() + 200)));
    }
}

TEST(PngDecodeTest, TruncatedPngIsRefusedWhereverItIsCut) {
    PngEncoder encoder;
    const std::vector<uint8_t> png = encoder.encode(testPattern(40, 30));
    // Inside the signature, inside IHDR, at the start of IDAT, halfway, inside the checksum
    // that ends the compressed data.
    for (size_t keep : {size_t{5}, size_t{20}, size_t{45}, png.size() / 2, png.size() - 18}) {
        SCOPED_TRACE(keep);
        const std::vector<uint8_t> cut(png.begin(), png.begin() + static_cast<ptrdiff_t>(keep));
        std::string description;
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodePng(cut); }, &description));
        if (keep > 8) {
            EXPECT_EQ(description, "Invalid picture: PNG is truncated");
        }
    }
}

TEST(PngDecodeTest, HeaderBeyondTheLimitsIsRefusedBeforeDecoding) {
    const struct {
        uint32_t width, height;
        uint8_t bits;
        bool interlaced;
        const char* limit;
    } cases[] = {
        {16385, 1, 8, false, "16384 pixels a side"},
        {1, 16385, 8, false, "16384 pixels a side"},
        {16384, 4097, 8, false, "256 MiB"},  // 16384 * 4097 * 4 bytes is just over 256 MiB
        {1000000, 1000000, 8, false, "16384 pixels a side"},
        // Read through a 16-bit buffer of 8 bytes a pixel (see png_decode.cpp).
        {8192, 4097, 16, true, "256 MiB of pixels while it is decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string description;
        const auto png = pngHeaderOnly(c.width, c.height, c.bits, c.interlaced);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodePng(png); }, &description));
        EXPECT_NE(description.find(c.limit), std::string::npos) << description;
    }
}

// libpng reserves a text or palette chunk's declared length before reading it: a few hundred
// bytes claiming a 2 GB chunk are refused as truncated before that reservation.
TEST(PngDecodeTest, AChunkLongerThanTheFileIsRefusedBeforeItIsRead) {
    const std::vector<uint8_t> valid = pngHeaderOnly(1, 1);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "IDAT"}) {
        SCOPED_TRACE(type);
        // The signature and IHDR, then a chunk header claiming 2 GB and 180 bytes.
        std::vector<uint8_t> png(33 + 8 + 180, 'x');
        std::copy(valid.begin(), valid.begin() + 33, png.begin());
        const uint8_t header[8] = {0x7F,
                                   0xFF,
                                   0x00,
                                   0x00,
                                   uint8_t(type[0]),
                                   uint8_t(type[1]),
                                   uint8_t(type[2]),
                                   uint8_t(type[3])};
        std::copy(header, header + 8, png.begin() + 33);
        std::string description;
        const size_t growth = test_support::addressSpacePeakGrowth(
            [&] { EXPECT_TRUE(failsAsInvalidPicture([&] { decodePng(png); }, &description)); });
        EXPECT_EQ(description, "Invalid picture: PNG is truncated");
        EXPECT_LT(growth, size_t{64} << 20);
    }
}

TEST(PngDecodeTest, WidestAllowedPictureDecodes) {
    Image wide(kMaxPictureSide, 1);
    for (int32_t x = 0; x < kMaxPictureSide; ++x)
        wide.setPixel(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
    PngEncoder encoder;
    const Image back = decodePng(encoder.encode(wide));
    ASSERT_EQ(back.width(), kMaxPictureSide);
    ASSERT_EQ(back.height(), 1);
    EXPECT_TRUE(std::equal(wide.data(), wide.data() + kMaxPictureSide, back.data()));
}

}  // namespace
}  // namespace host::codec
