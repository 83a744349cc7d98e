#pragma once
// The built-in demo form: both controls in several styles and orientations.

#include "form/form.hpp"

namespace form {

// Fills an empty form with the demo controls, set up through dispatch only. A class the table
// does not hold is left out, so the demo shows whatever controls the program links.
void buildDemo(Form& form, const ClassSource& classes);

// Moves every control's value along its own cycle; `seconds` is the time since the start.
void animateDemo(Form& form, double seconds);

}  // namespace form
