#pragma once
// Fonts and pictures a control in a module hands out, as a container's code works with them. A
// font stays the control's own (its interface is kept, so a change reaches the control); a
// picture is immutable and is taken as a copy.

#include "host/font.hpp"
#include "host/picture.hpp"
#include "host/variant.hpp"

namespace ctl::client {

// Whether `o` is a font interface kept from a control in a module.
bool isModuleFont(const host::Object& o);
// That font's attributes now, as a run-time value of its own.
host::FontRef fontValue(const host::Object& o);
// Gives the module's font `value`'s attributes; only those that differ are written. Raises 380
// for an attribute the module refuses.
void assignFont(const host::Object& o, const host::Font& value);

// Whether both are the same object of a module (each getter call wraps it anew).
bool sameModuleObject(const host::Object& a, const host::Object& b);

// A picture a control in a module handed out, copied; nullptr when `o` is not one.
host::PictureRef pictureValue(const host::Object& o);

}  // namespace ctl::client
