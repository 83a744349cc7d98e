/*
 * Lets scripts use a control as a Lua object. Reading a member goes through controlIndex, which
 * fetches a property at once but answers a method with a closure that methodCall later runs;
 * assignments go through controlNewIndex. All of them look up the member in the control's class
 * info and call Instance::invoke, with values converted on the way in and out. registerControls
 * must run before pushControl, which needs its registry table and metatable.
 */
#include "form/lua/control.hpp"

#include <string>
#include <vector>

#include "form/bag_entry.hpp"
#include "form/lua/bridge.hpp"
#include "form/lua/values.hpp"

namespace form::lua {

void pushControl(lua_State* L, const InstanceRef& inst) {
    // One userdata per instance, so two reads of the same control compare equal.
    lua_getfield(L, LUA_REGISTRYINDEX, kControlsKey);
    // Leaves the cached userdata, or nil, above the table; either path ends with only the userdata
    // added to the stack.
    lua_rawgeti(L, -1, static_cast<lua_Integer>(inst->serial()));
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    newUserdata<InstanceRef>(L, kControlMeta, inst);
    lua_pushvalue(L, -1);
    // The copy on top is what gets stored; the table lies at -3, below the userdata and its copy.
    lua_rawseti(L, -3, static_cast<lua_Integer>(inst->serial()));
    lua_remove(L, -2);
}

// The result refers into the userdata. The bindings below copy it, so that their work does not
// depend on the userdata staying alive.
InstanceRef& checkControl(lua_State* L, int index, const char* fn) {
    auto* p = testUserdata<InstanceRef>(L, index, kControlMeta);
    if (!p)
        fail(host::err::ObjectRequired,
             "bad argument #" + std::to_string(index) + " to '" + fn + "' (a control expected)");
    return *p;
}

namespace {

void invokeOrRaise(Instance& inst, host::DISPID id, host::InvokeKind kind,
                   std::span<host::Variant> args, host::Variant* result) {
    host::ErrorInfo error;
    if (inst.invoke(id, kind, args, result, &error) != host::S_OK)
        fail(error.number, error.description.empty()
                               ? std::string(host::standardErrorText(error.number))
                               : error.description);
}

const host::MemberInfo& findMember(Instance& inst, const std::string& name) {
    const host::ClassInfo& info = inst.classInfo();
    const host::DISPID id = host::getIDOfName(info, name);
    const host::MemberInfo* m = id == host::DISPID_UNKNOWN ? nullptr : info.findMember(name);
    if (!m)
        fail(host::err::NoSuchMember, "Object doesn't support this property or method: " +
                                          std::string(info.name) + "." + name);
    return *m;
}

// The control is argument 1, which is why scripts need the colon. For o:Name(10, 20) the stack
// holds 3 values, count is 2, and args[0] comes from index 2.
int methodCall(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "method call (use o:Method())");
    const auto id = static_cast<host::DISPID>(lua_tointeger(L, lua_upvalueindex(1)));
    const host::MemberInfo* m = inst->classInfo().findMember(id);
    const int count = lua_gettop(L) - 1;
    std::vector<host::Variant> args;
    args.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The parameter's name decides whether a value is treated as a colour; arguments beyond
        // the declared parameters are not.
        const bool colour = m && static_cast<size_t>(i) < m->params.size() &&
                            isColourKey(m->params[static_cast<size_t>(i)].name);
        args.push_back(toVariant(L, i + 2, colour));
    }
    host::Variant result;
    host::ErrorInfo error;
    const host::HRESULT hr = inst->invoke(id, host::InvokeKind::Method, args, &result, &error);
    // By-reference arrays hold what the method left in them, failure or not.
    for (int i = 0; i < count; ++i) {
        if (lua_type(L, i + 2) != LUA_TTABLE) continue;
        const host::Variant& a = args[static_cast<size_t>(i)];
        const bool colour = m && static_cast<size_t>(i) < m->params.size() &&
                            isColourKey(m->params[static_cast<size_t>(i)].name);
        if (a.type() == host::VarType::Array && a.asArray())
            writeBack(L, i + 2, *a.asArray(), colour);
    }
    // Raised only now, since throwing earlier would skip the write-back above.
    if (hr != host::S_OK) fail(error.number, error.description);
    pushVariant(L, result, m && m->type == host::DeclType::Color);
    return 1;
}

int controlIndex(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "index");
    const std::string name = checkString(L, 2, "index");
    const host::MemberInfo& m = findMember(*inst, name);
    if (m.allows(host::InvokeKind::Method)) {
        lua_pushinteger(L, m.dispid);
        // methodCall runs as a plain C++ call inside this closure, so it still finds the dispid as
        // upvalue 1.
        lua_pushcclosure(L, guarded<methodCall>, 1);
        return 1;
    }
    host::Variant result;
    invokeOrRaise(*inst, m.dispid, host::InvokeKind::Get, {}, &result);
    pushVariant(L, result, m.type == host::DeclType::Color);
    return 1;
}

int controlNewIndex(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "assignment");
    const std::string name = checkString(L, 2, "assignment");
    const host::MemberInfo& m = findMember(*inst, name);
    // Set is used only when the value is an object and the member allows it; an object given to
    // any other member goes through Let.
    const host::InvokeKind kind = isObjectValue(L, 3) && m.allows(host::InvokeKind::Set)
                                      ? host::InvokeKind::Set
                                      : host::InvokeKind::Let;
    host::Variant value[] = {toVariant(L, 3)};
    invokeOrRaise(*inst, m.dispid, kind, value, nullptr);
    return 0;
}

int controlToString(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "tostring");
    const std::string s = inst->name() + " (" + inst->progId() + ")";
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

}  // namespace

void registerControls(lua_State* L) {
    lua_newtable(L);  // weak values: a control nobody refers to can go
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kControlsKey);
    // The entry for __gc has to exist before the first control is pushed, because Lua marks an
    // object for finalization when its metatable is set. Without it the InstanceRef inside the
    // userdata would never be destroyed.
    newMeta(L, kControlMeta,
            {{"__index", guarded<controlIndex>},
             {"__newindex", guarded<controlNewIndex>},
             {"__tostring", guarded<controlToString>},
             {"__gc", destroy<InstanceRef>}});
}

}  // namespace form::lua
