#pragma once
// Pictures a control in a module hands out, as a container's code works with them: immutable,
// so taken as a copy. (A font it hands out is already a run-time font shared with the module's.)

#include "host/picture.hpp"
#include "host/variant.hpp"

namespace ctl::client {

// A picture a control in a module handed out, copied; nullptr when `o` is not one.
host::PictureRef pictureValue(const host::Object& o);

}  // namespace ctl::client
