#pragma once
// Making a remote control: the class found in the registries, its module loaded with every
// check, an instance created by the module's class factory and put on the container's site.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/site.hpp"
#include "modules/client/loader.hpp"
#include "modules/client/remote_control.hpp"

namespace ctl::client {

// Resolves `progId` through the first of the registry files that names it, loads its module with
// every check, gets the class object and creates an instance on `site`. Errors (an unknown
// identifier, a refused module naming its registry line, a failing factory) are
// host::RuntimeError 429 with the reason.
std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site,
                                              const std::vector<std::string>& registries);
std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site,
                                              const std::string& registryFile);
// Through common::registrySearchPath().
std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site);

// The same from a module already loaded and a class identifier.
std::unique_ptr<RemoteControl> createInstance(std::shared_ptr<const client::Module> module,
                                              const Guid& clsid, host::Site& site);

}  // namespace ctl::client
