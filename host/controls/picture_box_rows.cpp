// Rows of box fills, as the gradient painters send them: every box mapped in one pass through
// the kept transform and, for columns over the same rows each touching the ones before, their
// pixels composed straight into the row the drawing would have queued. Beside it, the plain form:
// Line for each box. The picture box tests compare the two.

#include <algorithm>
#include <cstring>

#include "host/controls/picture_box.hpp"

namespace host {

namespace {

// Box k's pixels along the row, between edges k and k + 1, clipped to [0, extent).
bool spanOf(const int32_t* px, size_t k, int32_t extent, int32_t& lo, int32_t& hi) {
    lo = std::max(std::min(px[k], px[k + 1]), 0);
    hi = std::min(std::max(px[k], px[k + 1]), extent);
    return lo < hi;
}

}  // namespace

void PictureBox::boxFillsOneByOne(const BoxRow& row) {
    const float* e = row.edges.data();
    for (size_t k = 0; k < row.colours.size(); ++k) {
        if (row.vertical)
            Line(row.from, e[k], row.to, e[k + 1], row.colours[k], LineMode::BoxFill);
        else
            Line(e[k], row.from, e[k + 1], row.to, row.colours[k], LineMode::BoxFill);
    }
}

bool PictureBox::boxFillsAtOnce(const BoxRow& row) {
    const size_t n = row.colours.size();
    if (n == 0 || row.edges.size() != n + 1) return false;
    // Line translates a system colour (or refuses it). Any Single maps here as Line maps it.
    OLE_COLOR high = 0;
    for (const OLE_COLOR c : row.colours) high |= c;
    if ((high >> 24) != 0) return false;

    if (!boxTransformCurrent()) remapBoxTransform();
    const BoxTransform& map = transform_.map;
    const bool vertical = row.vertical;
    // Every box has the same two edges across.
    int32_t a0 = vertical ? map.edgeX(row.from) : map.edgeY(row.from);
    int32_t a1 = vertical ? map.edgeX(row.to) : map.edgeY(row.to);
    if (a1 < a0) std::swap(a0, a1);
    a0 = std::max(a0, 0);
    a1 = std::min(a1, vertical ? map.width() : map.height());
    for (size_t k = 0; k < n; ++k) countFill();  // issued, like Line's, inside or not
    if (a0 >= a1) return true;

    const int32_t* px =
        rowEdges_.of(map, transform_.version, transform_.density, vertical, row.edges);
    const int32_t extent = vertical ? map.height() : map.width();
    if (!vertical && composeColumns(row, px, a0, a1)) return true;
    for (size_t k = 0; k < n; ++k) {
        int32_t lo, hi;
        if (!spanOf(px, k, extent, lo, hi)) continue;
        const RECT r = vertical ? RECT{a0, lo, a1, hi} : RECT{lo, a0, hi, a1};
        fillArgb(r, argbFromColorref(row.colours[k]));
    }
    return true;
}

// Columns over rows [top, bottom), their pixel edges `px`: written into the drawing's
// queued row where every box touches the ones before it, so that filling them one by one would
// only have queued them; false, with nothing drawn, otherwise.
bool PictureBox::composeColumns(const BoxRow& row, const int32_t* px, int32_t top, int32_t bottom) {
    const size_t n = row.colours.size();
    const int32_t extent = transform_.map.width();
    if (rowEdges_.rising()) return composeRising(row, px, top, bottom);
    size_t first = n;
    int32_t ux0 = 0, ux1 = 0;
    bool touching = true;
    for (size_t k = 0; k < n; ++k) {
        int32_t lo, hi;
        if (!spanOf(px, k, extent, lo, hi)) continue;
        if (first == n) {
            first = k, ux0 = lo, ux1 = hi;
            continue;
        }
        touching &= lo <= ux1 && hi >= ux0;
        ux0 = std::min(ux0, lo), ux1 = std::max(ux1, hi);
    }
    if (first == n) return true;  // nothing inside
    if (!touching) return false;
    RECT head{0, top, 0, bottom};
    spanOf(px, first, extent, head.left, head.right);
    uint32_t* pixels = drawing_.queueTouching(head, ux0, ux1);
    if (!pixels) return false;
    invalidate();
    for (size_t k = first; k < n; ++k) {
        int32_t lo, hi;
        if (!spanOf(px, k, extent, lo, hi)) continue;
        const uint32_t argb = argbFromColorref(row.colours[k]);
        for (int32_t x = lo; x < hi; ++x) pixels[x] = argb;
    }
    return true;
}

// Edges that never fall: each box begins where the one before it ends, so together they cover
// the columns from the first edge to the last, clipped, and each pixel is written once.
bool PictureBox::composeRising(const BoxRow& row, const int32_t* px, int32_t top, int32_t bottom) {
    const size_t n = row.colours.size();
    const int32_t extent = transform_.map.width();
    auto clip = [extent](int32_t x) { return std::min(std::max(x, 0), extent); };
    const int32_t x0 = clip(px[0]), x1 = clip(px[n]);
    if (x0 >= x1) return true;  // nothing inside
    size_t first = 0;
    while (clip(px[first + 1]) <= x0) ++first;
    uint32_t* pixels = drawing_.queueTouching({x0, top, clip(px[first + 1]), bottom}, x0, x1);
    if (!pixels) return false;
    invalidate();
    const OLE_COLOR* colours = row.colours.data();
    // Converted in a pass of their own, which the compiler does four at a time.
    auto toArgb = [](uint32_t* __restrict d, const uint32_t* __restrict s, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) d[i] = argbFromColorrefMasked(s[i]);
    };
    // Fewer pixels than boxes (bands narrower than a pixel): each pixel takes the colour of
    // the box it shows, looked up, and no box is walked; only the colours shown are converted.
    if (static_cast<size_t>(x1 - x0) <= n - first) {
        const uint32_t* shown = rowEdges_.shownAt(extent) - x0;
        rowArgb_.resize(static_cast<size_t>(x1));
        uint32_t* picked = rowArgb_.data();
        for (int32_t x = x0; x < x1; ++x) picked[x] = colours[shown[x]];
        toArgb(pixels, picked, static_cast<size_t>(x0), static_cast<size_t>(x1));
        return true;
    }
    // A box up to 8 pixels wide is stored whole in moves of 2, 4 or 8 pixels from where it
    // begins: the boxes after it write over what goes past its end, or it lies in the run's
    // slack. Narrower moves for narrower boxes cross fewer cache lines.
    static_assert(SpanQueue::kRunSlack >= 8);
    typedef uint32_t V4 __attribute__((vector_size(16)));
    rowArgb_.resize(n);
    uint32_t* argbs = rowArgb_.data();
    toArgb(argbs, colours, first, n);
    int32_t x = x0;
    for (size_t k = first; x < x1; ++k) {
        const int32_t end = clip(px[k + 1]);
        const uint32_t argb = argbs[k];
        const int32_t width = end - x;
        const V4 v = {argb, argb, argb, argb};
        if (width <= 2) {
            std::memcpy(pixels + x, &v, 8);
        } else if (width <= 4) {
            std::memcpy(pixels + x, &v, 16);
        } else if (width <= 8) {
            std::memcpy(pixels + x, &v, 16);
            std::memcpy(pixels + x + 4, &v, 16);
        } else {
            fillPixels(pixels + x, static_cast<size_t>(width), argb);
        }
        x = end;
    }
    return true;
}

}  // namespace host
