#include "host/render/frame3d.hpp"

#include <algorithm>

namespace host {

namespace {

// The colours of each one-pixel ring, outer first; returns how many rings there are.
int32_t ringColours(const Frame3D& frame, int32_t width, uint32_t* tl, uint32_t* br) {
    const int32_t thickness[2] = {width - width / 2, width / 2};
    int32_t n = 0;
    for (size_t i = 0; i < frame.rings.size(); ++i) {
        const EdgeRing& ring = frame.rings[i];
        const uint32_t t = argbFromColorref(translateColor(0x80000000u | ring.topLeft));
        const uint32_t b = argbFromColorref(translateColor(0x80000000u | ring.bottomRight));
        for (int32_t k = 0; k < thickness[i]; ++k) tl[n] = t, br[n++] = b;
    }
    return n;
}

}  // namespace

void drawFrame3DPlain(Image& target, const PixelRect& rect, const Frame3D& frame,
                      const PixelRect& clip, int32_t width) {
    PixelRect r = rect;
    const int32_t thickness[2] = {width - width / 2, width / 2};
    for (size_t i = 0; i < frame.rings.size(); ++i) {
        const EdgeRing& ring = frame.rings[i];
        const uint32_t tl = argbFromColorref(translateColor(0x80000000u | ring.topLeft));
        const uint32_t br = argbFromColorref(translateColor(0x80000000u | ring.bottomRight));
        auto fill = [&](PixelRect side, uint32_t c) {
            side = side.intersect(clip);
            if (!side.empty()) target.fillRect(side.x0, side.y0, side.x1, side.y1, c);
        };
        for (int32_t k = 0; k < thickness[i]; ++k) {
            if (r.empty()) return;
            fill({r.x0, r.y0, r.x1 - 1, r.y0 + 1}, tl);  // top
            fill({r.x0, r.y0, r.x0 + 1, r.y1 - 1}, tl);  // left
            fill({r.x0, r.y1 - 1, r.x1, r.y1}, br);      // bottom
            fill({r.x1 - 1, r.y0, r.x1, r.y1}, br);      // right
            r = {r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1};
        }
    }
}

// Where every ring is at least two pixels wide and high, no two sides of different colours
// share a pixel, so the order of the fills does not matter: the top and bottom rows are filled
// as spans and the side columns of all rings are written in one pass over the rows between.
void drawFrame3D(Image& target, const PixelRect& rect, const Frame3D& frame, const PixelRect& clip,
                 int32_t width) {
    constexpr int32_t kMaxRings = 16;
    uint32_t tl[kMaxRings], br[kMaxRings];
    const bool thin = width >= 1 && width <= kMaxRings;
    const int32_t n = thin ? ringColours(frame, width, tl, br) : 0;
    const PixelRect innermost{rect.x0 + n - 1, rect.y0 + n - 1, rect.x1 - n + 1, rect.y1 - n + 1};
    if (!thin || innermost.width() < 2 || innermost.height() < 2) {
        drawFrame3DPlain(target, rect, frame, clip, width);
        return;
    }
    const PixelRect c = clip.intersect({0, 0, target.width(), target.height()});
    if (c.empty()) return;
    auto fill = [&](PixelRect side, uint32_t colour) {
        side = side.intersect(c);
        if (!side.empty()) target.fillRect(side.x0, side.y0, side.x1, side.y1, colour);
    };
    for (int32_t k = 0; k < n; ++k) {
        const PixelRect r{rect.x0 + k, rect.y0 + k, rect.x1 - k, rect.y1 - k};
        fill({r.x0, r.y0, r.x1 - 1, r.y0 + 1}, tl[k]);  // top
        fill({r.x1 - 1, r.y0, r.x1, r.y0 + 1}, br[k]);  // top-right corner, the right side's
        fill({r.x0, r.y1 - 1, r.x1, r.y1}, br[k]);      // bottom
        // The sides in the rows above the innermost ring's top and below its bottom.
        fill({r.x0, r.y0 + 1, r.x0 + 1, innermost.y0}, tl[k]);
        fill({r.x1 - 1, r.y0 + 1, r.x1, innermost.y0}, br[k]);
        fill({r.x0, innermost.y1 - 1, r.x0 + 1, r.y1 - 1}, tl[k]);
        fill({r.x1 - 1, innermost.y1 - 1, r.x1, r.y1 - 1}, br[k]);
    }
    // The rows every ring's sides cross, down to the innermost ring's bottom row (filled above):
    // the left columns take the top-left colours, the right ones the bottom-right colours.
    const int32_t y0 = std::max(innermost.y0, c.y0), y1 = std::min(innermost.y1 - 1, c.y1);
    const int32_t left0 = std::max(rect.x0, c.x0), left1 = std::min(rect.x0 + n, c.x1);
    const int32_t right0 = std::max(rect.x1 - n, c.x0), right1 = std::min(rect.x1, c.x1);
    if (y0 >= y1) return;
    // Each row's side pixels, left to right, as they are stored.
    uint32_t leftRun[kMaxRings], rightRun[kMaxRings];
    const int32_t nl = std::max(0, left1 - left0), nr = std::max(0, right1 - right0);
    for (int32_t i = 0; i < nl; ++i) leftRun[i] = tl[left0 + i - rect.x0];
    for (int32_t i = 0; i < nr; ++i) rightRun[i] = br[rect.x1 - 1 - (right0 + i)];
    if (nl == 2 && nr == 2) {
        // The usual two-pixel edge, whole: four stores a row.
        const uint32_t l0 = leftRun[0], l1 = leftRun[1], r0 = rightRun[0], r1 = rightRun[1];
        for (int32_t y = y0; y < y1; ++y) {
            uint32_t* row = target.row(y);
            row[left0] = l0, row[left0 + 1] = l1;
            row[right0] = r0, row[right0 + 1] = r1;
        }
        return;
    }
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = target.row(y);
        for (int32_t i = 0; i < nl; ++i) row[left0 + i] = leftRun[i];
        for (int32_t i = 0; i < nr; ++i) row[right0 + i] = rightRun[i];
    }
}

}  // namespace host
