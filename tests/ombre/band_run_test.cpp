// Bands handed to the run-time a run at a time against the stepped loop that fills them one by
// one, on real picture boxes: the pixels, the opaque area and alike rows, the dirty mark, the
// GDI counters, the brush handles made afterwards, the band and colour left behind, and errors.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/controls/picture_box.hpp"
#include "host/error.hpp"
#include "host/gdi.hpp"
#include "host/gdi_band_run.hpp"
#include "host/scene_fixture.hpp"
#include "ombre/bands.hpp"

namespace ombre::bands {
namespace {

using host::COLORREF;
using host::HDC;
using host::PictureBox;
using host::RECT;

struct Geometry {
    const char* what;
    bool upward;
    int32_t boxW, boxH;  // client pixels (no border)
    RECT band;           // where the run starts
    int32_t n, step;
};

// The bench sizes, a few pixels, steps that do not divide the size, and bands reaching past the
// surface on every side. Row bands over boxes wider than a narrow fill, so that they are drawn
// as rows, not queued.
const Geometry kGeometries[] = {
    {"209x25", false, 209, 25, {0, 0, 209, 25}, 209, 1},
    {"281x52", false, 281, 52, {0, 0, 281, 52}, 281, 1},
    {"1920x40", false, 1920, 40, {0, 0, 1920, 40}, 1920, 7},
    {"40x600", true, 40, 600, {0, 0, 40, 600}, 600, 2},
    {"1 px across", false, 1, 9, {0, 0, 1, 9}, 1, 1},
    {"2 px across", false, 2, 9, {0, 0, 2, 9}, 2, 1},
    {"3 px across", false, 3, 1, {0, 0, 3, 1}, 3, 1},
    {"1 px up", true, 40, 1, {0, 0, 40, 1}, 1, 1},
    {"2 px up", true, 40, 2, {0, 0, 40, 2}, 2, 1},
    {"3 px up", true, 33, 3, {0, 0, 33, 3}, 3, 1},
    {"3 px up, narrow", true, 1, 3, {0, 0, 1, 3}, 3, 1},
    {"1000 across by 3", false, 1000, 5, {0, 0, 1000, 5}, 1000, 3},
    {"701 up by 2", true, 40, 701, {0, 0, 40, 701}, 701, 2},
    {"100 across by 7", false, 100, 4, {0, 0, 100, 4}, 100, 7},
    {"1300 across by 5", false, 1300, 2, {0, 0, 1300, 2}, 1300, 5},
    {"2100 across by 8", false, 2100, 3, {0, 0, 2100, 3}, 2100, 8},
    {"40 across by 9", false, 40, 3, {0, 0, 40, 3}, 40, 9},
    {"50 up by 4", true, 33, 50, {0, 0, 33, 50}, 50, 4},
    {"600 up by 600", true, 50, 600, {0, 0, 50, 600}, 600, 600},
    {"far edge past the right", false, 120, 20, {0, 0, 150, 20}, 150, 1},
    {"rows past the top and bottom", false, 120, 20, {0, -3, 120, 30}, 120, 1},
    {"far edge below the bottom", true, 40, 40, {0, 0, 40, 55}, 55, 1},
    {"columns past both sides", true, 35, 40, {-2, 0, 40, 40}, 40, 1},
    {"short of the far edge", false, 120, 20, {0, 0, 90, 20}, 90, 2},
    {"short of the bottom", true, 40, 40, {0, 0, 40, 25}, 25, 1},
    {"narrower than the box", true, 60, 40, {0, 0, 50, 40}, 40, 1},
    // More bands than are handed over at once.
    {"1200 across by 1", false, 1200, 3, {0, 0, 1200, 3}, 1200, 1},
    {"700 up by 1", true, 40, 700, {0, 0, 40, 700}, 700, 1},
    // Every band inside: none left to the plain way at the end.
    {"run short of the band", false, 120, 20, {0, 0, 100, 20}, 90, 2},
    {"run short of the band, up", true, 40, 50, {0, 0, 40, 45}, 40, 1},
};

// What happens to the box before the run (the painters Cls first; the rest are what a caller of
// the run-time may leave behind).
enum class Before {
    Cls,              // a first paint
    PaintedThenCls,   // a repaint, rendered in between
    PaintedNoRender,  // a repaint with the first still waiting to be drawn
    NotDirty,         // drawn and rendered, no Cls: the box is not waiting to be redrawn
    NarrowWaiting,    // a narrow fill waits in the queue, elsewhere
    RunContinued,     // a fill the bands continue (next to the far edge)
    ThenRendered,     // that fill, and the box rendered since
    ThenShrunk,       // that fill, and the box made smaller since
    ThenDenser,       // that fill, and the screen's density changed since
    Resized,          // size changed since the size was last asked
    Density,          // the screen's density changed likewise
    BrushInSlot0,     // a brush alive through the run
    InvalidDC,        // the DC released
    Segments,         // three runs one after another, the band carried on
};
struct BeforeCase {
    Before before;
    const char* name;
};
const BeforeCase kBefore[] = {
    {Before::Cls, "Cls"},
    {Before::PaintedThenCls, "painted then Cls"},
    {Before::PaintedNoRender, "painted, no render"},
    {Before::NotDirty, "not dirty"},
    {Before::NarrowWaiting, "narrow fill waiting"},
    {Before::RunContinued, "run continued"},
    {Before::ThenRendered, "continued, rendered"},
    {Before::ThenShrunk, "continued, shrunk"},
    {Before::ThenDenser, "continued, denser"},
    {Before::Resized, "resized"},
    {Before::Density, "density"},
    {Before::BrushInSlot0, "brush in slot 0"},
    {Before::InvalidDC, "invalid DC"},
    {Before::Segments, "segments"},
};

struct Colours {
    Channels from, to;
};
const Colours kColours[] = {
    {{255, 255, 255}, {0, 0, 0}}, {{0, 128, 255}, {255, 127, 0}}, {{77, 1, 200}, {78, 0, 201}}};

struct Outcome {
    std::vector<uint32_t> pixels;
    int32_t imageW = -1, imageH = -1;
    host::PixelRect opaque;
    int32_t alikeTop = 0, alikeBottom = 0;
    bool dirty = false;
    uint64_t fills = 0;
    uint32_t brushesAlive = 0, peakBrushes = 0;
    uint32_t handleBefore = 0, handleAfter = 0;  // a brush made just before and just after
    RECT band;
    std::vector<Channels> left;
    int32_t error = 0;
};

using Loop = void (*)(const BandRun&, RECT&, Channels&);

// A box of its own for each case, on a control of its own.
struct Scene {
    host::BasicSite site;
    host::testing::BareControl uc{site};
    PictureBox& box;
    Scene(int32_t w, int32_t h) : box(uc.add<PictureBox>("box")) {
        uc.setExtent(2200 * 15, 800 * 15);
        box.setBorderStyle(0);
        box.Move(0, 0, w * 15.0, h * 15.0);
    }
};

class BandRunTest : public ::testing::Test {
  protected:
    static uint32_t brushMadeAndDeleted() {
        const host::HBRUSH h = host::CreateSolidBrush(0x123456);
        host::DeleteObject(h);
        return h;
    }

