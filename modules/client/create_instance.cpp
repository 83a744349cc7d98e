/*
 * Turns a program identifier into a RemoteControl by narrowing it step by step. The shorter
 * overloads build a list of registries, the list overload finds the entry and loads its module,
 * and the module overload asks the class factory for an instance. Failures from the registries,
 * the loader and the factory leave through cannotCreate, so callers meet one kind of error.
 */
#include "modules/client/create_instance.hpp"

#include <optional>
#include <stdexcept>

#include "modules/client/remote_class.hpp"
#include "modules/common/com.hpp"
#include "modules/common/registry_file.hpp"

namespace ctl::client {

using common::ComPtr;

std::unique_ptr<RemoteControl> createInstance(std::shared_ptr<const client::Module> module,
                                              const Guid& clsid, host::Site& site) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = module->getClassObject(clsid, IID_IClassFactory, factory.putVoid());
    // The pointer is tested as well as the result, because a module can report success and still
    // leave it null.
    if (!succeeded(hr) || !factory)
        cannotCreate("module " + module->path + " has no class " + common::guidText(clsid));
    ComPtr<IUnknown> instance;
    hr = factory->CreateInstance(nullptr, IID_IUnknown, instance.putVoid());
    if (!succeeded(hr) || !instance)
        cannotCreate("module " + module->path + " could not create an instance");
    // The control takes over both the instance and the module; the factory is released on return.
    return std::make_unique<RemoteControl>(std::move(module), std::move(instance), site);
}

std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site,
                                              const std::vector<std::string>& registries) {
    std::optional<common::FoundEntry> found;
    try {
        found = common::findInRegistries(progId, registries);
    } catch (const std::runtime_error& e) {
        cannotCreate(e.what());
    }
    // An empty result means no registry names the class. cannotCreate must throw here, as found is
    // dereferenced below.
    if (!found)
        cannotCreate("class " + std::string(progId) + " is not in " +
                     common::describeRegistries(registries));
    std::shared_ptr<const client::Module> module;
    try {
        module = client::loadModule(found->entry.module, "registry " + found->file + " line " +
                                                             std::to_string(found->entry.line));
    } catch (const client::LoadError& e) {
        cannotCreate(e.what());
    }
    return createInstance(std::move(module), found->entry.clsid, site);
}

std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site,
                                              const std::string& registryFile) {
    return createInstance(progId, site, std::vector<std::string>{registryFile});
}

std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site) {
    return createInstance(progId, site, common::registrySearchPath());
}

}  // namespace ctl::client
