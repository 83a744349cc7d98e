// Routing of the container's mouse and key input to the constituent under the pointer or in
// focus, with clicks made in the platform's order.

#include <cstdlib>

#include "host/controls/picture_box.hpp"
#include "host/user_control.hpp"

namespace host {

namespace {

enum MouseKind { kDown, kMove, kUp };

// Finds the deepest child at the point, or nullptr when only the container's own background is
// there. The clip narrows at each level, so a child cannot be hit where its parent does not show
// it.
Control* hitIn(const Container& c, int32_t x, int32_t y, const PixelRect& clip) {
    int32_t ox, oy;
    c.clientOrigin(ox, oy);
    const PixelRect client = c.clientPixelRect();
    const PixelRect inner = clip.intersect({ox, oy, ox + client.width(), oy + client.height()});
    if (!inner.contains(x, y)) return nullptr;
    const auto& kids = c.children();
    for (int pass = 0; pass < 2; ++pass) {  // windowed first, then windowless
        const bool wantWindowed = pass == 0;
        // Backwards, so where siblings of the same pass overlap, the later one in the list wins.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Control* ch = *it;
            if (ch->windowed() != wantWindowed || !ch->Visible()) continue;
            // Shapes take no mouse input; the search goes on to whatever else lies at the point.
            if (ch->kind() == ControlKind::Shape) continue;
            const PixelRect r = ch->absolutePixelRect().intersect(inner);
            if (!r.contains(x, y)) continue;
            if (ch->kind() == ControlKind::PictureBox) {
                // A picture box without a hit inside it, or hit outside its client area, is itself
                // the target.
                if (Control* inside = hitIn(static_cast<const Container&>(*ch), x, y, r))
                    return inside;
            }
            return ch;
        }
    }
    return nullptr;
}

}  // namespace

// Outside the control the result is nullptr; inside it, a point that hits no child belongs to the
// control itself.
Control* UserControl::hitTest(int32_t x, int32_t y) {
    const PixelRect all{0, 0, pixelRect().width(), pixelRect().height()};
    if (!all.contains(x, y)) return nullptr;
    Control* hit = hitIn(*this, x, y, all);
    return hit ? hit : this;
}

// Containers get a position in their own scale, measured from their client origin. Other controls
// get the distance from their top left corner, in the parent's scale. At 15 twips a pixel, x = 50
// with the parent's origin at 10 and the control's left at 300 twips gives 40 * 15 - 300 = 300
// twips before scaling.
void UserControl::toObjectCoordinates(const Control& c, int32_t x, int32_t y, float& X,
                                      float& Y) const {
    const double tx = Screen().twipsPerPixelX, ty = Screen().twipsPerPixelY;
    if (c.kind() == ControlKind::UserControl || c.kind() == ControlKind::PictureBox) {
        const auto& box = static_cast<const Container&>(c);
        int32_t ox, oy;
        box.clientOrigin(ox, oy);
        X = static_cast<float>(box.axisX().twipsToPosition((x - ox) * tx));
        Y = static_cast<float>(box.axisY().twipsToPosition((y - oy) * ty));
        return;
    }
    const Container& parent = *c.parent();
    int32_t ox, oy;
    parent.clientOrigin(ox, oy);
    X = static_cast<float>(parent.axisX().twipsToSize((x - ox) * tx - c.leftTwips()));
    Y = static_cast<float>(parent.axisY().twipsToSize((y - oy) * ty - c.topTwips()));
}

void UserControl::fireMouse(Control& target, int kind, MouseInput& e) {
    auto& handler = kind == kDown   ? target.on.MouseDown
                    : kind == kMove ? target.on.MouseMove
                                    : target.on.MouseUp;
    if (!handler) return;
    float X, Y;
    toObjectCoordinates(target, e.x, e.y, X, Y);
    handler(e.button, e.shift, X, Y);
}

void UserControl::mouseDown(MouseInput& e) {
    if (!enabled_) return;
    // While a press is held, further presses go to the captured control wherever the pointer is.
    Control* target = captured_ ? captured_ : hitTest(e.x, e.y);
    if (!target) return;
    const bool isDouble = lastClick_.target == target && e.button == lastClick_.button &&
                          e.timeMs - lastClick_.time <= doubleClickMs &&
                          std::abs(e.x - lastClick_.x) <= doubleClickDistance &&
                          std::abs(e.y - lastClick_.y) <= doubleClickDistance;
    // Set for a double click as well, so that its release reaches the same control.
    captured_ = target;
    if (isDouble) {
        // The second press of a double click is reported as DblClick, not as MouseDown.
        inDoubleClick_ = true;
        // Forgetting the pair makes a third quick press count as a new single press instead of
        // another double click.
        lastClick_ = {};
        if (target->on.DblClick) target->on.DblClick();
        return;
    }
    inDoubleClick_ = false;
    lastClick_ = {target, e.timeMs, e.x, e.y, e.button};
    fireMouse(*target, kDown, e);
}

void UserControl::mouseMove(MouseInput& e) {
    if (!enabled_) return;
    Control* target = captured_ ? captured_ : hitTest(e.x, e.y);
    if (target) fireMouse(*target, kMove, e);
}

void UserControl::mouseUp(MouseInput& e) {
    if (!enabled_) return;
    Control* target = captured_ ? captured_ : hitTest(e.x, e.y);
    // Capture ends before the handlers run; target keeps the control for the rest of this call.
    captured_ = nullptr;
    if (!target) return;
    fireMouse(*target, kUp, e);
    // Click follows the release of a single press over the object that was pressed.
    if (!inDoubleClick_ && hitTest(e.x, e.y) == target) {
        // The hit test runs after MouseUp, so if that handler hides the control or moves it from
        // under the pointer, no Click follows.
        if (target->on.Click) target->on.Click();
    } else if (!inDoubleClick_) {
        // Released elsewhere, the press cannot become the first half of a double click.
        lastClick_ = {};
    }
    // The flag outlives the second press just long enough to keep its release from raising a
    // Click.
    inDoubleClick_ = false;
}

void UserControl::setFocus(Control* c) {
    // Asking for focus on a windowless control clears it, as nullptr does; keys then go to the
    // user control itself.
    focus_ = (c && c->windowed()) ? c : nullptr;
}

void UserControl::keyDown(int16_t& keyCode, int16_t& shift) {
    if (!enabled_) return;
    Control& target = focus_ ? *focus_ : *this;
    if (target.on.KeyDown) target.on.KeyDown(keyCode, shift);
}

void UserControl::keyPress(int16_t& keyAscii) {
    if (!enabled_) return;
    Control& target = focus_ ? *focus_ : *this;
    if (target.on.KeyPress) target.on.KeyPress(keyAscii);
}

void UserControl::keyUp(int16_t& keyCode, int16_t& shift) {
    if (!enabled_) return;
    Control& target = focus_ ? *focus_ : *this;
    if (target.on.KeyUp) target.on.KeyUp(keyCode, shift);
}

}  // namespace host
