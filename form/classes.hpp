#pragma once
// The control classes this program knows, by programmatic identifier.

#include "host/class_table.hpp"

namespace form {

// Every control class linked into the program; the form host finds classes only here.
const host::ClassTable& standardClasses();

}  // namespace form
