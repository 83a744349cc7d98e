#pragma once
// The built-in demo form: both controls in several styles and orientations.

#include <string_view>

#include "form/form.hpp"

namespace form {

// examples/demo.form, built in.
extern const std::string_view kDemoFormText;

// The demo form, built from the built-in form file with `form`'s user mode, screen and sink,
// plus the many-colour gradients of two bars (a call no form file holds). A class the source
// lacks is error 5, naming where it was looked for.
void buildDemo(Form& form, const ClassSource& classes);

// Paints the demo's many-colour gradients again: a layout (a screen of another density)
// paints the two-colour gradient over them, and they are not remembered.
void paintDemoGradients(Form& form);

// Moves every control's value along its own cycle; `seconds` is the time since the start.
void animateDemo(Form& form, double seconds);

}  // namespace form
