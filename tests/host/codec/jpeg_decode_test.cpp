#include "host/codec/jpeg_decode.hpp"

#include <gtest/gtest.h>

#include "host/codec/codec_test_support.hpp"
#include "host/codec/jpeg_test_encoder.hpp"

namespace host::codec {
namespace {

using namespace host::codec::testing;

// 32x16 pixels in four 8x8-aligned flat blocks a row (red, green, blue, grey) over two block
// rows; flat blocks survive JPEG compression almost unchanged.
constexpr uint32_t kBlocks[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080,
                                 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x202020};
uint32_t blockColour(int x, int y) {
    return kBlocks[(y / 8) * 4 + x / 8];
}

JpegLayout rgbBlocks() {
    JpegLayout layout;
    layout.width = 32;
    layout.height = 16;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            const uint32_t c = blockColour(x, y);
            layout.samples.push_back(static_cast<uint8_t>(c >> 16));
            layout.samples.push_back(static_cast<uint8_t>(c >> 8));
            layout.samples.push_back(static_cast<uint8_t>(c));
        }
    return layout;
}

// Every pixel opaque and each channel within `tolerance` of `expected(x, y)`.
template <class F>
::testing::AssertionResult closeTo(const Image& image, int width, int height, F expected,
                                   int tolerance) {
    if (image.width() != width || image.height() != height)
        return ::testing::AssertionFailure() << "size " << image.width() << "x" << image.height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = image.pixel(x, y), e = expected(x, y);
            if ((p >> 24) != 0xFF)
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") not opaque";
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF);
                if (std::abs(d) > tolerance)
                    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is "
                                                         << std::hex << p << ", expected " << e;
            }
        }
    return ::testing::AssertionSuccess();
}

TEST(JpegDecodeTest, BaselineAndProgressiveColourJpegsDecode) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        JpegLayout layout = rgbBlocks();
        layout.progressive = progressive;
        EXPECT_TRUE(closeTo(decodeJpeg(encodeJpeg(layout)), 32, 16, blockColour, 3));
    }
}

TEST(JpegDecodeTest, GreyscaleJpegDecodesToGreyPixels) {
    JpegLayout layout;
    layout.width = 64;
    layout.height = 8;
    layout.input = JCS_GRAYSCALE;
    // Flat 8x8 blocks of grey 0, 36, ..., 252.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) layout.samples.push_back(static_cast<uint8_t>(x / 8 * 36));
    const auto grey = [](int x, int) {
        const uint32_t v = static_cast<uint32_t>(x / 8 * 36);
        return (v << 16) | (v << 8) | v;
    };
    EXPECT_TRUE(closeTo(decodeJpeg(encodeJpeg(layout)), 64, 8, grey, 2));
}

// Inks as the usual writers store them (inverted, with an Adobe marker, which libjpeg writes
// for CMYK), stored as CMYK and as YCCK.
TEST(JpegDecodeTest, CmykJpegsDecodeToTheirColours) {
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
        JpegLayout layout = rgbBlocks();
        layout.input = JCS_CMYK;
        layout.stored = stored;
        layout.samples.clear();
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x) {
                const uint32_t c = blockColour(x, y);
                const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
                const uint32_t k = std::max({r, g, b});  // 255 - black ink, inverted
                auto ink = [&](uint32_t v) {             // inverted ink for one channel
                    return static_cast<uint8_t>(k == 0 ? 255 : (v * 255 + k / 2) / k);
                };
                layout.samples.push_back(ink(r));
                layout.samples.push_back(ink(g));
                layout.samples.push_back(ink(b));
                layout.samples.push_back(static_cast<uint8_t>(k));
            }
        EXPECT_TRUE(closeTo(decodeJpeg(encodeJpeg(layout)), 32, 16, blockColour, 4));
    }
}

TEST(JpegDecodeTest, ScansAreCappedAtOneHundred) {
    JpegLayout layout;
    layout.width = 16;
    layout.height = 16;
    layout.input = JCS_GRAYSCALE;
    layout.samples.assign(256, 128);
    layout.scans = greyScanScript(kMaxJpegScans);
    EXPECT_NO_THROW(decodeJpeg(encodeJpeg(layout)));

    layout.scans = greyScanScript(kMaxJpegScans + 1);
    std::string description;
    const auto tooMany = encodeJpeg(layout);
    EXPECT_TRUE(failsAsInvalidPicture([&] { decodeJpeg(tooMany); }, &description));
    EXPECT_NE(description.find("more than 100 scans"), std::string::npos) << description;
}

// libjpeg would fill a truncated or damaged file with made-up pixels and only warn; here any
// warning refuses the picture.
TEST(JpegDecodeTest, TruncatedOrDamagedJpegIsRefused) {
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbBlocks());
    // The entropy-coded data starts after the last SOS segment; find its first byte.
    size_t sos = 0;
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) sos = i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    ASSERT_GT(sos, 0u);

    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.emplace_back("cut inside the header",
                       std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 100));
    cases.emplace_back(
        "cut inside the image data",
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(sos + 20)));
    cases.emplace_back("end marker missing", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 2));
    std::vector<uint8_t> marker = jpeg;
    marker[sos + 10] = 0xFF;  // a stray marker inside the image data
    marker[sos + 11] = 0xD5;
    cases.emplace_back("stray marker in the data", marker);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodeJpeg(bytes); }));
    }
}

// The frame header's dimensions are patched after encoding a small picture, so a refusal can
// only come from the check made before the pixels are allocated.
TEST(JpegDecodeTest, DimensionsBeyondTheLimitsAreRefusedBeforeDecoding) {
    const std::vector<uint8_t> jpeg = encodeJpeg(rgbBlocks());
    size_t sof = 0;
    for (size_t i = 2; i + 1 < jpeg.size() && sof == 0; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) sof = i;
    ASSERT_GT(sof, 0u);
    const struct {
        uint16_t width, height;
        const char* limit;
    } cases[] = {
        {16385, 16, "16384 pixels a side"},
        {32, 65000, "16384 pixels a side"},
        {16384, 4097, "256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> big = jpeg;
        big[sof + 5] = static_cast<uint8_t>(c.height >> 8);
        big[sof + 6] = static_cast<uint8_t>(c.height);
        big[sof + 7] = static_cast<uint8_t>(c.width >> 8);
        big[sof + 8] = static_cast<uint8_t>(c.width);
        std::string description;
        EXPECT_TRUE(failsAsInvalidPicture([&] { decodeJpeg(big); }, &description));
        EXPECT_NE(description.find(c.limit), std::string::npos) << description;
    }
}

}  // namespace
}  // namespace host::codec
