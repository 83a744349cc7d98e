/*
 * Maps a container's own scale onto its client area and keeps the stacking order of its
 * constituents. The scale setters round a number, store it and bump the scale version; the next
 * read through axes() then finds the kept mappings out of date and has remapAxes rebuild them. The
 * client area is the control's extent less its border, worked out in twips for the scale and in
 * whole pixels for clipping.
 */
#include "host/controls/container.hpp"

#include <algorithm>

#include "host/error.hpp"
#include "host/user_control.hpp"
#include "host/variant.hpp"

namespace host {

void requireValidColor(OLE_COLOR c) {
    if (!isValidColor(c)) raise(err::InvalidPropertyValue);
}

Container::Container(ControlKind kind, std::string name, Container* parent, UserControl* root,
                     OLE_COLOR backColor)
    : Control(kind, std::move(name), parent, root), backColor_(backColor) {}

namespace {
// The client extent along one axis: the control's less an edge on each side.
double clientExtent(double twips, int32_t edgePixels, double twipsPerPixel) {
    // A border wider than the control leaves zero, not a negative extent: with a 2-pixel edge at
    // 15 twips per pixel, 3000 twips leave 2940, while 30 would leave -30 and give 0.
    return std::max(0.0, twips - 2.0 * edgePixels * twipsPerPixel);
}
}  // namespace

double Container::clientWidthTwips() const {
    return clientExtent(widthTwips(), borderPixels(), twipsPerPixelX());
}
double Container::clientHeightTwips() const {
    return clientExtent(heightTwips(), borderPixels(), twipsPerPixelY());
}

ScaleAxis Container::plainAxisX() const {
    return ScaleAxis{userX_, scaleLeft_, scaleWidth_, clientWidthTwips()};
}
ScaleAxis Container::plainAxisY() const {
    return ScaleAxis{userY_, scaleTop_, scaleHeight_, clientHeightTwips()};
}

// Reached when axes() finds a key out of date. A fresh Axes has version 0 while scaleVersion_
// starts at 1, so the first call takes the full path below, and axes(), which compares versions
// first, does not follow the null screen pointer.
const Container::Axes& Container::remapAxes() const {
    const ScreenMetrics& screen = root().Screen();
    // The edge follows only the border, whose changes bump the scale version, and the density:
    // a resize (a dynamic bar's picture on every value) keeps the width already worked out.
    const bool sameEdge = axes_.version == scaleVersion_ && axes_.screen == &screen &&
                          axes_.tx == screen.twipsPerPixelX && axes_.ty == screen.twipsPerPixelY;
    const int32_t edge = sameEdge ? axes_.edge : borderPixels();
    const double tx = screen.twipsPerPixelX, ty = screen.twipsPerPixelY;
    // Only the width changed (a horizontal bar's picture on every value): the height's mapping
    // stands, and only the width's is worked out again.
    if (sameEdge && axes_.h == h_) {
        axes_.w = w_;
        axes_.x = ScaleAxis{userX_, scaleLeft_, scaleWidth_, clientExtent(widthTwips(), edge, tx)};
        return axes_;
    }
    axes_ = {scaleVersion_,
             &screen,
             screen.twipsPerPixelX,
             screen.twipsPerPixelY,
             w_,
             h_,
             edge,
             ScaleAxis{userX_, scaleLeft_, scaleWidth_, clientExtent(widthTwips(), edge, tx)},
             ScaleAxis{userY_, scaleTop_, scaleHeight_, clientExtent(heightTwips(), edge, ty)}};
    return axes_;
}

float Container::ScaleLeft() const {
    return static_cast<float>(scaleLeft_);
}
float Container::ScaleTop() const {
    return static_cast<float>(scaleTop_);
}

// Setting one extent makes a user scale on both axes; the other keeps the number it reported,
// so nothing moves physically.
void Container::setScaleWidth(double v) {
    const double s = static_cast<double>(csng(v));
    // Tested after rounding, so a number that becomes zero as a Single is refused too. A negative
    // extent passes.
    if (s == 0 || !std::isfinite(s)) raise(err::InvalidPropertyValue);
    // The height is read before its flag is set: a mapping rebuilt with the flag already on would
    // use scaleHeight_ before it holds the reported number.
    if (!userY_) scaleHeight_ = axisY().reportedExtent(), userY_ = true;
    scaleWidth_ = s;
    userX_ = true;
    bumpScaleVersion();
    invalidate();
}

void Container::setScaleHeight(double v) {
    const double s = static_cast<double>(csng(v));
    if (s == 0 || !std::isfinite(s)) raise(err::InvalidPropertyValue);
    if (!userX_) scaleWidth_ = axisX().reportedExtent(), userX_ = true;
    scaleHeight_ = s;
    userY_ = true;
    bumpScaleVersion();
    invalidate();
}

void Container::setScaleLeft(double v) {
    const double s = static_cast<double>(csng(v));
    // Moving the origin also puts both axes on a user scale, each keeping the extent it reported.
    if (!userX_) scaleWidth_ = axisX().reportedExtent(), userX_ = true;
    if (!userY_) scaleHeight_ = axisY().reportedExtent(), userY_ = true;
    scaleLeft_ = s;
    bumpScaleVersion();
}

void Container::setScaleTop(double v) {
    const double s = static_cast<double>(csng(v));
    if (!userX_) scaleWidth_ = axisX().reportedExtent(), userX_ = true;
    if (!userY_) scaleHeight_ = axisY().reportedExtent(), userY_ = true;
    scaleTop_ = s;
    bumpScaleVersion();
}

void Container::setBackColor(OLE_COLOR c) {
    requireValidColor(c);
    if (c == backColor_) return;
    backColor_ = c;
    invalidate();
}

PixelRect Container::clientPixelRect() const {
    // Without a parent there is nothing to be relative to, so the rectangle is moved to start at
    // 0,0.
    const PixelRect r =
        parent() ? pixelRect() : PixelRect{0, 0, pixelRect().width(), pixelRect().height()};
    const int32_t b = borderPixels();
    PixelRect c{r.x0 + b, r.y0 + b, r.x1 - b, r.y1 - b};
    // A control 3 pixels wide with a 2-pixel border would run from 2 to 1; it becomes empty at 2
    // instead.
    if (c.x1 < c.x0) c.x1 = c.x0;
    if (c.y1 < c.y0) c.y1 = c.y0;
    return c;
}

void Container::clientOrigin(int32_t& x, int32_t& y) const {
    const PixelRect abs = absolutePixelRect();
    x = abs.x0 + borderPixels();
    y = abs.y0 + borderPixels();
}

void Container::clientOriginTwips(double& x, double& y) const {
    x = y = 0;
    // The parent's origin is summed first, up to the root, and stays unrounded so that
    // absolutePixelRect rounds each edge just once.
    if (parent()) parent()->clientOriginTwips(x, y);
    x += leftTwips() + borderPixels() * twipsPerPixelX();
    y += topTwips() + borderPixels() * twipsPerPixelY();
}

void Container::moveToFront(Control* c) {
    auto it = std::find(z_.begin(), z_.end(), c);
    if (it == z_.end()) return;
    // The end of z_ is the front: a, b, c becomes b, c, a when a is moved. Ownership lies in
    // owned_, which keeps its order.
    z_.erase(it);
    z_.push_back(c);
}

void Container::moveToBack(Control* c) {
    auto it = std::find(z_.begin(), z_.end(), c);
    if (it == z_.end()) return;
    z_.erase(it);
    z_.insert(z_.begin(), c);
}

}  // namespace host
