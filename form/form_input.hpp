#pragma once
// The user's mouse and keys on a form, whatever window they come from: hit testing, mouse
// capture while a button is held, keyboard focus (the control last clicked) and the control's
// own coordinates. A window backend maps its events onto these calls and shows the cursor asked
// for; everything reaches the controls through their instances.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "form/form.hpp"
#include "host/error.hpp"

namespace form {

// A mouse event at a pixel of the form.
struct PointerEvent {
    int32_t x = 0, y = 0;
    int16_t button = 0;  // the button pressed or released (1 left, 2 right, 4 middle); for a
                         // move, the buttons held
    int16_t shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
    uint32_t timeMs = 0;
};

class FormInput {
  public:
    // A control's failing handler is reported here and does not stop the input.
    using ErrorHandler = std::function<void(Instance&, const host::RuntimeError&)>;

    // Focus starts on the form's first control.
    FormInput(Form& form, ErrorHandler onError);

    // The control at a pixel of the form (the topmost, the last created), or null.
    InstanceRef controlAt(int32_t x, int32_t y) const;

    void pointerDown(const PointerEvent& e);
    // `buttonsStillHeld`: whether any button is still down after this one went up; the capture
    // ends with the last.
    void pointerUp(const PointerEvent& e, bool buttonsStillHeld);
    // The cursor the control under the pointer (or the captured one) asks for; none over the
    // form itself.
    std::optional<Cursor> pointerMove(const PointerEvent& e);

    // Keys go to the focused control; arguments as the handlers left them.
    void keyDown(int16_t keyCode, int16_t shift);
    void keyPress(int16_t keyAscii);
    void keyUp(int16_t keyCode, int16_t shift);

    InstanceRef focus() const { return focus_.lock(); }
    InstanceRef captured() const { return captured_.lock(); }

  private:
    InstanceRef target(const PointerEvent& e) const;
    template <class F>
    void deliver(Instance& inst, F&& f);

    Form* form_;
    ErrorHandler onError_;
    std::weak_ptr<Instance> captured_;
    std::weak_ptr<Instance> focus_;
};

}  // namespace form
