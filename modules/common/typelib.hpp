#pragma once
// The serialised type library of a control module (format in docs/typelib.md): written from a
// class's member tables at build time, read back by hosts and tools without running the module.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.hpp"
#include "modules/abi/ctl_abi.hpp"

namespace ctl::common {

struct Param {
    std::string name;
    std::string type;
    bool byRef = false;
};

struct Member {
    enum Kind { Property, Method, Event } kind = Property;
    std::string name;
    int32_t dispid = 0;
    std::vector<std::string> access;  // get, let, set (properties)
    std::string type;                 // the declared type; an enumeration's name for one
    std::vector<std::string> flags;  // hidden, nonbrowsable, bindable, immediatebind, defaultmember
    std::string argName;
    std::string help;
    std::vector<Param> params;
    // The reference attributes (format 2): English text beside the help string.
    std::string description, defaultValue, range, bagKey, units;
};

// One property-bag entry of the class, in write order (format 2).
struct BagEntry {
    std::string key, type, source, writeDefault, readDefault;
    std::string readAs;  // a declared type name; Variant: stored as read
};

struct EnumValue {
    std::string name;
    int32_t value = 0;
    std::string help;
};

struct Enum {
    std::string name;
    Guid guid{};
    std::vector<EnumValue> values;
};

struct Interface {
    std::string name;
    Guid guid{};
    bool dispinterface = false;      // the event interface is a pure dispatch interface
    std::vector<std::string> flags;  // hidden, dual, nonextensible
    std::vector<Member> members;
};

struct TypeLib {
    std::string name;
    std::string help;
    Guid libId{};
    uint16_t versionMajor = 0, versionMinor = 0;
    std::vector<Enum> enums;
    std::vector<Interface> interfaces;
    // The class.
    std::string className;
    std::string progId;
    Guid clsid{};
    std::vector<std::string> classFlags;  // control
    std::string defaultInterface;
    std::string defaultSource;
    std::string description;  // of the class, in English
    std::vector<BagEntry> bag;

    const Interface* findInterface(std::string_view name) const;
};

std::string guidText(const Guid& g);  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
bool parseGuid(std::string_view text, Guid& out);

// What a type library names beside the member tables of its class: the library and the
// identifiers of the class, its interfaces and its enumerations.
struct LibraryIds {
    std::string_view name;  // "OmbrebarLib"
    std::string_view help;
    Guid libId;
    uint16_t versionMajor, versionMinor;
    Guid clsid;
    Guid dispatchIid;               // the default interface "_Ombre"
    Guid eventIid;                  // the event interface "__Ombre"
    std::span<const Guid> enumIds;  // one per enumeration of the class, in order
};

// The type library of a class.
TypeLib describeTypeLib(const host::ClassInfo& info, const LibraryIds& ids);
std::string serialiseTypeLib(const TypeLib& lib);
// Raises a std::runtime_error naming the line for anything malformed.
TypeLib parseTypeLib(std::string_view bytes);
// A readable listing: every interface and member with DISPID, type, access, flags and help.
std::string dumpTypeLib(const TypeLib& lib);

}  // namespace ctl::common
