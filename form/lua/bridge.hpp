#pragma once
// What every Lua binding of the container stands on: the names of its metatables and registry
// slots, C++ failures turned into Lua errors, userdata holding C++ values, and argument checks
// that throw.
//
// Lua reports errors with longjmp, which would skip the destructors of C++ objects. Every
// function Lua calls is therefore wrapped in `guarded`: its C++ work runs inside a try block,
// failures come out as C++ exceptions, and only after all C++ objects of the call are gone is
// the Lua error raised.

#include <cstdint>
#include <initializer_list>
#include <lua.hpp>
#include <new>
#include <string>
#include <utility>

#include "form/automation.hpp"
#include "host/error.hpp"

namespace form::lua {

// Metatable and registry names.
inline constexpr const char* kControlMeta = "formhost.Control";
inline constexpr const char* kFontMeta = "formhost.Font";
inline constexpr const char* kPictureMeta = "formhost.Picture";
inline constexpr const char* kTypedMeta = "formhost.Typed";
inline constexpr const char* kNothingMeta = "formhost.Nothing";
inline constexpr const char* kErrorMeta = "formhost.Error";
inline constexpr const char* kSelfKey = "formhost.automation";
inline constexpr const char* kHandlersKey = "formhost.handlers";
inline constexpr const char* kControlsKey = "formhost.controls";
inline constexpr const char* kNothingKey = "formhost.nothing";

[[noreturn]] void fail(int32_t number, std::string description);
[[noreturn]] void badArgument(int index, const char* fn, const std::string& what);

// The automation the state belongs to.
Automation& self(lua_State* L);

// Pushes the error value scripts see: {number, description, where} with its metatable.
void pushError(lua_State* L, int32_t number, const std::string& description);

// The failure of the C++ work of a call, caught: its number and description.
struct CaughtError {
    int32_t number = 0;
    std::string description;
};
// Runs `F`; a handler error the control swallowed inside it is dropped. Used by `guarded`.
int runGuarded(lua_State* L, int (*f)(lua_State*), CaughtError& caught);
// Pushes the error of a failed call: a failed event handler's own value, or `caught`.
void pushFailure(lua_State* L, const CaughtError& caught);

template <int (*F)(lua_State*)>
int guarded(lua_State* L) {
    {
        CaughtError caught;
        const int results = runGuarded(L, F, caught);
        if (results >= 0) return results;
        pushFailure(L, caught);
    }
    return lua_error(L);
}

// ---- userdata ----------------------------------------------------------------------------------

template <class T>
T* newUserdata(lua_State* L, const char* meta, T value) {
    void* p = lua_newuserdatauv(L, sizeof(T), 0);
    T* obj = new (p) T(std::move(value));
    luaL_setmetatable(L, meta);
    return obj;
}

template <class T>
T* testUserdata(lua_State* L, int index, const char* meta) {
    return static_cast<T*>(luaL_testudata(L, index, meta));
}

template <class T>
int destroy(lua_State* L) {
    if (void* p = lua_touserdata(L, 1)) static_cast<T*>(p)->~T();
    return 0;
}

struct Binding {
    const char* name;
    lua_CFunction fn;
};

// A metatable of the container's objects, which scripts cannot reach or replace.
void newMeta(lua_State* L, const char* name, std::initializer_list<Binding> methods);
// Sets each function as a global.
void setGlobals(lua_State* L, std::initializer_list<Binding> globals);

// ---- argument checks (they throw, never longjmp) -----------------------------------------------

double checkNumber(lua_State* L, int index, const char* fn);
int32_t checkInt32(lua_State* L, int index, const char* fn);
int16_t checkInt16(lua_State* L, int index, const char* fn);
std::string checkString(lua_State* L, int index, const char* fn);
bool checkBool(lua_State* L, int index, const char* fn);
void checkTable(lua_State* L, int index, const char* fn);

}  // namespace form::lua
