#include "modules/client/class_cache.hpp"

#include <map>
#include <stdexcept>
#include <string>

#include "modules/common/com.hpp"

namespace ctl::client {

std::shared_ptr<const RemoteClass> sharedClass(std::string_view bytes) {
    // The section in the file may be padded after the end record; the instance's bytes are not.
    if (const size_t end = bytes.find("\nend\n"); end != std::string_view::npos)
        bytes = bytes.substr(0, end + 5);
    static std::map<std::string, std::weak_ptr<const RemoteClass>, std::less<>> cache;
    if (auto it = cache.find(bytes); it != cache.end())
        if (auto c = it->second.lock()) return c;
    std::shared_ptr<const RemoteClass> c;
    try {
        c = buildClass(common::parseTypeLib(bytes));
    } catch (const std::runtime_error& e) {
        cannotCreate(e.what());
    }
    // Entries of classes no longer in use go, so the cache holds only live ones.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[std::string(bytes)] = c;
    return c;
}

std::shared_ptr<const RemoteClass> classOf(IDispatch* d) {
    common::ComPtr<ITypeInfo> ti;
    if (!succeeded(d->GetTypeInfo(0, 0, ti.put())) || !ti)
        cannotCreate("the control offers no type information");
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!succeeded(ti->GetBytes(&data, &size)) || !data)
        cannotCreate("the control's type information is empty");
    return sharedClass({reinterpret_cast<const char*>(data), size});
}

}  // namespace ctl::client
