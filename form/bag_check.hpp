#pragma once
// What a stored property bag holds that its control does not read, and which entry a failed
// load tripped on. Both go by the entries the class documents (host::ClassDoc::bag, carried in
// a module's type library too), so they read the same for linked and registered classes.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/dispatch.hpp"
#include "host/error.hpp"
#include "host/property_bag.hpp"

namespace form {

// The keys of `entries` the class reads no entry under, in their order. Empty when the class
// documents no entries (a type library of the first format).
std::vector<std::string> unreadKeys(const host::ClassInfo& info,
                                    std::span<const host::PropertyBag::Entry> entries);

struct LoadFault {
    std::string key;     // the entry whose value the class cannot read
    std::string detail;  // "String "abc" where Long is read"
};

// The entry behind `error` (a failed UserControl_ReadProperties): the first one whose value
// fails the class's conversion for its key with the same error number; nothing when no entry
// does (the control rejected a value it could convert, say).
std::optional<LoadFault> findLoadFault(const host::ClassInfo& info,
                                       std::span<const host::PropertyBag::Entry> entries,
                                       const host::RuntimeError& error);

}  // namespace form
