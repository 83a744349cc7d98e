/*
 * Runs Lua scripts against a form and hands the events of its controls to Lua functions. The
 * constructor makes the object the event sink of its own form environment and opens one Lua state
 * with the bindings registered. runFile and runString load source text and pass it to runLoaded,
 * which makes the protected call and turns a failure into false and an error text. An event can
 * arrive while a script is still running, so event() works on the same Lua stack and has to leave
 * it as it found it.
 */
#include "form/automation.hpp"

#include <lua.hpp>
#include <memory>
#include <new>
#include <string>

#include "form/lua/bridge.hpp"
#include "form/lua/control.hpp"
#include "form/lua/form_api.hpp"
#include "form/lua/objects.hpp"
#include "form/lua/values.hpp"
#include "host/ascii.hpp"

namespace form {

using lua::kErrorMeta;
using lua::kHandlersKey;
using lua::kSelfKey;
using lua::pushVariant;
using lua::toVariant;

namespace {

// Called through lua_pcall by safeToString, so that an error raised by __tostring is caught there.
int toStringOf(lua_State* L) {
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

// The text of the error value on top (popped); a failing __tostring must not escape.
std::string safeToString(lua_State* L) {
    // The function goes below the value, making the value its argument. The call replaces both
    // with one result or one error, so a single pop leaves the stack one lower than on entry.
    lua_pushcfunction(L, toStringOf);
    lua_insert(L, -2);
    std::string out = "(an error value that cannot be shown as text)";
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
        out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

// Runs before the stack unwinds, while the failing frames can still be listed; level 1 leaves this
// function out. The error value is returned unchanged, so an error object keeps its fields.
int messageHandler(lua_State* L) {
    // Keeps the error value; the traceback goes into the registry for the runner to print.
    luaL_traceback(L, L, nullptr, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "formhost.traceback");
    return 1;
}

}  // namespace

Automation::Automation(const ClassSource& classes, const Environment& settings)
    : classes_(&classes) {
    // A copy, so the caller's settings stay untouched. It stores this object's address as sink, as
    // does the registry below, so the object must stay where it is.
    auto env = std::make_shared<Environment>(settings);
    env->sink = this;
    env->record = true;
    form_ = Form(env);
    L_ = luaL_newstate();
    if (!L_) throw std::bad_alloc();
    luaL_openlibs(L_);
    lua_pushlightuserdata(L_, this);
    lua_setfield(L_, LUA_REGISTRYINDEX, kSelfKey);
    lua::registerControls(L_);
    lua::registerObjects(L_);
    lua::registerFormApi(L_);
    pendingError = LUA_NOREF;
}

Automation::~Automation() {
    // Closing runs the finalisers that release the script's references to instances.
    lua_close(L_);
    form_.clear();
}

// Finds the handler by instance serial, then by lowercased event name, and calls it with one table
// of named arguments. Without a handler, the arguments stay as they were.
void Automation::event(Instance& instance, const host::EventInfo& event,
                       std::span<host::Variant> args) {
    // Logged before the lookup, so events without a handler appear too; the flush gets the line
    // out before any handler runs.
    if (log_) {
        const std::string line = describeEvent(instance, event, args) + "\n";
        std::fputs(line.c_str(), log_);
        std::fflush(log_);
    }
    lua_State* L = L_;
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    lua_rawgeti(L, -1, static_cast<lua_Integer>(instance.serial()));
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const std::string key = host::asciiLowered(event.name);
    lua_getfield(L, -1, key.c_str());
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    const int fn = lua_gettop(L);
    lua_createtable(L, 0, static_cast<int>(args.size()));
    const int table = lua_gettop(L);
    // Stops at the shorter list: with three arguments and two described parameters, the third is
    // neither passed nor read back.
    for (size_t i = 0; i < args.size() && i < event.params.size(); ++i) {
        pushVariant(L, args[i]);
        lua_setfield(L, -2, std::string(event.params[i].name).c_str());
    }
    lua_pushcfunction(L, messageHandler);
    const int handlerIndex = lua_gettop(L);
    // lua_pcall consumes what it calls with, so copies are pushed; the original table stays at its
    // index to be read afterwards.
    lua_pushvalue(L, fn);
    lua_pushvalue(L, table);
    if (lua_pcall(L, 1, 0, handlerIndex) != LUA_OK) {
        // Only the latest failure is kept; releasing the older reference stops the registry from
        // growing. The control sees a general host error, while the Lua value waits in
        // pendingError.
        if (pendingError != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, pendingError);
        pendingError = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_settop(L, top);
        host::raise(host::err::InvalidCall, "an event handler failed");
    }
    // By reference: what the handler left in the table is what the control sees.
    try {
        // Arguments are replaced one at a time, so if the second conversion throws, the first
        // already has its new value.
        for (size_t i = 0; i < args.size() && i < event.params.size(); ++i) {
            lua_getfield(L, table, std::string(event.params[i].name).c_str());
            host::Variant v = toVariant(L, -1);
            lua_pop(L, 1);
            args[i] = std::move(v);
        }
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    lua_settop(L, top);
}

// Expects the loaded chunk, or the load error, on top of the stack, and removes it on every
// return.
bool Automation::runLoaded(int status, std::span<const std::string> args, std::string& error) {
    lua_State* L = L_;
    if (status != LUA_OK) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load the script";
        lua_pop(L, 1);
        return false;
    }
    for (const std::string& a : args) lua_pushlstring(L, a.data(), a.size());
    // The chunk's index: with the chunk at 1 and two arguments, 3 - 2 = 1. Inserting the handler
    // there moves the chunk up, so base then names the handler, and base - 1 is the old top.
    const int base = lua_gettop(L) - static_cast<int>(args.size());
    lua_pushcfunction(L, messageHandler);
    lua_insert(L, base);
    // Clears the traceback of an earlier run, so it cannot be attached to this one's error.
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "formhost.traceback");
    status = lua_pcall(L, static_cast<int>(args.size()), 0, base);
    if (status == LUA_OK) {
        lua_settop(L, base - 1);
        return true;
    }
    std::string where;
    // Only error objects and tables are asked for a position; indexing a number or nil here would
    // raise an error outside any protected call.
    if (luaL_testudata(L, -1, kErrorMeta) || lua_istable(L, -1)) {
        lua_getfield(L, -1, "where");
        if (lua_type(L, -1) == LUA_TSTRING) where = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    error = where + safeToString(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "formhost.traceback");
    if (lua_type(L, -1) == LUA_TSTRING) error += std::string("\n") + lua_tostring(L, -1);
    lua_settop(L, base - 1);
    return false;
}

bool Automation::runFile(const std::string& path, std::span<const std::string> args,
                         std::string& error) {
    lua_State* L = L_;
    // arg[0] is the script, arg[1..] its arguments, as the standalone interpreter sets them.
    lua_createtable(L, static_cast<int>(args.size()), 1);
    lua_pushlstring(L, path.data(), path.size());
    lua_rawseti(L, -2, 0);
    for (size_t i = 0; i < args.size(); ++i) {
        lua_pushlstring(L, args[i].data(), args[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    // A global that outlives the run: a later runString still sees it unless a script changes it.
    lua_setglobal(L, "arg");
    return runLoaded(luaL_loadfilex(L, path.c_str(), "t"), args, error);
}

// Mode \"t\" accepts source text only, as in runFile. The chunk receives no arguments, and arg is
// not set here.
bool Automation::runString(std::string_view code, std::string_view chunkName, std::string& error) {
    std::string name(1, '=');  // a chunk name shown as it is
    name += chunkName;
    return runLoaded(luaL_loadbufferx(L_, code.data(), code.size(), name.c_str(), "t"), {}, error);
}

}  // namespace form