    Outcome paint(Loop loop, const Geometry& g, Before before, const Colours& c) {
        Scene scene(g.boxW, g.boxH);
        host::BasicSite& site = scene.site;
        PictureBox& b = scene.box;
        HDC dc = b.hDC();
        const Channels delta{static_cast<int16_t>(c.to.red - c.from.red),
                             static_cast<int16_t>(c.to.green - c.from.green),
                             static_cast<int16_t>(c.to.blue - c.from.blue)};
        BandRun run{dc,
                    g.upward ? &RECT::top : &RECT::left,
                    g.upward ? &RECT::bottom : &RECT::right,
                    g.n,
                    g.step,
                    c.from,
                    delta};
        auto once = [&](const BandRun& r) {
            RECT band = g.band;
            Channels cur = r.start;
            loop(r, band, cur);
        };
        auto fill = [&](const RECT& r, COLORREF colour) {
            const host::HBRUSH brush = host::CreateSolidBrush(colour);
            host::FillRect(dc, &r, brush);
            host::DeleteObject(brush);
        };
        host::HBRUSH held = 0;
        b.Cls();
        switch (before) {
            case Before::Cls:
                break;
            case Before::PaintedThenCls:
                once(run);
                b.persistentImage();
                b.markDrawn({});
                b.Cls();
                break;
            case Before::PaintedNoRender:
                once(run);
                b.Cls();
                break;
            case Before::NotDirty:
                once(run);
                b.persistentImage();
                b.markDrawn({});
                break;
            case Before::NarrowWaiting:
                fill({1, 0, 2, g.boxH}, 0x00FF00);
                break;
            case Before::RunContinued:
            case Before::ThenRendered:
            case Before::ThenShrunk:
            case Before::ThenDenser:
                if (g.upward)
                    fill({g.band.left, g.band.bottom, g.band.right, g.band.bottom + 3}, 0xFF);
                else
                    fill({g.band.right, g.band.top, g.band.right + 2, g.band.bottom}, 0xFF);
                if (before == Before::ThenRendered) b.markDrawn({});
                if (before == Before::ThenShrunk)
                    b.Move(0, 0, g.boxW / 2 * 15.0, g.boxH / 2 * 15.0);
                if (before == Before::ThenDenser)
                    site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = 20;
                break;
            case Before::Resized:
                once(run);
                b.Move(0, 0, (g.boxW + 3) * 15.0, (g.boxH + 1) * 15.0);
                b.Cls();
                break;
            case Before::Density:
                once(run);
                site.screenMetrics().twipsPerPixelX = site.screenMetrics().twipsPerPixelY = 12;
                b.Cls();
                break;
            case Before::BrushInSlot0:
                held = host::CreateSolidBrush(0xABCDEF);
                break;
            case Before::InvalidDC:
                host::releaseDC(dc);
                run.dc = dc;
                break;
            case Before::Segments:
                break;
        }
        Outcome o;
        o.handleBefore = brushMadeAndDeleted();
        host::resetGdiCounters();
        const uint32_t alive = host::gdiCounters().brushesAlive;
        o.band = g.band;
        try {
            const int segments = before == Before::Segments ? 3 : 1;
            for (int k = 0; k < segments; ++k) {
                Channels cur = run.start;
                loop(run, o.band, cur);
                o.left.push_back(cur);
                run.start = cur;  // the next segment starts where this one left off
                run.n = std::max(1, g.n / 3);
                run.step = std::min(run.step, run.n);
            }
        } catch (const host::RuntimeError& e) {
            o.error = e.number();
        }
        o.fills = host::gdiCounters().fills;
        o.brushesAlive = host::gdiCounters().brushesAlive - alive;
        o.peakBrushes = host::gdiCounters().peakBrushes - alive;
        o.handleAfter = brushMadeAndDeleted();
        if (held) host::DeleteObject(held);
        o.dirty = b.isDirty();
        o.opaque = b.opaqueArea();
        o.alikeTop = b.alikeRows().top();
        o.alikeBottom = b.alikeRows().bottom();
        if (const host::Image* img = b.persistentImage()) {
            o.imageW = img->width(), o.imageH = img->height();
            for (int32_t y = 0; y < img->height(); ++y)
                for (int32_t x = 0; x < img->width(); ++x) o.pixels.push_back(img->pixel(x, y));
        }
        return o;
    }
};

using Loop = void (*)(const BandRun&, RECT&, Channels&);

std::string text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Handles are compared by what a caller could tell apart: the same slot, and the generation
// moved on by as much.
void expectSame(const Outcome& f, const Outcome& p, const std::string& what) {
    EXPECT_EQ(f.error, p.error) << what;
    EXPECT_EQ(f.fills, p.fills) << what << ": fills issued";
    EXPECT_EQ(f.brushesAlive, p.brushesAlive) << what;
    EXPECT_EQ(f.peakBrushes, p.peakBrushes) << what;
    EXPECT_EQ(f.handleAfter & 0xC000FFFFu, p.handleAfter & 0xC000FFFFu) << what;
    EXPECT_EQ(f.handleBefore & 0xC000FFFFu, p.handleBefore & 0xC000FFFFu) << what;
    EXPECT_EQ(((f.handleAfter >> 16) - (f.handleBefore >> 16)) & 0x3FFFu,
              ((p.handleAfter >> 16) - (p.handleBefore >> 16)) & 0x3FFFu)
        << what << ": brush handles made afterwards";
    EXPECT_EQ(f.dirty, p.dirty) << what;
    EXPECT_TRUE(f.band.left == p.band.left && f.band.top == p.band.top &&
                f.band.right == p.band.right && f.band.bottom == p.band.bottom)
        << what << ": band left at " << text(f.band) << " instead of " << text(p.band);
    ASSERT_EQ(f.left.size(), p.left.size()) << what;
    for (size_t k = 0; k < p.left.size(); ++k)
        EXPECT_TRUE(f.left[k].red == p.left[k].red && f.left[k].green == p.left[k].green &&
                    f.left[k].blue == p.left[k].blue)
            << what << ": colour left by run " << k;
    EXPECT_EQ(f.opaque, p.opaque) << what;
    EXPECT_EQ(f.alikeTop, p.alikeTop) << what;
    EXPECT_EQ(f.alikeBottom, p.alikeBottom) << what;
    ASSERT_EQ(f.imageW, p.imageW) << what;
    ASSERT_EQ(f.imageH, p.imageH) << what;
    for (size_t i = 0; i < p.pixels.size(); ++i)
        if (f.pixels[i] != p.pixels[i]) {
            ADD_FAILURE() << what << ": pixel " << i % static_cast<size_t>(p.imageW) << ","
                          << i / static_cast<size_t>(p.imageW) << " is "
                          << host::testing::argbText(f.pixels[i]) << ", one by one "
                          << host::testing::argbText(p.pixels[i]);
            break;
        }
}

TEST_F(BandRunTest, HandedOverFillsAsTheSteppedLoopOnPictureBoxes) {
    for (const Geometry& g : kGeometries)
        for (const BeforeCase& b : kBefore)
            for (const Colours& c : kColours) {
                const std::string what =
                    std::string(g.what) + ", " + b.name + ", from " + std::to_string(c.from.red);
                const Outcome fast = paint(paintHandedOver, g, b.before, c);
                const Outcome plain = paint(paintStepped, g, b.before, c);
                expectSame(fast, plain, what);
                if (::testing::Test::HasFailure()) return;  // one case's failures are enough
            }
}

// The choice: a picture box's device context takes runs, any other surface's and a stale one's
// do not (they keep the stepped loop).
TEST_F(BandRunTest, OnlyAPictureBoxsDeviceContextTakesRuns) {
    Scene scene(10, 10);
    const HDC dc = scene.box.hDC();
    EXPECT_TRUE(host::takesBandRuns(dc));
    struct Plain : host::DrawSurface {
        int32_t surfaceWidth() const override { return 10; }
        int32_t surfaceHeight() const override { return 10; }
        void fillSolid(const RECT&, COLORREF) override {}
    } plain;
    const HDC other = host::createDC(&plain);
    EXPECT_FALSE(host::takesBandRuns(other));
    host::releaseDC(other);
    EXPECT_FALSE(host::takesBandRuns(other));
    EXPECT_FALSE(host::takesBandRuns(0));
}

}  // namespace
}  // namespace ombre::bands
