/*
 * Carries failures from C++ to Lua and checks the arguments of bindings. The checks throw;
 * runGuarded catches what a binding throws and reports it as a CaughtError, and pushFailure then
 * puts the error value on the Lua stack for `guarded` to raise. A failed event handler's own value
 * waits in the registry under pendingError. Whichever of the two functions finishes the call
 * releases it, so it cannot surface in a later one.
 */
#include "form/lua/bridge.hpp"

#include <cmath>
#include <exception>

#include "form/bag_entry.hpp"

namespace form::lua {

void fail(int32_t number, std::string description) {
    host::raise(number, std::move(description));
}

void badArgument(int index, const char* fn, const std::string& what) {
    fail(host::err::TypeMismatch,
         "bad argument #" + std::to_string(index) + " to '" + fn + "' (" + what + ")");
}

// The pointer must be in the registry before any binding runs, as it is dereferenced unchecked.
Automation& self(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kSelfKey);
    auto* a = static_cast<Automation*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *a;
}

// Leaves one table on the stack. Level 1 makes "where" the place in the script that called the
// binding.
void pushError(lua_State* L, int32_t number, const std::string& description) {
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, number);
    lua_setfield(L, -2, "number");
    lua_pushlstring(L, description.data(), description.size());
    lua_setfield(L, -2, "description");
    luaL_where(L, 1);
    lua_setfield(L, -2, "where");
    luaL_setmetatable(L, kErrorMeta);
}

// Returns the binding's number of results, or -1 with `caught` filled, which no successful binding
// returns.
int runGuarded(lua_State* L, int (*f)(lua_State*), CaughtError& caught) {
    try {
        const int results = f(L);
        Automation& a = self(L);
        // A handler error the control swallowed (continue-on-error) is not ours to raise.
        if (a.pendingError != LUA_NOREF) {
            luaL_unref(L, LUA_REGISTRYINDEX, a.pendingError);
            a.pendingError = LUA_NOREF;
        }
        return results;
    } catch (const host::RuntimeError& e) {
        caught = {e.number(), e.description()};
    } catch (const std::bad_alloc&) {
        caught = {host::err::OutOfMemory,
                  std::string(host::standardErrorText(host::err::OutOfMemory))};
    } catch (const std::exception& e) {
        caught = {host::err::InvalidCall, e.what()};
    }
    return -1;
}

void pushFailure(lua_State* L, const CaughtError& caught) {
    Automation& a = self(L);
    if (a.pendingError != LUA_NOREF) {
        // An event handler failed inside this call: its own error value goes on.
        lua_rawgeti(L, LUA_REGISTRYINDEX, a.pendingError);
        // The value is on the stack by now, so dropping the reference cannot let it be collected.
        luaL_unref(L, LUA_REGISTRYINDEX, a.pendingError);
        a.pendingError = LUA_NOREF;
    } else {
        pushError(L, caught.number, caught.description);
    }
}

void newMeta(lua_State* L, const char* name, std::initializer_list<Binding> methods) {
    luaL_newmetatable(L, name);
    for (const Binding& b : methods) {
        lua_pushcfunction(L, b.fn);
        lua_setfield(L, -2, b.name);
    }
    // Scripts cannot reach or replace the metatables of the container's objects.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
}

void setGlobals(lua_State* L, std::initializer_list<Binding> globals) {
    for (const Binding& b : globals) {
        lua_pushcfunction(L, b.fn);
        lua_setglobal(L, b.name);
    }
}

double checkNumber(lua_State* L, int index, const char* fn) {
    // Tests the exact type, because Lua's own conversion would also accept a string such as "5".
    if (lua_type(L, index) != LUA_TNUMBER) badArgument(index, fn, "number expected");
    return lua_tonumber(L, index);
}

int32_t checkInt32(lua_State* L, int index, const char* fn) {
    const double d = checkNumber(L, index, fn);
    // Comes before the cast, which is undefined for values out of range. 3.0 passes and 2.5 fails;
    // NaN differs even from itself and fails the first test, infinity fails the range.
    if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
        badArgument(index, fn, "a whole number expected");
    return static_cast<int32_t>(d);
}

int16_t checkInt16(lua_State* L, int index, const char* fn) {
    const int32_t v = checkInt32(L, index, fn);
    // A whole number that is too large is an Overflow, while a fraction has already failed as a
    // bad argument.
    if (v < kIntegerMin || v > kIntegerMax) host::raise(host::err::Overflow);
    return static_cast<int16_t>(v);
}

std::string checkString(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TSTRING) badArgument(index, fn, "string expected");
    size_t len = 0;
    // The length is taken along, so zero bytes inside the string survive.
    const char* s = lua_tolstring(L, index, &len);
    return std::string(s, len);
}

void checkTable(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TTABLE) badArgument(index, fn, "table expected");
}

bool checkBool(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TBOOLEAN) badArgument(index, fn, "boolean expected");
    return lua_toboolean(L, index) != 0;
}

}  // namespace form::lua
