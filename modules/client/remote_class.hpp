#pragma once
// A class of a module as the container sees it: the member table, events, enumerations and
// reference built from the class's type library. Every member's accessor forwards to the
// module's Invoke through the RemoteControl it is called on.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/dispatch.hpp"
#include "host/member_doc.hpp"
#include "modules/abi/ctl_abi.hpp"
#include "modules/common/typelib.hpp"

namespace ctl::client {

struct RemoteClass {
    common::TypeLib lib;
    std::deque<std::vector<host::ParamInfo>> params;
    std::vector<host::MemberInfo> members;
    std::vector<host::EventInfo> events;
    std::deque<std::vector<host::EnumMember>> enumMembers;
    std::vector<host::EnumInfo> enums;
    std::vector<host::MemberDoc> memberDocs, eventDocs;
    std::vector<host::BagEntryDoc> bagDocs;
    host::ClassDoc doc;
    host::ClassInfo info;
    Guid eventIid{};
};

// Builds the class; a library without the class's interfaces, or with more members than the
// accessors reach, is refused with cannotCreate.
std::shared_ptr<const RemoteClass> buildClass(common::TypeLib lib);

// What every step of making a remote control reports a failure with: run-time error 429.
[[noreturn]] void cannotCreate(const std::string& why);

}  // namespace ctl::client
