#pragma once
// One control instance behind the binary interface: dispatch over the class's member table,
// the event connection point, persistence through the container's bag, sizing, drawing and input.

#include "modules/abi/ctl_abi.hpp"
#include "modules/module/module_desc.hpp"

namespace ctl::module {

// A new instance of the module's class, asked for interface `iid`.
HRESULT createControl(const ModuleDesc& desc, const Guid& iid, void** out);

}  // namespace ctl::module
