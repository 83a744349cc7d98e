#pragma once
// Controls as scripts see them: one userdata per instance, whose members are reached by name
// through the class's member table.

#include <lua.hpp>

#include "form/form.hpp"

namespace form::lua {

void pushControl(lua_State* L, const InstanceRef& inst);
InstanceRef& checkControl(lua_State* L, int index, const char* fn);
// The controls' metatable and the weak table of their userdata.
void registerControls(lua_State* L);

}  // namespace form::lua
