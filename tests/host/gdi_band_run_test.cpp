// host::fillBandRun against CreateSolidBrush, FillRect and DeleteObject for each band, on bands
// no painter lays: bands deeper than the step, and a box made smaller after the run began.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/controls/picture_box.hpp"
#include "host/gdi.hpp"
#include "host/gdi_band_run.hpp"
#include "scene_fixture.hpp"

namespace host {
namespace {

struct RunCase {
    const char* what;
    int32_t w, h;              // the box, in client pixels
    RECT before;               // filled first: the run or rows the bands continue
    int32_t shrunkW, shrunkH;  // then the box resized to this (0: left alone), and its size asked
    RECT first;
    int32_t step;
    BandOrder order;
    int32_t count;
};

using enum BandOrder;
const RunCase kCases[] = {
    {"deeper than a step", 120, 10, {100, 0, 102, 10}, 0, 0, {90, 0, 100, 10}, 2, RightToLeft, 20},
    {"rows deeper than a step", 40, 50, {0, 34, 40, 36}, 0, 0, {0, 30, 40, 34}, 2, BottomUp, 10},
    {"narrower since", 120, 10, {100, 0, 102, 10}, 99, 10, {98, 0, 100, 10}, 2, RightToLeft, 20},
    {"lower since", 120, 10, {100, 0, 102, 10}, 120, 8, {98, 0, 100, 10}, 2, RightToLeft, 20},
    {"rows, lower since", 40, 50, {0, 40, 40, 42}, 40, 39, {0, 38, 40, 40}, 2, BottomUp, 10},
    {"as painted", 120, 10, {100, 0, 102, 10}, 0, 0, {98, 0, 100, 10}, 2, RightToLeft, 60},
    {"rows as painted", 40, 50, {0, 40, 40, 42}, 0, 0, {0, 38, 40, 40}, 2, BottomUp, 30},
};

struct Outcome {
    std::vector<uint32_t> pixels;
    PixelRect opaque;
    bool dirty = false;
    uint64_t fills = 0;
    uint32_t peak = 0;
    uint32_t handleStep = 0;  // the generation a brush made after moved on by, from one before
    int32_t handedOver = 0;   // bands fillBandRun took
};

RECT bandAt(const RunCase& c, int32_t k) {
    RECT r = c.first;
    if (c.order == BandOrder::RightToLeft)
        r.left -= k * c.step, r.right -= k * c.step;
    else
        r.top -= k * c.step, r.bottom -= k * c.step;
    return r;
}

Outcome paint(const RunCase& c, bool handOver) {
    BasicSite site;
    testing::BareControl uc{site};
    uc.setExtent(400 * 15, 400 * 15);
    PictureBox& box = uc.add<PictureBox>("box");
    box.setBorderStyle(0);
    box.Move(0, 0, c.w * 15.0, c.h * 15.0);
    const HDC dc = box.hDC();
    auto fill = [&](const RECT& r, COLORREF colour) {
        const HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    fill(c.before, 0x0000FF);
    if (c.shrunkW) {
        box.Move(0, 0, c.shrunkW * 15.0, c.shrunkH * 15.0);
        fill({-9, -9, -1, -1}, 0);  // nothing drawn, but the size asked again
    }
    std::vector<COLORREF> colours;
    for (int32_t k = 0; k < c.count; ++k) colours.push_back(0x010203u * static_cast<uint32_t>(k));
    const HBRUSH h0 = CreateSolidBrush(0);
    DeleteObject(h0);
    resetGdiCounters();
    const int32_t taken =
        handOver ? fillBandRun(dc, c.first, c.step, c.order, colours.data(), c.count) : 0;
    for (int32_t k = taken; k < c.count; ++k) fill(bandAt(c, k), colours[static_cast<size_t>(k)]);
    Outcome o;
    o.handedOver = taken;
    o.fills = gdiCounters().fills;
    o.peak = gdiCounters().peakBrushes;
    const HBRUSH h1 = CreateSolidBrush(0);
    DeleteObject(h1);
    o.handleStep = ((h1 >> 16) - (h0 >> 16)) & 0x3FFFu;
    o.dirty = box.isDirty();
    o.opaque = box.opaqueArea();
    if (const Image* img = box.persistentImage())
        for (int32_t y = 0; y < img->height(); ++y)
            for (int32_t x = 0; x < img->width(); ++x) o.pixels.push_back(img->pixel(x, y));
    return o;
}

TEST(GdiBandRunTest, FillsAsABrushAndFillRectPerBand) {
    for (const RunCase& c : kCases) {
        const Outcome fast = paint(c, true), plain = paint(c, false);
        EXPECT_EQ(fast.pixels, plain.pixels) << c.what;
        EXPECT_EQ(fast.opaque, plain.opaque) << c.what;
        EXPECT_EQ(fast.dirty, plain.dirty) << c.what;
        EXPECT_EQ(fast.fills, plain.fills) << c.what;
        EXPECT_EQ(fast.peak, plain.peak) << c.what;
        EXPECT_EQ(fast.handleStep, plain.handleStep) << c.what;
        // Bands laid as a painter lays them, on a box left alone, are taken.
        const bool laid =
            c.step == c.first.right - c.first.left || c.step == c.first.bottom - c.first.top;
        if (laid && c.shrunkW == 0) {
            EXPECT_GT(fast.handedOver, 0) << c.what;
        }
    }
}

}  // namespace
}  // namespace host
