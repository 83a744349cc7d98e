#pragma once
// The control classes linked into a program that embeds them directly (tests, benchmarks,
// C++ containers that want no modules), by programmatic identifier.

#include "form/class_source.hpp"

namespace form {

// Ombre and Prg, linked in.
const ClassSource& standardClasses();

}  // namespace form
