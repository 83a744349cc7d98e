#pragma once
// describe(progid) for scripts: the reference of a class as a Lua table.

struct lua_State;

namespace host {
struct ClassInfo;
}

namespace form::lua {

// Pushes {class, progid, description, members = {...}, events, enums, bag}: the fields of the
// JSON reference (ctl::common::referenceJson), arrays as sequences from 1.
void pushClassDescription(lua_State* L, const host::ClassInfo& info);

}  // namespace form::lua
