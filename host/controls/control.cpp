/*
 * Holds a control's rectangle in twips and converts it both ways: through the parent's axes to the
 * numbers callers read and assign, and through the screen density to pixels. The setters and both
 * forms of Move end in setGeometryTwips, which asks for a repaint and bumps the geometry version.
 * Pixel rectangles are worked out on demand from the twips and the chain of containers, and the
 * last absolute one is kept until something it depends on changes.
 */
#include "host/controls/control.hpp"

#include <algorithm>

#include "host/controls/container.hpp"
#include "host/error.hpp"
#include "host/user_control.hpp"
#include "host/variant.hpp"

namespace host {

std::string_view kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::UserControl:
            return "UserControl";
        case ControlKind::PictureBox:
            return "PictureBox";
        case ControlKind::Label:
            return "Label";
        case ControlKind::Image:
            return "Image";
        case ControlKind::Shape:
            return "Shape";
        case ControlKind::CheckBox:
            return "CheckBox";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

namespace detail {}  // namespace detail

Control::Control(ControlKind kind, std::string name, Container* parent, UserControl* root)
    : kind_(kind), name_(std::move(name)), parent_(parent), root_(root) {}

double Control::twipsPerPixelX() const {
    return root_->Screen().twipsPerPixelX;
}
double Control::twipsPerPixelY() const {
    return root_->Screen().twipsPerPixelY;
}

float Control::Left() const {
    return parent_ ? static_cast<float>(parent_->axisX().twipsToPosition(x_)) : 0.0f;
}
float Control::Top() const {
    return parent_ ? static_cast<float>(parent_->axisY().twipsToPosition(y_)) : 0.0f;
}
float Control::Width() const {
    // Without a parent there is no scale to convert to, so the size is reported in twips.
    return static_cast<float>(parent_ ? parent_->axisX().twipsToSize(widthTwips()) : widthTwips());
}
float Control::Height() const {
    return static_cast<float>(parent_ ? parent_->axisY().twipsToSize(heightTwips())
                                      : heightTwips());
}

namespace {
// Positions and sizes are Singles: the number is rounded to Single before it is used.
double single(double v) {
    return static_cast<double>(csng(v));
}
void requireSize(double v) {
    // Written as a negated test so that a NaN, which fails every comparison, is refused along with
    // negative numbers. Zero passes.
    if (!(v >= 0)) raise(err::InvalidPropertyValue);
}
}  // namespace

void Control::setLeft(double v) {
    // Takes the form with optional arguments, so the top and the size keep their stored twips.
    Move(v);
}
void Control::setTop(double v) {
    // The left goes in as the Single this control reports and is mapped back to twips, not carried
    // over as stored.
    Move(Left(), v);
}

void Control::setWidth(double v) {
    const double w = single(v);
    requireSize(w);
    const double tw = parent_ ? parent_->axisX().sizeToTwips(w) : w;
    setGeometryTwips(x_, y_, tw, heightTwips());
}

void Control::setHeight(double v) {
    const double h = single(v);
    requireSize(h);
    const double th = parent_ ? parent_->axisY().sizeToTwips(h) : h;
    setGeometryTwips(x_, y_, widthTwips(), th);
}

void Control::Move(double left, std::optional<double> top, std::optional<double> width,
                   std::optional<double> height) {
    // Every argument is checked before anything changes.
    const double l = single(left);
    const std::optional<double> t = top ? std::optional(single(*top)) : std::nullopt;
    const std::optional<double> w = width ? std::optional(single(*width)) : std::nullopt;
    const std::optional<double> h = height ? std::optional(single(*height)) : std::nullopt;
    if (w) requireSize(*w);
    if (h) requireSize(*h);
    if (!parent_) {
        // A control with no parent stays at 0,0 whatever position is given; only its size, in
        // twips, can change.
        setGeometryTwips(0, 0, w ? *w : widthTwips(), h ? *h : heightTwips());
        return;
    }
    // One look-up for both axes, by reference: layout code moves constituents on every change.
    const Container::Axes& axes = parent_->axes();
    const ScaleAxis &ax = axes.x, &ay = axes.y;
    // Positions count from the scale's origin: with an origin of 10 and 20 twips per unit, a left
    // of 15 lands at (15 - 10) * 20 = 100 twips. What was omitted is passed on as stored, without
    // a trip through Single.
    setGeometryTwips(ax.positionToTwips(l), t ? ay.positionToTwips(*t) : y_,
                     w ? ax.sizeToTwips(*w) : widthTwips(), h ? ay.sizeToTwips(*h) : heightTwips());
}

void Control::Move(double left, double top) {
    const double l = single(left), t = single(top);
    if (!parent_) {
        setGeometryTwips(0, 0, widthTwips(), heightTwips());
        return;
    }
    const Container::Axes& axes = parent_->axes();
    setGeometryTwips(axes.x.positionToTwips(l), axes.y.positionToTwips(t), widthTwips(),
                     heightTwips());
}

void Control::setGeometryTwips(double x, double y, double w, double h) {
    // The same rectangle again causes no repaint and no version change, so pixel rectangles cached
    // below a container stay valid.
    if (x == x_ && y == y_ && w == w_ && h == h_) return;
    invalidate();
    x_ = x, y_ = y, w_ = w, h_ = h;
    bumpGeometryVersion();
}

void Control::changeVisible(bool v) {
    invalidate();
    visible_ = v;
}

void Control::ZOrder(int position) {
    if (!parent_) return;
    invalidate();
    // Any position other than 0 sends the control to the back.
    if (position == 0)
        parent_->moveToFront(this);
    else
        parent_->moveToBack(this);
}

PixelRect Control::absolutePixelRect() const {
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    const double w = widthTwips(), h = heightTwips();
    uint64_t containers = 0;
    // A container that moves shifts everything inside it without touching the x_ and y_ held
    // there, so the whole chain up to the root is part of the key.
    for (const Container* c = parent_; c; c = c->parent()) containers += c->geometryVersion();
    PixelCache& c = pixelCache_;
    if (c.x != x_ || c.y != y_ || c.w != w || c.h != h || c.tx != tx || c.ty != ty ||
        c.containers != containers) {
        double ox = 0, oy = 0;
        if (parent_) parent_->clientOriginTwips(ox, oy);
        // Both edges are rounded from absolute twips, not a rounded start plus a rounded width. A
        // control ending at 20 twips and a neighbour starting at 20 round the same number, so they
        // meet without a gap or overlap.
        const double x = ox + x_, y = oy + y_;
        c = {x_,
             y_,
             w,
             h,
             tx,
             ty,
             containers,
             PixelRect{pixelEdge(x, tx), pixelEdge(y, ty), pixelEdge(x + w, tx),
                       pixelEdge(y + h, ty)}};
    }
    return c.rect;
}

PixelRect Control::pixelRect() const {
    if (!parent_) return absolutePixelRect();
    int32_t ox, oy;
    parent_->clientOrigin(ox, oy);
    return absolutePixelRect().offset(-ox, -oy);
}

PixelRect Control::visiblePixelRect() const {
    PixelRect r = absolutePixelRect();
    for (const Container* c = parent_; c; c = c->parent()) {
        int32_t ox, oy;
        c->clientOrigin(ox, oy);
        const PixelRect client = c->clientPixelRect();
        // The client rectangle is relative to that container's own parent, so only its size is
        // used, placed at the absolute origin: 100 by 50 at 10,20 clips to 10,20 - 110,70.
        // Visibility plays no part here; shownOnScreen answers that.
        r = r.intersect({ox, oy, ox + client.width(), oy + client.height()});
    }
    return r;
}

bool Control::shownOnScreen() const {
    for (const Control* c = this; c; c = c->parent())
        if (!c->Visible()) return false;
    return true;
}

void Control::markDirty() {
    // invalidate calls this only while the flag is clear, so repeated changes notify the root once
    // until markDrawn clears it.
    dirty_ = true;
    root_->noteDirty(this);
}

}  // namespace host
