#pragma once
// The built-in demo form: both controls in several styles and orientations.

#include "form/form.hpp"

namespace form {

// Fills an empty form with the demo controls, set up through dispatch only; a class the source
// lacks is error 5, naming where it was looked for. examples/demo.form is what this saves, but
// not a copy to build it from: a many-colour gradient is a call no form file holds, and loading
// a bag leaves both controls in states their setters do not (see the persistence files).
void buildDemo(Form& form, const ClassSource& classes);

// Paints the demo's many-colour gradients again: a layout (a screen of another density)
// paints the two-colour gradient over them, and they are not remembered.
void paintDemoGradients(Form& form);

// Moves every control's value along its own cycle; `seconds` is the time since the start.
void animateDemo(Form& form, double seconds);

}  // namespace form
