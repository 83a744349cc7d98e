#pragma once
// What a module file says about its class, read from the file without loading the module.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/dispatch.hpp"
#include "modules/common/typelib.hpp"

namespace ctl::client {

// The member table of the module's class as its type library describes it (the same
// description its instances get).
std::shared_ptr<const host::ClassInfo> describeClass(const std::string& modulePath);

// The module's type library and toolbox bitmap.
common::TypeLib readTypeLib(const std::string& modulePath);
std::vector<uint8_t> readToolboxBitmap(const std::string& modulePath);

}  // namespace ctl::client
