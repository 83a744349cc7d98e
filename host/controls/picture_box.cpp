/*
 * Draws a picture box's fills, boxes and lines into an image that lasts until cleared. GDI fills
 * and the Line calls both end as clipped pixel rectangles in drawing_, where narrow ones may wait
 * until the image is read. Two measurements are kept between calls, the client size and the box
 * transform, each stamped with the geometry version and density it was made for and remade when
 * either differs. Whatever changes the picture also has to call invalidate, or find the box
 * already waiting to be redrawn.
 */
#include "host/controls/picture_box.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/density.hpp"
#include "host/error.hpp"
#include "host/gdi.hpp"
#include "host/user_control.hpp"
#include "host/variant.hpp"

namespace host {

PictureBox::PictureBox(std::string name, Container* parent, UserControl* root)
    : Container(ControlKind::PictureBox, std::move(name), parent, root, 0x8000000Fu) {}

PictureBox::~PictureBox() {
    // Zero means hDC was never asked for. The context was created onto this box, so it must not
    // outlive it.
    if (dc_) releaseDC(dc_);
}

void PictureBox::surfaceSize(int32_t& width, int32_t& height) const {
    const ClientSize& c = clientSize_;
    if (c.version != geometryVersion() || c.density != densityBits(root().Screen()))
        remeasureClient();
    width = c.width;
    height = c.height;
}

void PictureBox::remeasureClient() const {
    const PixelRect r = clientPixelRect();
    const ScreenMetrics& s = root().Screen();
    // The values follow ClientSize's member order, version, density, screen; CachedTransform has
    // the screen before the density.
    clientSize_ = {geometryVersion(), densityBits(s), &s, r.width(), r.height()};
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
    // Asked before the clear, which empties the queue: a box whose fills were all still waiting
    // would otherwise hold nothing and not be redrawn.
    if (drawing_.holdsDrawing()) invalidate();
    drawing_.clear();
}

const Image* PictureBox::persistentImage() const {
    return drawing_.image();
}

HDC PictureBox::hDC() {
    if (!dc_) dc_ = createDC(this);
    return dc_;
}

void PictureBox::fillSolid(const RECT& r, COLORREF color) {
    // The rectangle must arrive clipped and not empty, as drawing_ does not check it.
    fillArgb(r, argbFromColorref(color));
}

// FillRect's clipping, as DrawSurface does it, without the two virtual calls.
void PictureBox::fillClipped(const RECT& rect, COLORREF color) {
    fillBand(rect, color);
}

// A band inside the surface needs no clipping: one ending where the bands waiting begin goes
// straight into their row.
void PictureBox::fillMeasured(const RECT& rect, COLORREF color) {
    int32_t width, height;
    PictureBox::surfaceSize(width, height);
    // The top is not tested here: continuesRun accepts only the rows of the fills already waiting,
    // which were clipped when queued. The whole-row case has no such guarantee and tests it
    // itself.
    if (rect.left >= 0 && rect.left < rect.right && rect.right <= width && rect.bottom <= height) {
        if (drawing_.continuesRun(rect)) {
            invalidate();
            drawing_.extendRun(rect.left, argbFromColorref(color));
            return;
        }
        // Likewise whole rows of the image (a gradient's row bands), drawn at once.
        if (rect.top >= 0 && rect.top < rect.bottom && drawing_.fillsRowsAcross(rect)) {
            invalidate();
            drawing_.fillRowsAcross(rect, argbFromColorref(color));
            return;
        }
    }
    clipAndFill(rect, argbFromColorref(color), width, height);
}

// Does not invalidate: fillBand comes here only when the box is already dirty.
void PictureBox::fillRowsAcross(const RECT& rect, uint32_t argb) {
    drawing_.fillRowsAcross(rect, argb);
}

void PictureBox::clipAndFill(const RECT& rect, uint32_t argb, int32_t width, int32_t height) {
    const RECT r = clipToSurface(rect, width, height);
    if (!isEmpty(r)) fillArgb(r, argb);
}

void PictureBox::remapBoxTransform() {
    const ScreenMetrics& s = root().Screen();
    const Axes& axes = Container::axes();
    int32_t sw, sh;
    PictureBox::surfaceSize(sw, sh);
    transform_ = {geometryVersion(), &s, densityBits(s),
                  BoxTransform(axes.x, axes.y, s.twipsPerPixelX, s.twipsPerPixelY, sw, sh)};
}

RECT PictureBox::boxPixelsRemapped(double x1, double y1, double x2, double y2) {
    if (!boxTransformCurrent()) remapBoxTransform();
    RECT r;
    // Even a fresh transform may decline a coordinate, which then takes the plain mapping with the
    // same axes, density and surface size.
    if (transform_.map.map(x1, y1, x2, y2, r)) return r;
    const Axes& axes = Container::axes();
    const ScreenMetrics& s = root().Screen();
    int32_t sw, sh;
    PictureBox::surfaceSize(sw, sh);
    return boxPixelsPlain(axes.x, axes.y, s.twipsPerPixelX, s.twipsPerPixelY, sw, sh, x1, y1, x2,
                          y2);
}

void PictureBox::lineInAnyColour(double x1, double y1, double x2, double y2, OLE_COLOR color,
                                 LineMode mode) {
    COLORREF rgb;
    // Resolves system colours such as the default 0x80000012 to RGB; a colour that cannot be
    // translated raises before anything is drawn.
    if (OleTranslateColor(color, 0, &rgb) != S_OK) raise(err::InvalidPropertyValue);
    const uint32_t argb = argbFromColorref(rgb);
    if (mode == LineMode::BoxFill)
        boxFill(x1, y1, x2, y2, argb);
    else
        drawLine(x1, y1, x2, y2, argb, mode);
}

void PictureBox::drawLine(double x1, double y1, double x2, double y2, uint32_t argb,
                          LineMode mode) {
    const Axes& axes = Container::axes();
    const ScaleAxis& ax = axes.x;
    const ScaleAxis& ay = axes.y;
    const ScreenMetrics& screen = root().Screen();
    const double tx = screen.twipsPerPixelX, ty = screen.twipsPerPixelY;
    int32_t px1 = pixelEdge(ax.positionToTwips(csng(x1)), tx);
    int32_t py1 = pixelEdge(ay.positionToTwips(csng(y1)), ty);
    int32_t px2 = pixelEdge(ax.positionToTwips(csng(x2)), tx);
    int32_t py2 = pixelEdge(ay.positionToTwips(csng(y2)), ty);
    int32_t sw, sh;
    PictureBox::surfaceSize(sw, sh);
    auto fill = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        const RECT rc = clipToSurface({l, t, r, b}, sw, sh);
        if (!isEmpty(rc)) fillArgb(rc, argb);
    };
    if (mode == LineMode::Box) {
        const int32_t l = std::min(px1, px2), r = std::max(px1, px2);
        const int32_t t = std::min(py1, py2), b = std::max(py1, py2);
        // Right and bottom are exclusive: l=2, t=1, r=6, b=4 draws rows 1 and 3 and columns 2 and
        // 5. Corners are filled twice, harmlessly, in the same opaque colour.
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
    // Each step moves along one axis or both. From (0,0) to (3,1), e starts at 2 and the pixels
    // are (0,0), (1,0) and (2,1). Equal end points draw nothing. Steps outside the surface are
    // clipped away but still count toward the limit of 1048576, where a longer line stops.
    for (int32_t steps = 0; (px1 != px2 || py1 != py2) && steps < 1 << 20; ++steps) {
        fill(px1, py1, px1 + 1, py1 + 1);
        // Taken once, so both tests judge the same error even after the first has changed e.
        const int32_t e2 = 2 * e;
        if (e2 >= dy) e += dy, px1 += sx;
        if (e2 <= dx) e += dx, py1 += sy;
    }
}

}  // namespace host
