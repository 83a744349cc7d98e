// The demo form at the densities people run, integral twips per pixel or not: every bar's
// panel is covered to its edges, its far-edge band reaches the last column or row, and the 3D
// edges are as wide as the density asks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "form/demo.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "host/color.hpp"
#include "host/picture.hpp"

namespace form {
namespace {

uint32_t pixelOf(host::OLE_COLOR c) {
    return host::argbFromColorref(host::translateColor(c));
}

std::string rgbText(uint32_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", p & 0xFFFFFFu);
    return buf;
}

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

// The holders' own backgrounds (Ombre's gradient surface, Prg's progress area), which show
// wherever a painter leaves a pixel of the panel out. No demo colour is either.
constexpr host::OLE_COLOR kOmbreSurface = 0x0000FF, kPrgArea = 0x800000;

struct Bar {
    const char* name;
    bool ombre;
    bool sunkenEdge;       // the panel has its own sunken 3D edge
    bool alongX;           // the gradient runs across the columns (else down the rows)
    bool dynamic;          // Prg's dynamic style: at the maximum the bar is 10 twips longer
                           // than the length its gradient is painted for
    host::OLE_COLOR far;   // the colour of the band at the far edge
    host::OLE_COLOR near;  // Prg: the begin colour (a pixel may span several of its bands)
};

constexpr Bar kBars[] = {
    {"Loading", true, false, true, false, 0xF7C34F, 0},
    {"Rainbow", true, false, true, false, 0xAA248E, 0},
    {"Inset", true, false, true, false, 0x00FFC6, 0},
    {"Level", true, false, false, false, 0x0000D5, 0},
    {"Depth", true, false, false, false, 0xEADE80, 0},
    {"Copying", false, true, true, false, 0x99FF66, 0x306000},
    {"Shrinking", false, true, true, true, 0xAB80FF, 0xAA248E},
    {"Backwards", false, false, false, false, 0x82E0FF, 0x006FFF},
    {"Tank", false, false, true, true, 0xF9CA90, 0xA1470D},
};

int64_t holderPixels(const host::Image& img, const host::PixelRect& r, host::OLE_COLOR holder) {
    const uint32_t c = pixelOf(holder);
    int64_t n = 0;
    for (int32_t y = r.y0; y < r.y1; ++y)
        for (int32_t x = r.x0; x < r.x1; ++x) n += img.pixel(x, y) == c;
    return n;
}

// Prg's 256 bands of 2 units are narrower than a pixel on a small bar: the last pixel shows the
// band under its centre, up to one pixel's worth of gradient before the end colour.
int tolerance(const Bar& bar, int32_t pixels) {
    if (bar.ombre) return 0;
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((bar.far >> shift) & 255) -
                                       static_cast<int>((bar.near >> shift) & 255)));
    return most / pixels + 2;
}

// The panel's client pixels on the form, from its geometry in the control's twips, less its
// edge.
host::PixelRect panelOnForm(Instance& inst, const char* panel, float tpp, int32_t edge) {
    for (const host::TreeNode& n : inst.tree()) {
        if (n.name != panel) continue;
        const host::PixelRect place = inst.place();
        return {place.x0 + host::pixelEdge(n.left, tpp) + edge,
                place.y0 + host::pixelEdge(n.top, tpp) + edge,
                place.x0 + host::pixelEdge(n.left + n.width, tpp) - edge,
                place.y0 + host::pixelEdge(n.top + n.height, tpp) - edge};
    }
    ADD_FAILURE() << inst.name() << " has no " << panel;
    return {};
}

