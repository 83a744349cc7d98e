// Streaming stores against the ordinary ones they stand for: the row fills and copies, an
// image's rectangle fills and a retained picture's copies, over lengths, offsets from a cache
// line and the pixels around them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/image.hpp"
#include "host/render/copy_drawn.hpp"
#include "host/stream_pixels.hpp"
#include "pixel_checks.hpp"
#include "support/streamed_passes.hpp"

namespace host {
namespace {

using namespace testing;

// Runs from none to several cache lines and whole rows of the forms' bars, at every pixel offset
// from a 64-byte boundary: the same pixels, and nothing written into the guard pixels on either
// side.
TEST(StreamPixelsTest, FillsAndCopiesMatchTheOrdinaryOnes) {
    if (!streamPixelsAvailable()) GTEST_SKIP() << "no streaming stores on this processor";
    const size_t lengths[] = {0,  1,  3,  4,  8,  15, 16,  17,  18,  31,  32,  33,
                              47, 48, 49, 63, 64, 65, 140, 141, 281, 562, 2898};
    expectRunsMatchPlain(lengths, fillPixelsStream, copyPixelsStream, streamFence);
}

TEST(StreamPixelsTest, OnlyPassesPastTheThresholdStream) {
    if (!streamPixelsAvailable()) GTEST_SKIP() << "no streaming stores on this processor";
    EXPECT_FALSE(streamsWrites(size_t{2} << 20)) << "a form of a hundred bars fits the cache";
    EXPECT_TRUE(streamsWrites(size_t{256} << 20)) << "the largest picture does not";
    const StreamedPasses at(false);
    setStreamThresholdBytes(1600);
    EXPECT_FALSE(streamsWrites(1599));
    EXPECT_TRUE(streamsWrites(1600));
    EXPECT_FALSE(streamsWrites(0));
}

// A view of a streaming image made meanwhile streams; a copy, and a view of it made before, not.
TEST(StreamPixelsTest, ViewsMadeWhileAnImageStreamsStream) {
    if (!streamPixelsAvailable()) GTEST_SKIP() << "no streaming stores on this processor";
    Image big(20, 20);
    const Image before = Image::view(big, 3, 2, 5, 5);
    big.setStreams(true);
    const Image view = Image::view(big, 3, 2, 5, 5);
    EXPECT_TRUE(view.streams());
    EXPECT_FALSE(before.streams());
    EXPECT_FALSE(Image(view).streams()) << "a copy owns its pixels";
    EXPECT_FALSE(Image(big).streams());
    big.setStreams(false);
    EXPECT_FALSE(big.streams());
    EXPECT_FALSE(Image::view(big, 3, 2, 5, 5).streams());
}

// Rectangles and whole fills of a streaming image and of a view of one, against an ordinary
// image: rectangles clipped at every edge, narrower than a line, and across a whole row.
TEST(StreamPixelsTest, ImageFillsMatchTheOrdinaryOnes) {
    constexpr int32_t kW = 301, kH = 23;
    const struct {
        int32_t x0, y0, x1, y1;
    } rects[] = {{0, 0, kW, kH},  {-5, -3, 40, 7},    {17, 2, 18, 20},
                 {3, 4, 7, 9},    {5, 1, 21, 3},      {15, 0, 32, 23},
                 {33, 5, 290, 6}, {280, 10, 400, 40}, {10, 10, 10, 20}};
    for (bool inView : {false, true}) {
        Image plain = patterned(kW, kH), streamed = patterned(kW, kH);
        streamed.setStreams(true);
        ASSERT_EQ(streamed.streams(), streamPixelsAvailable());
        Image plainView = Image::view(plain, 7, 3, kW - 9, kH - 5);
        Image streamedView = Image::view(streamed, 7, 3, kW - 9, kH - 5);
        Image& p = inView ? plainView : plain;
        Image& s = inView ? streamedView : streamed;
        uint32_t colour = 0xFF010203u;
        for (const auto& r : rects) {
            colour = colour * 2654435761u | 0xFF000000u;
            p.fillRect(r.x0, r.y0, r.x1, r.y1, colour);
            s.fillRect(r.x0, r.y0, r.x1, r.y1, colour);
            expectSamePixels(streamed, plain,
                             std::string(inView ? "view, " : "") + "rect from " +
                                 std::to_string(r.x0) + "," + std::to_string(r.y0));
        }
        p.fill(0xFF445566u);
        s.fill(0xFF445566u);
        streamed.setStreams(false);
        expectSamePixels(streamed, plain, inView ? "whole view" : "whole image");
    }
}

// A retained picture copied into a streaming image: row by row and, where its rows are alike,
// from its first row, over rectangles at every offset from a line, against the plain copy.
TEST(StreamPixelsTest, RetainedPictureCopiesMatchThePlainOne) {
    constexpr int32_t kW = 290, kH = 20;
    Image drawn(kW - 10, kH - 4);
    for (int32_t y = 0; y < drawn.height(); ++y)
        for (int32_t x = 0; x < drawn.width(); ++x)
            drawn.setPixel(x, y, 0xFF000000u | uint32_t(x * 7919 + y * 104729));
    Image alikeDrawn(drawn.width(), drawn.height());
    for (int32_t y = 0; y < drawn.height(); ++y)
        for (int32_t x = 0; x < drawn.width(); ++x) alikeDrawn.setPixel(x, y, drawn.pixel(x, 0));
    const int32_t ox = 5, oy = 2;
    for (bool alike : {false, true})
        for (int32_t x0 = ox; x0 < ox + 17; ++x0)
            for (const PixelRect r :
                 {PixelRect{x0, oy, ox + drawn.width(), oy + drawn.height()},
                  PixelRect{x0, oy + 3, x0 + 50, oy + 5}, PixelRect{x0, oy + 1, x0 + 3, oy + 9}}) {
                const Image& source = alike ? alikeDrawn : drawn;
                Image plain = patterned(kW, kH), streamed = patterned(kW, kH);
                streamed.setStreams(true);
                copyDrawnPlain(plain, source, ox, oy, r);
                copyDrawnStreamed(streamed, source, ox, oy, r, alike);
                streamed.setStreams(false);
                expectSamePixels(streamed, plain,
                                 std::string(alike ? "alike rows" : "rows") + " from " +
                                     std::to_string(r.x0) + "," + std::to_string(r.y0));
            }
}

}  // namespace
}  // namespace host
