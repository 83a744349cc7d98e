/*
 * Checks how a Picture is made from encoded bytes or from a file, and what it keeps of them. Three
 * helpers build PNG, BMP and JPEG bytes in memory, so the tests of format, refusal, equality and
 * cloning need no files; the file tests read the codec corpus or write their own file under
 * TEST_OUTPUT_DIR. Failures are expected in two kinds: bad contents as an invalid picture, and
 * trouble with the path as a RuntimeError carrying a file error number.
 */
#include "host/picture.hpp"

#include <gtest/gtest.h>

#include "host/codec/codec_test_support.hpp"
#include "host/codec/jpeg_test_encoder.hpp"
#include "host/codec/png_encode.hpp"

namespace host {
namespace {

using namespace host::codec::testing;

// Opaque pixels whose red comes from x and green from y, so a swapped or shifted pixel is noticed:
// (5, 3) holds red 200 and green 180.
Image pattern() {
    Image image(6, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            image.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 40 << 16 | y * 60 << 8));
    return image;
}

std::vector<uint8_t> pngOf(const Image& image) {
    codec::PngEncoder encoder;
    return encoder.encode(image);
}

std::vector<uint8_t> bmpOf(const Image& image) {
    BmpLayout layout;
    layout.width = image.width();
    // A negative height marks a BMP stored top row first, which matches the order in which the
    // pixels are appended below.
    layout.height = -image.height();
    layout.bits = 32;
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                layout.pixels.push_back(static_cast<uint8_t>(image.pixel(x, y) >> shift));
    return buildBmp(layout);
}

std::vector<uint8_t> jpegOf(int width, int height) {
    JpegLayout layout;
    layout.width = width;
    layout.height = height;
    layout.samples.assign(static_cast<size_t>(width) * height * 3, 200);
    return encodeJpeg(layout);
}

TEST(PictureTest, FormatComesFromTheSignature) {
    // The JPEG's 9 by 5 pixels do not fill whole 8 by 8 blocks, so a size taken from the blocks
    // would be wrong.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureFormat format;
        int32_t width, height;
    } cases[] = {
        {"PNG", pngOf(pattern()), PictureFormat::Png, 6, 4},
        {"BMP", bmpOf(pattern()), PictureFormat::Bmp, 6, 4},
        {"JPEG", jpegOf(9, 5), PictureFormat::Jpeg, 9, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRef picture = Picture::fromBytes(c.bytes);
        EXPECT_EQ(picture->format(), c.format);
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), c.height);
        EXPECT_EQ(picture->typeName(), "Picture");
    }
}

TEST(PictureTest, EmptyOrUnknownBytesAreRefused) {
    // A lone 0x89 begins like a PNG but is too short to be recognised. The two letters BM are
    // enough to choose the BMP decoder, so that case fails with the decoder's own message.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* description;
    } cases[] = {
        {"empty", {}, "Invalid picture: no data"},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "Invalid picture: unrecognised format"},
        {"one byte", {0x89}, "Invalid picture: unrecognised format"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "Invalid picture: unrecognised format"},
        {"BMP signature only", {'B', 'M'}, "Invalid picture: BMP is truncated (file header)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string description;
        EXPECT_TRUE(failsAsInvalidPicture([&] { Picture::fromBytes(c.bytes); }, &description));
        EXPECT_EQ(description, c.description);
    }
}

// The saved form writes the original bytes back, so they must survive as they were, even the
// parts the decoder ignores (a gAMA chunk here, trailing bytes after a BMP).
TEST(PictureTest, KeepsItsOriginalEncodedBytes) {
    std::vector<uint8_t> png = pngOf(pattern());
    // 33 bytes are the 8 of the PNG signature plus the 25 of the IHDR chunk: length 4, type 4,
    // data 13, checksum 4. The new chunk goes right after it, since IHDR must come first and gAMA
    // before the image data.
    std::vector<uint8_t> withGamma(png.begin(), png.begin() + 33);
    appendPngChunk(withGamma, "gAMA", {0, 1, 0x86, 0xA0});
    withGamma.insert(withGamma.end(), png.begin() + 33, png.end());
    std::vector<uint8_t> bmp = bmpOf(pattern());
    bmp.insert(bmp.end(), {1, 2, 3});
    for (const auto& bytes : {withGamma, bmp, jpegOf(8, 8)}) {
        const PictureRef picture = Picture::fromBytes(bytes);
        EXPECT_EQ(picture->encoded(), bytes);
    }
}

