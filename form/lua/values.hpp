#pragma once
// Values crossing between scripts and controls: variants, arrays (and what a method leaves in a
// by-reference one), Nothing, and bag entries in the type they name.

#include <lua.hpp>
#include <string>

#include "host/variant.hpp"

namespace form::lua {

void pushNothing(lua_State* L);
// `colour`: a Long (or array items) holding a colour, shown as its unsigned 32 bits.
void pushVariant(lua_State* L, const host::Variant& v, bool colour = false);
host::Variant toVariant(lua_State* L, int index, bool colour = false);
// A Lua sequence as an array with lower bound 0.
host::ArrayRef arrayFromTable(lua_State* L, int index, bool colour);
// What the method left in a by-reference array goes back into the caller's table.
void writeBack(lua_State* L, int index, const host::LongArray& a, bool colour);
// A font, a picture or Nothing: what is assigned with Set where a member takes it.
bool isObjectValue(lua_State* L, int index);
// An entry's value in the type it names, as strictly as a form file is read.
host::Variant typedEntry(lua_State* L, int value, const std::string& type, const std::string& key);

}  // namespace form::lua
