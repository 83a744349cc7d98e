#pragma once
// The reference of a control class: every property, method and event with its type, access,
// default, values, bag key, DISPID, flags and both texts; the enumerations; the property-bag
// entries in write order. Made from a class description, whether it comes from a member table
// linked in or from a module's type library, so both read the same.

#include <string>

#include "host/dispatch.hpp"

namespace ctl::common {

// A Markdown page (docs/reference/*.md).
std::string referenceMarkdown(const host::ClassInfo& info);
// Plain text for a terminal (formhost describe, regctl describe).
std::string referenceText(const host::ClassInfo& info);
// The same as one JSON object.
std::string referenceJson(const host::ClassInfo& info);

// The declared type as a reader sees it: an enumeration's name, "OLE_COLOR", "Long()"...
std::string typeName(const host::MemberInfo& m);
// "get, let", "get, set", "method".
std::string accessText(const host::MemberInfo& m);
// "bindable, immediatebind", empty for none.
std::string flagsText(uint32_t flags);
// 0x6803000F, or -512 for the standard font DISPID and 0 for the default member.
std::string dispidText(host::DISPID id);

}  // namespace ctl::common
