#include "host/codec/png_encode.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include "host/codec/codec_test_support.hpp"
#include "host/codec/png_decode.hpp"

namespace host::codec {
namespace {

using namespace host::codec::testing;

std::vector<uint32_t> pixelsOf(const Image& image) {
    return std::vector<uint32_t>(image.data(), image.data() + image.width() * image.height());
}

// The straight RGBA samples of a PNG as another program would read them (libpng directly).
std::vector<uint8_t> straightRgba(const std::vector<uint8_t>& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) << image.message;
    return out;
}

Image opaqueNoise(int32_t width, int32_t height) {
    Image image(width, height);
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    return image;
}

TEST(PngEncodeTest, OpaquePixelsRoundTripExactly) {
    PngEncoder encoder;
    const Image image = opaqueNoise(37, 23);
    EXPECT_TRUE(samePixels(decodePng(encoder.encode(image)), 37, 23, pixelsOf(image)));
}

// Every valid premultiplied pixel: alpha a from 0 to 255 and each channel from 0 to a. Written
// un-premultiplied as round(p * 255 / a), they come back premultiplied exactly, with no rounding
// at all.
TEST(PngEncodeTest, EveryPremultipliedPixelRoundTripsExactly) {
    std::vector<uint32_t> pixels;
    for (uint32_t a = 0; a <= 255; ++a)
        for (uint32_t p = 0; p <= a; ++p)
            pixels.push_back((a << 24) | (p << 16) | (((p * 7) % (a + 1)) << 8) | (a - p));
    const int32_t width = 256;
    const int32_t height = static_cast<int32_t>((pixels.size() + width - 1) / width);
    pixels.resize(static_cast<size_t>(width) * height, 0);
    Image image(width, height);
    std::copy(pixels.begin(), pixels.end(), image.data());
    PngEncoder encoder;
    EXPECT_TRUE(samePixels(decodePng(encoder.encode(image)), width, height, pixels));
}

// What another program reads from the file: a straight colour c drawn at alpha a was stored
// premultiplied, so it comes back as round(round(c * a / 255) * 255 / a), within
// floor(0.5 + 127.5 / a) of c (exact for opaque pixels; 1 at a = 128; a fully transparent pixel
// is written as 0, 0, 0, 0).
TEST(PngEncodeTest, StraightSamplesInTheFileAreWithinPremultiplicationRounding) {
    Image image(256, 256);
    for (uint32_t a = 0; a <= 255; ++a)
        for (uint32_t c = 0; c <= 255; ++c)
            image.setPixel(static_cast<int32_t>(c), static_cast<int32_t>(a),
                           premultiplied(a, c, 255 - c, c / 2));
    PngEncoder encoder;
    const std::vector<uint8_t> rgba = straightRgba(encoder.encode(image));
    ASSERT_EQ(rgba.size(), 256u * 256u * 4u);
    for (uint32_t a = 0; a <= 255; ++a) {
        SCOPED_TRACE(a);
        const int bound = a == 0 ? 0 : static_cast<int>(0.5 + 127.5 / a);
        for (uint32_t c = 0; c <= 255; ++c) {
            const uint8_t* s = &rgba[(a * 256 + c) * 4];
            ASSERT_EQ(s[3], a);
            const int want[3] = {a ? static_cast<int>(c) : 0, a ? static_cast<int>(255 - c) : 0,
                                 a ? static_cast<int>(c / 2) : 0};
            for (int k = 0; k < 3; ++k) ASSERT_LE(std::abs(s[k] - want[k]), bound) << "c " << c;
        }
    }
}

TEST(PngEncodeTest, WritesEightBitRgbaCompressedAtLevelOne) {
    PngEncoder encoder;
    const std::vector<uint8_t> png = encoder.encode(opaqueNoise(5, 3));
    ASSERT_GT(png.size(), 45u);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(png[24], 8);  // bits a sample
    EXPECT_EQ(png[25], 6);  // RGBA
    EXPECT_EQ(png[28], 0);  // not interlaced
    // The first IDAT's zlib header: deflate, level flag 0 (levels 0 and 1).
    EXPECT_EQ(std::memcmp(png.data() + 37, "IDAT", 4), 0);
    EXPECT_EQ(png[41] & 0x0F, 8);
    EXPECT_EQ(png[42] >> 6, 0);
    // Compressed, so level 1 rather than 0: a flat 100x100 picture takes far less than its
    // 40000 bytes.
    EXPECT_LT(encoder.encode(Image(100, 100, 0xFF336699)).size(), 1000u);
}

// One encoder across frames of different sizes gives what fresh encoders give, and keeps its
// output buffer once it is large enough.
TEST(PngEncodeTest, ReusedEncoderMatchesFreshOnesAndKeepsItsBuffer) {
    const Image large = opaqueNoise(120, 80), small = opaqueNoise(7, 4);
    PngEncoder reused;
    const std::vector<uint8_t> first = reused.encode(large);
    const uint8_t* buffer = reused.encode(large).data();
    for (const Image* image : {&small, &large, &small}) {
        PngEncoder fresh;
        const std::vector<uint8_t>& out = reused.encode(*image);
        EXPECT_EQ(out, fresh.encode(*image));
        EXPECT_EQ(out.data(), buffer);
    }
    EXPECT_EQ(reused.encode(large), first);
}

TEST(PngEncodeTest, EmptyImageIsRefused) {
    PngEncoder encoder;
    try {
        encoder.encode(Image(0, 5));
        FAIL() << "encoded an empty image";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::InvalidCall);
    }
}

class PngFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(TEST_OUTPUT_DIR) / "png_file_test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Names in the folder, to show that no temporary file is left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path dir_;
};

TEST_F(PngFileTest, WritesAndReplacesTheFile) {
    const std::string path = (dir_ / "out.png").string();
    const Image first = opaqueNoise(9, 9), second = opaqueNoise(4, 6);
    writePngFile(path, first);
    EXPECT_TRUE(samePixels(decodePng(readBytes(path)), 9, 9, pixelsOf(first)));
    writePngFile(path, second);
    EXPECT_TRUE(samePixels(decodePng(readBytes(path)), 4, 6, pixelsOf(second)));
    EXPECT_EQ(entries(), std::vector<std::string>{"out.png"});
}

TEST_F(PngFileTest, FailureRaisesAClearErrorAndLeavesNothingBehind) {
    std::filesystem::create_directory(dir_ / "folder.png");
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing folder", (dir_ / "missing" / "out.png").string()},
        {"target is a folder", (dir_ / "folder.png").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            writePngFile(c.path, opaqueNoise(3, 3));
            ADD_FAILURE() << "wrote " << c.path;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), err::PathFileAccess);
            EXPECT_NE(e.description().find(c.path), std::string::npos) << e.description();
        }
        EXPECT_EQ(entries(), std::vector<std::string>{"folder.png"});
    }
}

}  // namespace
}  // namespace host::codec

namespace host::codec {
namespace {

// "--png /dev/stdout" run as root must not replace the device node with a regular file: a link
// is followed to its target, and anything but a regular file is refused and left as it is.
TEST_F(PngFileTest, LinksAreFollowedAndNodesThatAreNoRegularFileAreRefused) {
    const std::filesystem::path target = dir_ / "target.png", link = dir_ / "link.png";
    writePngFile(target.string(), opaqueNoise(2, 2));
    std::filesystem::create_symlink(target.filename(), link);
    writePngFile(link.string(), opaqueNoise(5, 3));
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_TRUE(
        samePixels(decodePng(readBytes(target.string())), 5, 3, pixelsOf(opaqueNoise(5, 3))));

    const std::filesystem::path fifo = dir_ / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        writePngFile(fifo.string(), opaqueNoise(2, 2));
        ADD_FAILURE() << "wrote over a FIFO";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), err::PathFileAccess);
    }
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace host::codec
