/*
 * Turns a class's JSON reference into nested Lua tables by parsing the text and walking it
 * recursively, each call leaving one new value on the stack.
 */
#include "form/lua/describe.hpp"

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "modules/common/reference.hpp"

namespace form::lua {

namespace {

void push(lua_State* L, const nlohmann::json& v) {
    luaL_checkstack(L, 4, "describe");
    if (v.is_object()) {
        lua_createtable(L, 0, static_cast<int>(v.size()));
        for (const auto& [key, value] : v.items()) {
            push(L, value);
            lua_setfield(L, -2, key.c_str());
        }
    } else if (v.is_array()) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer i = 0;
        for (const auto& value : v) {
            push(L, value);
            lua_rawseti(L, -2, ++i);
        }
    } else if (v.is_boolean()) {
        // Integers are tested before numbers in general, since is_number is true for both and
        // would turn them into floats.
        lua_pushboolean(L, v.get<bool>());
    } else if (v.is_number_integer()) {
        lua_pushinteger(L, v.get<lua_Integer>());
    } else if (v.is_number()) {
        lua_pushnumber(L, v.get<double>());
    } else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        lua_pushlstring(L, s.data(), s.size());
    } else {
        // A null becomes nil, so an object member that is null is simply absent from its table.
        lua_pushnil(L);
    }
}

}  // namespace

void pushClassDescription(lua_State* L, const host::ClassInfo& info) {
    push(L, nlohmann::json::parse(ctl::common::referenceJson(info)));
}

}  // namespace form::lua