TEST(DemoAtEveryDensity, PanelsAreCoveredToTheirEdgesWithEdgesOfTheScaledWidth) {
    const uint32_t shadow = pixelOf(host::systemColor(16)), dark = pixelOf(host::systemColor(21));
    const uint32_t light = pixelOf(host::systemColor(22)), white = pixelOf(host::systemColor(20));
    for (int dpi : {72, 96, 120, 144, 168, 192, 240, 288}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        auto env = std::make_shared<Environment>();
        const float tpp = 1440.0f / static_cast<float>(dpi);
        env->screen.twipsPerPixelX = env->screen.twipsPerPixelY = tpp;
        Form form(env);
        buildDemo(form, standardClasses());
        ASSERT_EQ(form.instances().size(), std::size(kBars));
        const int32_t edge = static_cast<int32_t>(std::lround(2.0 * dpi / 96));
        auto client = [&](const Bar& bar) {
            InstanceRef inst = form.find(bar.name);
            return panelOnForm(*inst, bar.ombre ? "Picture1" : "ProgressPic", tpp,
                               bar.sunkenEdge ? edge : 0);
        };
        {
            FormCanvas canvas(form);
            canvas.update();
            for (const Bar& bar : kBars)
                EXPECT_EQ(
                    holderPixels(canvas.image(), client(bar), bar.ombre ? kOmbreSurface : kPrgArea),
                    0)
                    << bar.name << " at the demo's value";
        }

        // At the maximum the covers are gone and the whole of each gradient shows; Prg's
        // percentage is taken off the narrow bar it would overlap.
        for (const Bar& bar : kBars) {
            if (bar.dynamic) continue;
            host::Dispatchable& o = form.find(bar.name)->object();
            host::letProperty(o, "Value", host::Variant(int32_t{100}));
            if (!bar.ombre) host::letProperty(o, "Caption", host::Variant(""));
        }
        FormCanvas canvas(form);
        canvas.update();
        const host::Image& img = canvas.image();
        for (const Bar& bar : kBars) {
            if (bar.dynamic) continue;
            SCOPED_TRACE(bar.name);
            const host::PixelRect c = client(bar);
            ASSERT_FALSE(c.empty());
            EXPECT_EQ(holderPixels(img, c, bar.ombre ? kOmbreSurface : kPrgArea), 0);
            const int32_t midX = (c.x0 + c.x1) / 2, midY = (c.y0 + c.y1) / 2;
            // The far band along the whole last column (or row).
            const int32_t n = bar.alongX ? c.height() : c.width();
            const int tol = tolerance(bar, bar.alongX ? c.width() : c.height());
            for (int32_t k = 0; k < n; ++k) {
                const int32_t x = bar.alongX ? c.x1 - 1 : c.x0 + k;
                const int32_t y = bar.alongX ? c.y0 + k : c.y1 - 1;
                if (!near(img.pixel(x, y), pixelOf(bar.far), tol)) {
                    ADD_FAILURE() << "far edge at (" << x << "," << y << ") is "
                                  << rgbText(img.pixel(x, y)) << ", not "
                                  << rgbText(pixelOf(bar.far)) << " within " << tol;
                    break;
                }
            }
            if (!bar.sunkenEdge) continue;
            // The sunken edge: its rings fill exactly `edge` pixels on each side.
            const host::PixelRect r{c.x0 - edge, c.y0 - edge, c.x1 + edge, c.y1 + edge};
            for (int32_t k = 0; k < edge; ++k) {
                const uint32_t left = img.pixel(r.x0 + k, midY), top = img.pixel(midX, r.y0 + k);
                const uint32_t right = img.pixel(r.x1 - 1 - k, midY);
                EXPECT_TRUE(left == shadow || left == dark) << "left edge pixel " << k;
                EXPECT_TRUE(top == shadow || top == dark) << "top edge pixel " << k;
                EXPECT_TRUE(right == white || right == light) << "right edge pixel " << k;
            }
            EXPECT_EQ(img.pixel(r.x0, midY), shadow) << "outer ring";
            EXPECT_EQ(img.pixel(r.x0 + edge - 1, midY), dark) << "inner ring";
            const uint32_t inside = img.pixel(c.x0, midY);
            EXPECT_TRUE(inside != shadow && inside != dark) << "gradient right inside the edge";
        }
    }
}

// docs/demo.png is the demo at 96 dpi in the classic colours, pixel for pixel.
TEST(DemoAtEveryDensity, At96DpiTheDemoIsTheDocumentedPicture) {
    Form form;
    buildDemo(form, standardClasses());
    const host::Image got = renderForm(form);
    const host::PictureRef pic = host::Picture::fromFile(std::string(DOCS_DIR) + "/demo.png");
    const host::Image& want = pic->image();
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    int64_t differing = 0;
    for (int32_t y = 0; y < got.height(); ++y)
        for (int32_t x = 0; x < got.width(); ++x) differing += got.pixel(x, y) != want.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace form
