/*
 * Turns mouse and key events in form pixels into calls on one control instance. A mouse event goes
 * to the captured control or else to the one under the pointer, shifted to that control's origin;
 * keys go to the focused one. Capture and focus are weak references, so a control that is gone
 * just stops receiving.
 */
#include "form/form_input.hpp"

#include <utility>

namespace form {

namespace {
// With a control placed at x0 = 100, form pixel 130 becomes 30; under capture the result can be
// negative or past the control's size.
host::MouseInput local(const Instance& inst, const PointerEvent& e) {
    const host::PixelRect place = inst.place();
    return host::MouseInput{e.button, e.shift, e.x - place.x0, e.y - place.y0, e.timeMs};
}
}  // namespace

FormInput::FormInput(Form& form, ErrorHandler onError)
    : form_(&form), onError_(std::move(onError)) {
    if (!form.instances().empty()) focus_ = form.instances().front();
}

InstanceRef FormInput::controlAt(int32_t x, int32_t y) const {
    const auto& all = form_->instances();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->place().contains(x, y)) return *it;
    return nullptr;
}

InstanceRef FormInput::target(const PointerEvent& e) const {
    if (InstanceRef c = captured_.lock()) return c;
    return controlAt(e.x, e.y);
}

template <class F>
void FormInput::deliver(Instance& inst, F&& f) {
    try {
        std::forward<F>(f)(inst);
    } catch (const host::RuntimeError& e) {
        if (onError_) onError_(inst, e);
    }
}

void FormInput::pointerDown(const PointerEvent& e) {
    const InstanceRef t = target(e);
    if (!t || !e.button) return;
    captured_ = t;
    focus_ = t;
    host::MouseInput in = local(*t, e);
    deliver(*t, [&](Instance& i) { i.mouseDown(in); });
}

void FormInput::pointerUp(const PointerEvent& e, bool buttonsStillHeld) {
    // The receiver is found before the capture is dropped, so the control that got the press also
    // gets a last release outside its place.
    const InstanceRef t = target(e);
    if (!buttonsStillHeld) captured_.reset();
    if (!t || !e.button) return;
    host::MouseInput in = local(*t, e);
    deliver(*t, [&](Instance& i) { i.mouseUp(in); });
}

std::optional<Cursor> FormInput::pointerMove(const PointerEvent& e) {
    const InstanceRef t = target(e);
    std::optional<Cursor> wanted;
    if (!t) return wanted;
    // Delivered apart from the move: if cursor() fails, `wanted` stays empty and the control still
    // gets its mouseMove.
    deliver(*t, [&](Instance& i) { wanted = i.cursor(); });
    host::MouseInput in = local(*t, e);
    deliver(*t, [&](Instance& i) { i.mouseMove(in); });
    return wanted;
}

void FormInput::keyDown(int16_t keyCode, int16_t shift) {
    if (InstanceRef f = focus_.lock()) deliver(*f, [&](Instance& i) { i.keyDown(keyCode, shift); });
}

void FormInput::keyPress(int16_t keyAscii) {
    if (InstanceRef f = focus_.lock()) deliver(*f, [&](Instance& i) { i.keyPress(keyAscii); });
}

void FormInput::keyUp(int16_t keyCode, int16_t shift) {
    if (InstanceRef f = focus_.lock()) deliver(*f, [&](Instance& i) { i.keyUp(keyCode, shift); });
}

}  // namespace form
