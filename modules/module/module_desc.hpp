#pragma once
// What makes one control module: its class, identifiers, library version and toolbox picture.
// The module's exports and the resource generator both read it.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "host/dispatch.hpp"
#include "host/site.hpp"
#include "host/user_control.hpp"
#include "modules/abi/ctl_abi.hpp"
#include "modules/common/typelib.hpp"

namespace ctl::module {

// The 16 x 15 toolbox picture, rows from the top, red-green-blue bytes.
using ToolboxPixels = uint8_t[15][16][3];

struct ModuleDesc {
    std::string_view moduleName;  // "Ombrebar"
    common::LibraryIds lib;       // what its type library names
    const host::ClassInfo& (*classInfo)();
    std::unique_ptr<host::UserControl> (*create)(host::Site& site);
    void (*drawToolbox)(ToolboxPixels& pixels);
};

// The module this binary is; defined once in each module library.
const ModuleDesc& thisModule();

}  // namespace ctl::module