struct OtherObject : Object {
    std::string_view typeName() const override { return "Other"; }
    ObjectRef clone() const override { return std::make_shared<OtherObject>(); }
};

TEST(PictureTest, SameValueComparesTheEncodedBytes) {
    const std::vector<uint8_t> png = pngOf(pattern());
    const PictureRef a = Picture::fromBytes(png), b = Picture::fromBytes(png);
    // Same pixels, other bytes.
    const PictureRef asBmp = Picture::fromBytes(bmpOf(pattern()));
    // Checks the premise over all 6 * 4 = 24 pixels: without equal pixels, the unequal result
    // below would not show that the bytes decide.
    ASSERT_TRUE(std::equal(a->image().data(), a->image().data() + 24, asBmp->image().data()));

    EXPECT_TRUE(a->sameValue(*a));
    EXPECT_TRUE(a->sameValue(*b));
    EXPECT_FALSE(a->sameValue(*asBmp));
    EXPECT_FALSE(a->sameValue(OtherObject()));
}

TEST(PictureTest, CloneSharesTheDecodedPixels) {
    const PictureRef picture = Picture::fromBytes(pngOf(pattern()));
    const ObjectRef copy = picture->clone();
    const auto* clone = dynamic_cast<const Picture*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, picture.get());
    // The same address means one pixel buffer behind two Picture objects, not an equal copy.
    EXPECT_EQ(clone->image().data(), picture->image().data());
    EXPECT_TRUE(clone->sameValue(*picture));
}

TEST(PictureTest, FromFileReadsTheWholeFile) {
    const auto path = corpusPath("pngsuite/png/basn6a08.png");
    const PictureRef fromFile = Picture::fromFile(path.string());
    const PictureRef fromBytes = Picture::fromBytes(readBytes(path));
    EXPECT_EQ(fromFile->encoded(), fromBytes->encoded());
    EXPECT_EQ(fromFile->width(), 32);
    EXPECT_TRUE(std::equal(fromFile->image().data(), fromFile->image().data() + 32 * 32,
                           fromBytes->image().data()));
}

TEST(PictureTest, FromFileReportsMissingAndUnreadableFiles) {
    const std::string missing = corpusPath("pngsuite/png/no-such-file.png").string();
    const std::string folder = corpusPath("pngsuite/png").string();
    // A path that goes on below a missing file counts as not found, while a folder exists but
    // cannot be read as a file, hence the other number.
    const struct {
        std::string path;
        int32_t number;
    } cases[] = {
        {missing, err::FileNotFound},
        {missing + "/below", err::FileNotFound},
        {folder, err::PathFileAccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Picture::fromFile(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_NE(e.description().find(c.path), std::string::npos) << e.description();
        }
    }
}

// A sparse file: no disk space used, and the size alone must refuse it before any reading.
TEST(PictureTest, FromFileRefusesAFileTooLargeForAnyPicture) {
    const auto dir = std::filesystem::path(TEST_OUTPUT_DIR) / "picture_test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "huge.bmp";
    {
        // The inner scope closes the stream, so the two bytes are written out before the size is
        // changed. They make the file look like a BMP, which leaves the size as the reason for
        // refusal.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "BM";
    }
    // 513 MiB, one more than the limit named in the message.
    std::filesystem::resize_file(path, (513ull << 20));
    std::string description;
    EXPECT_TRUE(failsAsInvalidPicture([&] { Picture::fromFile(path.string()); }, &description));
    EXPECT_NE(description.find("larger than 512 MiB"), std::string::npos) << description;
    std::filesystem::remove(path);
}

TEST(PictureTest, CorruptFileFromDiskIsAnInvalidPicture) {
    // PngSuite starts the names of its deliberately damaged files with x. The path is fine here,
    // so the error must be the one for bad contents.
    const std::string path = corpusPath("pngsuite/png/xcsn0g01.png").string();
    EXPECT_TRUE(failsAsInvalidPicture([&] { Picture::fromFile(path); }));
}

}  // namespace
}  // namespace host
