#pragma once
// Class descriptions by type library, shared by every instance of the class and by what is read
// from the module file, held only while something uses them.

#include <memory>
#include <string_view>

#include "modules/abi/ctl_abi.hpp"
#include "modules/client/remote_class.hpp"

namespace ctl::client {

// The class of a type library's bytes (as the module file or the instance gives them).
std::shared_ptr<const RemoteClass> sharedClass(std::string_view typeLibBytes);
// The class of an instance, from the type information its dispatch interface offers.
std::shared_ptr<const RemoteClass> classOf(IDispatch* d);

}  // namespace ctl::client
