#pragma once
// A live window onto a form: draws it, redraws only what changed, and routes the user's mouse
// and keys to the controls through the run-time's input routing.

#include <functional>
#include <string>

#include "form/form.hpp"

namespace form {

struct WindowOptions {
    std::string title = "formhost";
    // Called about 30 times a second with the seconds since the window opened (animation).
    std::function<void(double seconds)> tick;
    // Draw at the density of the display the window is on (see displayDpi), and lay the
    // controls out again when it moves to a display of another density; otherwise the form's
    // screen metrics stay as they are.
    bool displayDensity = false;
    // Called after the controls laid out again for another density.
    std::function<void()> screenChanged;
};

// Shows the form until the window is closed (its close button, or Escape). Returns false with
// `error` when no window can be opened (no display).
bool showWindow(Form& form, const WindowOptions& options, std::string& error);

}  // namespace form
