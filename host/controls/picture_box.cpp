#include "host/controls/picture_box.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/density.hpp"
#include "host/error.hpp"
#include "host/user_control.hpp"
#include "host/variant.hpp"

namespace host {

PictureBox::PictureBox(std::string name, Container* parent, UserControl* root)
    : Container(ControlKind::PictureBox, std::move(name), parent, root, 0x8000000Fu) {}

PictureBox::~PictureBox() {
    if (dc_) releaseDC(dc_);
}

void PictureBox::surfaceSize(int32_t& width, int32_t& height) const {
    const ScreenMetrics& s = root().Screen();
    ClientSize& c = clientSize_;
    if (c.version != geometryVersion() || c.tx != s.twipsPerPixelX || c.ty != s.twipsPerPixelY) {
        const PixelRect r = clientPixelRect();
        c = {geometryVersion(), s.twipsPerPixelX, s.twipsPerPixelY, r.width(), r.height()};
    }
    width = c.width;
    height = c.height;
}

int32_t PictureBox::borderPixels() const {
    return borderStyle_ == 1 ? scaledLineWidth(2, twipsPerPixelX()) : 0;
}

void PictureBox::setBorderStyle(int16_t v) {
    if (v != 0 && v != 1) raise(err::InvalidPropertyValue);
    if (v == borderStyle_) return;
    borderStyle_ = v;
    bumpScaleVersion();
    invalidate();
}

int32_t PictureBox::surfaceWidth() const {
    int32_t w, h;
    surfaceSize(w, h);
    return w;
}

int32_t PictureBox::surfaceHeight() const {
    int32_t w, h;
    surfaceSize(w, h);
    return h;
}

void PictureBox::setForeColor(OLE_COLOR c) {
    requireValidColor(c);
    foreColor_ = c;
}

void PictureBox::Cls() {
    if (!drawn_.empty() || !pending_.empty()) invalidate();
    pending_.clear();
    // The pixels stay allocated for the repaint that usually follows; nothing shows them.
    if (!drawn_.empty()) blank_ = true;
    opaque_ = {};
}

// Fills are opaque, so what is known drawn only grows; it is kept as one rectangle, merging a
// new one when one contains the other or when they stack with the same left and right edges.
void PictureBox::noteOpaque(const PixelRect& r) const {
    if (r.empty()) return;
    const PixelRect& o = opaque_;
    if (o.empty() || (r.x0 <= o.x0 && r.y0 <= o.y0 && r.x1 >= o.x1 && r.y1 >= o.y1)) {
        opaque_ = r;
    } else if (r.x0 == o.x0 && r.x1 == o.x1 && r.y0 <= o.y1 && r.y1 >= o.y0) {
        opaque_ = o.unite(r);
    } else if (r.width() * static_cast<int64_t>(r.height()) >
               o.width() * static_cast<int64_t>(o.height())) {
        const bool inside = r.x0 >= o.x0 && r.y0 >= o.y0 && r.x1 <= o.x1 && r.y1 <= o.y1;
        if (!inside) opaque_ = r;
    }
}

const Image* PictureBox::persistentImage() const {
    flushPending();
    if (drawn_.empty() || blank_) return nullptr;
    stale_.zeroAll(drawn_);
    return &drawn_;
}

HDC PictureBox::hDC() {
    if (!dc_) dc_ = createDC(this);
    return dc_;
}

// The first drawing allocates the client area as it is then (the area drawing can reach);
// later drawing past it grows the image. Shrinking the box never crops what was drawn, so
// growing back shows it again.
void PictureBox::ensureCovers(int32_t width, int32_t height) const {
    if (blank_) {
        // What a first drawing allocates; the pixels kept through Cls serve if the size is the
        // same, their rows zeroed only where drawing does not cover them.
        blank_ = false;
        const int32_t w = std::max(width, surfaceWidth());
        const int32_t h = std::max(height, surfaceHeight());
        if (w == drawn_.width() && h == drawn_.height()) {
            stale_.markAll(drawn_);
            return;
        }
        drawn_ = Image();
    }
    if (width <= drawn_.width() && height <= drawn_.height()) return;
    stale_.zeroAll(drawn_);
    const int32_t w = std::max({width, drawn_.width(), surfaceWidth()});
    const int32_t h = std::max({height, drawn_.height(), surfaceHeight()});
    Image grown(w, h, 0);
    for (int32_t y = 0; y < drawn_.height(); ++y)
        std::memcpy(grown.row(y), drawn_.row(y), static_cast<size_t>(drawn_.width()) * 4);
    drawn_ = std::move(grown);
}

// Every fill comes here, one call per band of a gradient, so it stays small: a narrow band
// over the rows of the one before only joins the queue.
inline void PictureBox::fillArgb(const RECT& r, uint32_t argb) {
    invalidate();
    const bool sameRows = !pending_.empty() && r.top == pendingTop_ && r.bottom == pendingBottom_;
    if (sameRows)
        pending_.push_back({r.left, r.right, argb});
    else
        startFill(r, argb);
}

void PictureBox::startFill(const RECT& r, uint32_t argb) {
    constexpr int32_t kNarrow = 32;  // wider fills are row-friendly already
    flushPending();
    if (r.right - r.left <= kNarrow && r.bottom - r.top > 1) {
        pendingTop_ = r.top, pendingBottom_ = r.bottom;
        pending_.push_back({r.left, r.right, argb});
        return;
    }
    fillNow(r, argb);
}

void PictureBox::fillSolid(const RECT& r, COLORREF color) {
    fillArgb(r, argbFromColorref(color));
}

// FillRect's clipping, as DrawSurface does it, without the two virtual calls.
void PictureBox::fillClipped(const RECT& rect, COLORREF color) {
    int32_t width, height;
    PictureBox::surfaceSize(width, height);
    const RECT r = clipToSurface(rect, width, height);
    if (!isEmpty(r)) fillArgb(r, argbFromColorref(color));
}

void PictureBox::fillNow(const RECT& r, uint32_t argb) {
    ensureCovers(r.right, r.bottom);
    if (r.left <= 0 && r.right >= drawn_.width())
        stale_.drawnAcross(r.top, r.bottom);
    else
        stale_.zeroBeforeDrawing(drawn_, r.top, r.bottom);
    drawn_.fillRect(r.left, r.top, r.right, r.bottom, argb);
    noteOpaque({r.left, r.top, r.right, r.bottom});
}

// Applies the waiting spans, in the order they were filled, to one row template, then writes
// that row into every row of the range: the same pixels as filling each span in turn.
void PictureBox::flushPending() const {
    if (pending_.empty()) return;
    int32_t x0 = pending_.front().x0, x1 = pending_.front().x1;
    for (const Span& s : pending_) x0 = std::min(x0, s.x0), x1 = std::max(x1, s.x1);
    ensureCovers(x1, pendingBottom_);
    const size_t width = static_cast<size_t>(x1 - x0);
    rowTemplate_.assign(width, 0);  // alpha 0: not covered by any span
    for (const Span& s : pending_)
        fillPixels(rowTemplate_.data() + (s.x0 - x0), static_cast<size_t>(s.x1 - s.x0), s.argb);
    bool covered = true;
    for (uint32_t p : rowTemplate_) covered &= (p >> 24) != 0;
    if (covered && x0 <= 0 && x1 >= drawn_.width())
        stale_.drawnAcross(pendingTop_, pendingBottom_);
    else
        stale_.zeroBeforeDrawing(drawn_, pendingTop_, pendingBottom_);
    for (int32_t y = pendingTop_; y < pendingBottom_; ++y) {
        uint32_t* row = drawn_.row(y) + x0;
        if (covered) {
            std::memcpy(row, rowTemplate_.data(), width * 4);
        } else {
            for (size_t i = 0; i < width; ++i)
                row[i] = (rowTemplate_[i] >> 24) ? rowTemplate_[i] : row[i];
        }
    }
    if (covered) noteOpaque({x0, pendingTop_, x1, pendingBottom_});
    pending_.clear();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, std::optional<OLE_COLOR> color,
                      LineMode mode) {
    const OLE_COLOR c = color ? *color : foreColor_;
    COLORREF rgb;
    if (OleTranslateColor(c, 0, &rgb) != S_OK) raise(err::InvalidPropertyValue);
    // Painters draw hundreds of boxes in a row: both axes are looked up once, each with its
    // mapping to pixels kept beside it.
    const Axes& axes = Container::axes();
    int32_t px1 = axes.px.edge(csng(x1));
    int32_t py1 = axes.py.edge(csng(y1));
    int32_t px2 = axes.px.edge(csng(x2));
    int32_t py2 = axes.py.edge(csng(y2));
    int32_t sw, sh;
    PictureBox::surfaceSize(sw, sh);
    const uint32_t argb = argbFromColorref(rgb);
    auto fill = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        const RECT rc = clipToSurface({l, t, r, b}, sw, sh);
        if (!isEmpty(rc)) fillArgb(rc, argb);
    };
    if (mode != LineMode::Line) {
        const int32_t l = std::min(px1, px2), r = std::max(px1, px2);
        const int32_t t = std::min(py1, py2), b = std::max(py1, py2);
        if (mode == LineMode::BoxFill) {
            countFill();  // issued, like FillRect, even where nothing is inside the surface
            fill(l, t, r, b);
            return;
        }
        fill(l, t, r, t + 1);
        fill(l, b - 1, r, b);
        fill(l, t, l + 1, b);
        fill(r - 1, t, r, b);
        return;
    }
    // A one-pixel line; the end point is not drawn, as with the platform's line drawing.
    int32_t dx = std::abs(px2 - px1), dy = -std::abs(py2 - py1);
    const int32_t sx = px1 < px2 ? 1 : -1, sy = py1 < py2 ? 1 : -1;
    int32_t e = dx + dy;
    for (int32_t steps = 0; (px1 != px2 || py1 != py2) && steps < 1 << 20; ++steps) {
        fill(px1, py1, px1 + 1, py1 + 1);
        const int32_t e2 = 2 * e;
        if (e2 >= dy) e += dy, px1 += sx;
        if (e2 <= dx) e += dx, py1 += sy;
    }
}

}  // namespace host
