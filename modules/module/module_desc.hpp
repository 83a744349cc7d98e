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

namespace ctl::module {

// The 16 x 15 toolbox picture, rows from the top, red-green-blue bytes.
using ToolboxPixels = uint8_t[15][16][3];

struct ModuleDesc {
    std::string_view moduleName;  // "Ombrebar"
    std::string_view libName;     // "OmbrebarLib"
    std::string_view libHelp;
    Guid libId;
    uint16_t versionMajor, versionMinor;
    Guid clsid;
    Guid dispatchIid;               // the default interface "_Ombre"
    Guid eventIid;                  // the event interface "__Ombre"
    std::span<const Guid> enumIds;  // one per enumeration of the class, in order
    const host::ClassInfo& (*classInfo)();
    std::unique_ptr<host::UserControl> (*create)(host::Site& site);
    void (*drawToolbox)(ToolboxPixels& pixels);
};

// The module this binary is; defined once in each module library.
const ModuleDesc& thisModule();

}  // namespace ctl::module
