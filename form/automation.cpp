#include "form/automation.hpp"

#include <cmath>
#include <lua.hpp>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "form/bag_entry.hpp"
#include "form/form_file.hpp"
#include "form/lua_describe.hpp"
#include "host/ascii.hpp"
#include "host/codec/pixels.hpp"
#include "host/codec/png_encode.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "modules/client/foreign_values.hpp"

namespace form {

namespace {

// Metatable and registry names.
constexpr const char* kControlMeta = "formhost.Control";
constexpr const char* kFontMeta = "formhost.Font";
constexpr const char* kPictureMeta = "formhost.Picture";
constexpr const char* kTypedMeta = "formhost.Typed";
constexpr const char* kNothingMeta = "formhost.Nothing";
constexpr const char* kErrorMeta = "formhost.Error";
constexpr const char* kSelfKey = "formhost.automation";
constexpr const char* kHandlersKey = "formhost.handlers";
constexpr const char* kControlsKey = "formhost.controls";
constexpr const char* kNothingKey = "formhost.nothing";

// ---- errors ----------------------------------------------------------------------------------
//
// Lua reports errors with longjmp, which would skip the destructors of C++ objects. Every
// function Lua calls is therefore wrapped: its C++ work runs inside a try block, failures come
// out as C++ exceptions, and only after all C++ objects of the call are gone is the Lua error
// raised.

[[noreturn]] void fail(int32_t number, std::string description) {
    host::raise(number, std::move(description));
}

[[noreturn]] void badArgument(int index, const char* fn, const std::string& what) {
    fail(host::err::TypeMismatch,
         "bad argument #" + std::to_string(index) + " to '" + fn + "' (" + what + ")");
}

Automation& self(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kSelfKey);
    auto* a = static_cast<Automation*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *a;
}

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

template <int (*F)(lua_State*)>
int guarded(lua_State* L) {
    {
        int32_t number = 0;
        std::string description;
        try {
            const int results = F(L);
            Automation& a = self(L);
            // A handler error the control swallowed (continue-on-error) is not ours to raise.
            if (a.pendingError != LUA_NOREF) {
                luaL_unref(L, LUA_REGISTRYINDEX, a.pendingError);
                a.pendingError = LUA_NOREF;
            }
            return results;
        } catch (const host::RuntimeError& e) {
            number = e.number();
            description = e.description();
        } catch (const std::bad_alloc&) {
            number = host::err::OutOfMemory;
            description = std::string(host::standardErrorText(number));
        } catch (const std::exception& e) {
            number = host::err::InvalidCall;
            description = e.what();
        }
        Automation& a = self(L);
        if (a.pendingError != LUA_NOREF) {
            // An event handler failed inside this call: its own error value goes on.
            lua_rawgeti(L, LUA_REGISTRYINDEX, a.pendingError);
            luaL_unref(L, LUA_REGISTRYINDEX, a.pendingError);
            a.pendingError = LUA_NOREF;
        } else {
            pushError(L, number, description);
        }
    }
    return lua_error(L);
}

// ---- userdata --------------------------------------------------------------------------------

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

void pushControl(lua_State* L, const InstanceRef& inst) {
    // One userdata per instance, so two reads of the same control compare equal.
    lua_getfield(L, LUA_REGISTRYINDEX, kControlsKey);
    lua_rawgeti(L, -1, static_cast<lua_Integer>(inst->serial()));
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    newUserdata<InstanceRef>(L, kControlMeta, inst);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, static_cast<lua_Integer>(inst->serial()));
    lua_remove(L, -2);
}

InstanceRef& checkControl(lua_State* L, int index, const char* fn) {
    auto* p = testUserdata<InstanceRef>(L, index, kControlMeta);
    if (!p)
        fail(host::err::ObjectRequired,
             "bad argument #" + std::to_string(index) + " to '" + fn + "' (a control expected)");
    return *p;
}

void pushNothing(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kNothingKey);
}

// ---- values ----------------------------------------------------------------------------------

void pushVariant(lua_State* L, const host::Variant& v, bool colour = false);

void pushArrayItems(lua_State* L, const host::LongArray& a, bool colour) {
    lua_createtable(L, static_cast<int>(a.items.size()), 0);
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (colour)
            lua_pushinteger(L, static_cast<uint32_t>(a.items[i]));
        else
            lua_pushinteger(L, a.items[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

void pushVariant(lua_State* L, const host::Variant& v, bool colour) {
    switch (v.type()) {
        case host::VarType::Empty:
            lua_pushnil(L);
            return;
        case host::VarType::Integer:
            lua_pushinteger(L, v.asInteger());
            return;
        case host::VarType::Long:
            if (colour)
                lua_pushinteger(L, static_cast<uint32_t>(v.asLong()));
            else
                lua_pushinteger(L, v.asLong());
            return;
        case host::VarType::Single:
            lua_pushnumber(L, host::shortestDouble(v.asSingle()));
            return;
        case host::VarType::Double:
            lua_pushnumber(L, v.asDouble());
            return;
        case host::VarType::Boolean:
            lua_pushboolean(L, v.asBoolean());
            return;
        case host::VarType::String:
            lua_pushlstring(L, v.asString().data(), v.asString().size());
            return;
        case host::VarType::Object: {
            const host::ObjectRef& o = v.asObject();
            if (!o) {
                pushNothing(L);
            } else if (std::dynamic_pointer_cast<host::Font>(o) || ctl::client::isModuleFont(*o)) {
                newUserdata<host::ObjectRef>(L, kFontMeta, o);
            } else if (auto pic = std::dynamic_pointer_cast<host::Picture>(o)) {
                newUserdata<host::PictureRef>(L, kPictureMeta, pic);
            } else if (auto copy = ctl::client::pictureValue(*o)) {
                newUserdata<host::PictureRef>(L, kPictureMeta, copy);
            } else {
                newUserdata<host::Variant>(L, kTypedMeta, v);
            }
            return;
        }
        case host::VarType::Array:
            if (v.asArray())
                pushArrayItems(L, *v.asArray(), colour);
            else
                lua_pushnil(L);
            return;
    }
}

// A Lua integer for a 32-bit slot: a Long when it fits; colours may use the unsigned range.
int32_t arrayItem(lua_State* L, int index, bool colour) {
    if (!lua_isinteger(L, index)) {
        if (lua_type(L, index) == LUA_TNUMBER) {
            return host::clng(lua_tonumber(L, index));
        }
        fail(host::err::TypeMismatch, "an array element is not a number");
    }
    const lua_Integer n = lua_tointeger(L, index);
    if (n < kLongMin || n > longMax(colour)) host::raise(host::err::Overflow);
    return longEntry(n).asLong();
}

host::ArrayRef arrayFromTable(lua_State* L, int index, bool colour) {
    index = lua_absindex(L, index);
    auto arr = std::make_shared<host::LongArray>();
    const lua_Unsigned n = lua_rawlen(L, index);
    if (n > (1u << 24)) fail(host::err::OutOfMemory, "the array is too large");
    arr->dimensioned = n > 0;
    arr->lowerBound = 0;
    for (lua_Unsigned i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, static_cast<lua_Integer>(i));
        const int32_t item = arrayItem(L, -1, colour);
        lua_pop(L, 1);
        arr->items.push_back(item);
    }
    return arr;
}

// What the method left in a by-reference array goes back into the caller's table.
void writeBack(lua_State* L, int index, const host::LongArray& a, bool colour) {
    const lua_Unsigned before = lua_rawlen(L, index);
    const size_t n = a.dimensioned ? a.items.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (colour)
            lua_pushinteger(L, static_cast<uint32_t>(a.items[i]));
        else
            lua_pushinteger(L, a.items[i]);
        lua_rawseti(L, index, static_cast<lua_Integer>(i + 1));
    }
    for (lua_Unsigned i = n + 1; i <= before; ++i) {
        lua_pushnil(L);
        lua_rawseti(L, index, static_cast<lua_Integer>(i));
    }
}

host::Variant toVariant(lua_State* L, int index, bool colour = false) {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TNONE:
            return {};
        case LUA_TBOOLEAN:
            return host::Variant(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER:
            if (lua_isinteger(L, index)) {
                const lua_Integer n = lua_tointeger(L, index);
                if (n >= INT32_MIN && n <= INT32_MAX) return host::Variant(static_cast<int32_t>(n));
                // Beyond a Long (a colour such as 0x8000000F): the exact value as a Double, which
                // a colour accepts and a Long refuses with an overflow.
                return host::Variant(static_cast<double>(n));
            }
            return host::Variant(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return host::Variant(std::string(s, len));
        }
        case LUA_TTABLE:
            return host::Variant(arrayFromTable(L, index, colour));
        case LUA_TUSERDATA:
            if (auto* t = testUserdata<host::Variant>(L, index, kTypedMeta)) return *t;
            if (auto* f = testUserdata<host::ObjectRef>(L, index, kFontMeta))
                return host::Variant(*f);
            if (auto* p = testUserdata<host::PictureRef>(L, index, kPictureMeta))
                return host::Variant(*p);
            if (luaL_testudata(L, index, kNothingMeta)) return host::Variant::nothing();
            break;
        default:
            break;
    }
    fail(host::err::TypeMismatch, std::string("Type mismatch: a ") + luaL_typename(L, index) +
                                      " is not a value a control takes");
}

bool isObjectValue(lua_State* L, int index) {
    return luaL_testudata(L, index, kFontMeta) || luaL_testudata(L, index, kPictureMeta) ||
           luaL_testudata(L, index, kNothingMeta);
}

// ---- argument helpers (they throw, never longjmp) ----------------------------------------------

double checkNumber(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TNUMBER) badArgument(index, fn, "number expected");
    return lua_tonumber(L, index);
}

int32_t checkInt32(lua_State* L, int index, const char* fn) {
    const double d = checkNumber(L, index, fn);
    if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
        badArgument(index, fn, "a whole number expected");
    return static_cast<int32_t>(d);
}

int16_t checkInt16(lua_State* L, int index, const char* fn) {
    const int32_t v = checkInt32(L, index, fn);
    if (v < kIntegerMin || v > kIntegerMax) host::raise(host::err::Overflow);
    return static_cast<int16_t>(v);
}

std::string checkString(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TSTRING) badArgument(index, fn, "string expected");
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return std::string(s, len);
}

void checkTable(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TTABLE) badArgument(index, fn, "table expected");
}

// ---- controls: members by name -----------------------------------------------------------------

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

int methodCall(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "method call (use o:Method())");
    const auto id = static_cast<host::DISPID>(lua_tointeger(L, lua_upvalueindex(1)));
    const host::MemberInfo* m = inst->classInfo().findMember(id);
    const int count = lua_gettop(L) - 1;
    std::vector<host::Variant> args;
    args.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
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

// ---- fonts, pictures, typed values, Nothing, errors --------------------------------------------

// A font a script holds is a run-time font, or the kept interface of the font of a control in
// a module; either way it is the control's own font, not a copy.
host::ObjectRef& checkFont(lua_State* L, int index, const char* fn) {
    auto* f = testUserdata<host::ObjectRef>(L, index, kFontMeta);
    if (!f) badArgument(index, fn, "a font expected");
    return *f;
}

// What the font is now.
host::FontRef fontNow(const host::ObjectRef& o) {
    if (auto local = std::dynamic_pointer_cast<host::Font>(o)) return local;
    return ctl::client::fontValue(*o);
}

int fontIndex(lua_State* L) {
    host::FontRef font = fontNow(checkFont(L, 1, "index"));
    const std::string key = host::asciiLowered(checkString(L, 2, "index"));
    if (key == "name") {
        lua_pushlstring(L, font->name().data(), font->name().size());
    } else if (key == "size") {
        lua_pushnumber(L, font->size());
    } else if (key == "bold") {
        lua_pushboolean(L, font->bold());
    } else if (key == "italic") {
        lua_pushboolean(L, font->italic());
    } else if (key == "underline") {
        lua_pushboolean(L, font->underline());
    } else if (key == "strikethrough") {
        lua_pushboolean(L, font->strikethrough());
    } else if (key == "weight") {
        lua_pushinteger(L, font->weight());
    } else if (key == "charset") {
        lua_pushinteger(L, font->charset());
    } else {
        fail(host::err::NoSuchMember,
             "Object doesn't support this property or method: Font." + checkString(L, 2, "index"));
    }
    return 1;
}

bool checkBool(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TBOOLEAN) badArgument(index, fn, "boolean expected");
    return lua_toboolean(L, index) != 0;
}

void setFontAttribute(lua_State* L, host::Font& font, const std::string& name, int value) {
    const std::string key = host::asciiLowered(name);
    if (key == "name")
        font.setName(checkString(L, value, "Font"));
    else if (key == "size")
        font.setSize(checkNumber(L, value, "Font"));
    else if (key == "bold")
        font.setBold(checkBool(L, value, "Font"));
    else if (key == "italic")
        font.setItalic(checkBool(L, value, "Font"));
    else if (key == "underline")
        font.setUnderline(checkBool(L, value, "Font"));
    else if (key == "strikethrough")
        font.setStrikethrough(checkBool(L, value, "Font"));
    else if (key == "weight")
        font.setWeight(checkInt16(L, value, "Font"));
    else if (key == "charset")
        font.setCharset(checkInt16(L, value, "Font"));
    else
        fail(host::err::NoSuchMember,
             "Object doesn't support this property or method: Font." + name);
}

int fontNewIndex(lua_State* L) {
    const host::ObjectRef& o = checkFont(L, 1, "assignment");
    host::FontRef font = fontNow(o);
    setFontAttribute(L, *font, checkString(L, 2, "assignment"), 3);
    // A module's font changes through its interface: the change was checked on a value, as a
    // local font's is, and the value goes to the module.
    if (font != o) ctl::client::assignFont(*o, *font);
    return 0;
}

int fontToString(lua_State* L) {
    host::FontRef font = fontNow(checkFont(L, 1, "tostring"));
    const std::string s = "Font(" + font->name() + ", " + host::formatDouble(font->size()) +
                          (font->bold() ? ", bold" : "") + ")";
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int fontEq(lua_State* L) {
    auto* a = testUserdata<host::ObjectRef>(L, 1, kFontMeta);
    auto* b = testUserdata<host::ObjectRef>(L, 2, kFontMeta);
    lua_pushboolean(L, a && b && (*a == *b || ctl::client::sameModuleObject(**a, **b)));
    return 1;
}

int newFont(lua_State* L) {
    checkTable(L, 1, "Font");
    auto font = std::make_shared<host::Font>();
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        if (lua_type(L, -2) != LUA_TSTRING) badArgument(1, "Font", "attribute names are strings");
        const std::string key = lua_tostring(L, -2);
        setFontAttribute(L, *font, key, lua_gettop(L));
        lua_pop(L, 1);
    }
    newUserdata<host::ObjectRef>(L, kFontMeta, host::ObjectRef(font));
    return 1;
}

int pictureIndex(lua_State* L) {
    auto* p = testUserdata<host::PictureRef>(L, 1, kPictureMeta);
    const std::string key = host::asciiLowered(checkString(L, 2, "index"));
    if (key == "width") {
        lua_pushinteger(L, (*p)->width());
    } else if (key == "height") {
        lua_pushinteger(L, (*p)->height());
    } else if (key == "type") {
        static constexpr const char* kNames[] = {"PNG", "JPEG", "BMP"};
        lua_pushstring(L, kNames[static_cast<int>((*p)->format())]);
    } else {
        fail(host::err::NoSuchMember, "Object doesn't support this property or method: Picture." +
                                          checkString(L, 2, "index"));
    }
    return 1;
}

int pictureEq(lua_State* L) {
    auto* a = testUserdata<host::PictureRef>(L, 1, kPictureMeta);
    auto* b = testUserdata<host::PictureRef>(L, 2, kPictureMeta);
    lua_pushboolean(L, a && b && *a == *b);
    return 1;
}

int pictureToString(lua_State* L) {
    auto* p = testUserdata<host::PictureRef>(L, 1, kPictureMeta);
    const std::string s =
        "Picture(" + std::to_string((*p)->width()) + "x" + std::to_string((*p)->height()) + ")";
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int loadPicture(lua_State* L) {
    const std::string path = checkString(L, 1, "LoadPicture");
    newUserdata<host::PictureRef>(L, kPictureMeta, host::Picture::fromFile(path));
    return 1;
}

int typedToString(lua_State* L) {
    auto* v = testUserdata<host::Variant>(L, 1, kTypedMeta);
    const std::string s = v->describe();
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int typedIndex(lua_State* L) {
    auto* v = testUserdata<host::Variant>(L, 1, kTypedMeta);
    const std::string key = checkString(L, 2, "index");
    if (key == "value") {
        pushVariant(L, *v);
    } else if (key == "type") {
        const std::string_view t = host::varTypeName(v->type());
        lua_pushlstring(L, t.data(), t.size());
    } else {
        lua_pushnil(L);
    }
    return 1;
}

template <host::VarType T>
int makeTyped(lua_State* L) {
    static constexpr const char* kNames[] = {"", "Integer", "Long", "Single", "Double"};
    const char* fn = kNames[static_cast<int>(T)];
    if (lua_type(L, 1) != LUA_TNUMBER) badArgument(1, fn, "number expected");
    host::Variant v;
    if (lua_isinteger(L, 1) && T != host::VarType::Single && T != host::VarType::Double) {
        const lua_Integer n = lua_tointeger(L, 1);
        const lua_Integer lo = T == host::VarType::Integer ? kIntegerMin : kLongMin;
        const lua_Integer hi = T == host::VarType::Integer ? kIntegerMax : longMax(false);
        if (n < lo || n > hi) host::raise(host::err::Overflow);
        v = T == host::VarType::Integer ? host::Variant(static_cast<int16_t>(n))
                                        : host::Variant(static_cast<int32_t>(n));
    } else {
        const double d = lua_tonumber(L, 1);
        if constexpr (T == host::VarType::Integer)
            v = host::Variant(host::cint(d));
        else if constexpr (T == host::VarType::Long)
            v = host::Variant(host::clng(d));
        else if constexpr (T == host::VarType::Single)
            v = host::Variant(host::csng(d));
        else
            v = host::Variant(d);
    }
    newUserdata<host::Variant>(L, kTypedMeta, v);
    return 1;
}

int nothingToString(lua_State* L) {
    lua_pushliteral(L, "Nothing");
    return 1;
}

int errorToString(lua_State* L) {
    lua_getfield(L, 1, "number");
    lua_getfield(L, 1, "description");
    const lua_Integer number = lua_tointeger(L, -2);
    const char* d = lua_tostring(L, -1);
    lua_pushfstring(L, "error %I: %s", static_cast<LUAI_UACINT>(number), d ? d : "");
    return 1;
}

int rgb(lua_State* L) {
    const int32_t r = checkInt32(L, 1, "rgb"), g = checkInt32(L, 2, "rgb"),
                  b = checkInt32(L, 3, "rgb");
    for (int32_t c : {r, g, b})
        if (c < 0 || c > 255) fail(host::err::InvalidCall, "rgb: each channel is 0 to 255");
    lua_pushinteger(
        L, host::RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    return 1;
}

// ---- the form
// ------------------------------------------------------------------------------------

int create(lua_State* L) {
    Automation& a = self(L);
    const std::string progId = checkString(L, 1, "create");
    std::string name = lua_isnoneornil(L, 2) ? std::string() : checkString(L, 2, "create");
    if (lua_gettop(L) >= 2 && name.empty()) badArgument(2, "create", "a name expected");
    pushControl(L, a.form().create(a.classes(), progId, name));
    return 1;
}

int describeFn(lua_State* L) {
    Automation& a = self(L);
    const std::string progId = checkString(L, 1, "describe");
    const host::ClassInfo* info = a.classes().find(progId);
    if (!info) unknownClass(a.classes(), progId);
    pushClassDescription(L, *info);
    return 1;
}

int pushForm(lua_State* L, Form& form) {
    lua_createtable(L, 0, static_cast<int>(form.instances().size()));
    for (const InstanceRef& i : form.instances()) {
        pushControl(L, i);
        lua_setfield(L, -2, i->name().c_str());
    }
    return 1;
}

int loadFormFn(lua_State* L) {
    Automation& a = self(L);
    const std::string path = checkString(L, 1, "load_form");
    // Built whole before it replaces the script's form: a failure leaves that form as it was.
    std::vector<FormWarning> warnings;
    Form loaded = loadForm(path, a.classes(), a.form().environment(),
                           LoadOptions{a.strictForms(), &warnings});
    a.replaceForm(std::move(loaded));
    pushForm(L, a.form());
    // The entries no control read: {file, control, key, class, message} each.
    lua_createtable(L, static_cast<int>(warnings.size()), 0);
    for (size_t i = 0; i < warnings.size(); ++i) {
        const FormWarning& w = warnings[i];
        lua_createtable(L, 0, 5);
        const std::pair<const char*, std::string> fields[] = {{"file", w.file},
                                                              {"control", w.control},
                                                              {"key", w.key},
                                                              {"class", w.progId},
                                                              {"message", w.message()}};
        for (const auto& [name, value] : fields) {
            lua_pushlstring(L, value.data(), value.size());
            lua_setfield(L, -2, name);
        }
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 2;
}

int saveFormFn(lua_State* L) {
    Automation& a = self(L);
    saveForm(a.form(), checkString(L, 1, "save_form"));
    return 0;
}

int sizeFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "size");
    const double w = checkNumber(L, 2, "size"), h = checkNumber(L, 3, "size");
    if (!(w >= 0 && w <= kMaxTwips && h >= 0 && h <= kMaxTwips))
        fail(host::err::InvalidPropertyValue,
             "size: width and height are 0 to " + host::formatDouble(kMaxTwips) + " twips");
    inst->resize(w, h);
    return 0;
}

int moveFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "move");
    const double x = checkNumber(L, 2, "move"), y = checkNumber(L, 3, "move");
    if (!(std::fabs(x) <= kMaxTwips && std::fabs(y) <= kMaxTwips))
        fail(host::err::InvalidPropertyValue, "move: position out of range");
    inst->left = x;
    inst->top = y;
    return 0;
}

int renderFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "render");
    const std::string path = checkString(L, 2, "render");
    const host::Image img = inst->render();
    if (img.empty()) fail(host::err::InvalidCall, "render: the control has no pixels");
    host::codec::writePngFile(path, img);
    return 0;
}

int pixelFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "pixel");
    const int32_t x = checkInt32(L, 2, "pixel"), y = checkInt32(L, 3, "pixel");
    const host::Image img = inst->render();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        fail(host::err::SubscriptOutOfRange,
             "pixel: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                 std::to_string(img.width()) + " x " + std::to_string(img.height()) + " control");
    const uint32_t p = host::codec::unpremultiply(img.pixel(x, y));
    lua_pushinteger(L, (p >> 16) & 0xFF);
    lua_pushinteger(L, (p >> 8) & 0xFF);
    lua_pushinteger(L, p & 0xFF);
    return 3;
}

void setNumber(lua_State* L, const char* key, double v) {
    lua_pushnumber(L, host::shortestDouble(static_cast<float>(v)));
    lua_setfield(L, -2, key);
}

void pushTreeEntry(lua_State* L, const host::TreeNode& n) {
    lua_createtable(L, 0, 12);
    lua_pushlstring(L, n.name.data(), n.name.size());
    lua_setfield(L, -2, "name");
    lua_pushlstring(L, n.kind.data(), n.kind.size());
    lua_setfield(L, -2, "kind");
    if (!n.parent.empty()) {
        lua_pushlstring(L, n.parent.data(), n.parent.size());
        lua_setfield(L, -2, "parent");
    }
    setNumber(L, "left", n.left);
    setNumber(L, "top", n.top);
    setNumber(L, "width", n.width);
    setNumber(L, "height", n.height);
    lua_pushboolean(L, n.visible);
    lua_setfield(L, -2, "visible");
    if (n.scaleWidth) setNumber(L, "scale_width", *n.scaleWidth);
    if (n.scaleHeight) setNumber(L, "scale_height", *n.scaleHeight);
    if (n.backColor) {
        lua_pushinteger(L, *n.backColor);
        lua_setfield(L, -2, "back_color");
    }
    if (n.caption) {
        lua_pushlstring(L, n.caption->data(), n.caption->size());
        lua_setfield(L, -2, "caption");
    }
}

int treeFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "tree");
    const std::vector<host::TreeNode> all = inst->tree();
    lua_createtable(L, static_cast<int>(all.size()), 0);
    for (size_t i = 0; i < all.size(); ++i) {
        pushTreeEntry(L, all[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int changesFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "changes");
    const std::vector<std::string> changes = inst->takeChanges();
    lua_createtable(L, static_cast<int>(changes.size()), 0);
    for (size_t i = 0; i < changes.size(); ++i) {
        lua_pushlstring(L, changes[i].data(), changes[i].size());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

void pushArgs(lua_State* L, const std::vector<std::pair<std::string, host::Variant>>& args) {
    lua_createtable(L, 0, static_cast<int>(args.size()));
    for (const auto& [name, value] : args) {
        pushVariant(L, value);
        lua_setfield(L, -2, name.c_str());
    }
}

int eventsFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "events");
    const std::vector<RecordedEvent> events = inst->takeEvents();
    lua_createtable(L, static_cast<int>(events.size()), 0);
    for (size_t i = 0; i < events.size(); ++i) {
        lua_createtable(L, 0, 2);
        lua_pushlstring(L, events[i].name.data(), events[i].name.size());
        lua_setfield(L, -2, "name");
        pushArgs(L, events[i].args);
        lua_setfield(L, -2, "args");
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int onFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "on");
    const std::string event = checkString(L, 2, "on");
    if (!lua_isnil(L, 3) && lua_type(L, 3) != LUA_TFUNCTION)
        badArgument(3, "on", "function or nil expected");
    const host::EventInfo* info = inst->classInfo().findEvent(event);
    if (!info)
        fail(host::err::NoSuchMember,
             std::string(inst->classInfo().name) + " has no event " + event);
    lua_getfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    lua_rawgeti(L, -1, static_cast<lua_Integer>(inst->serial()));
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, static_cast<lua_Integer>(inst->serial()));
    }
    const std::string key = host::asciiLowered(info->name);
    lua_pushvalue(L, 3);
    lua_setfield(L, -2, key.c_str());
    return 0;
}

uint32_t advance(Automation& a, uint32_t ms) {
    const uint32_t now = a.clock;
    a.clock += ms;
    return now;
}

int mouseFn(lua_State* L) {
    Automation& a = self(L);
    InstanceRef inst = checkControl(L, 1, "mouse");
    const std::string kind = checkString(L, 2, "mouse");
    host::MouseInput e;
    e.button = checkInt16(L, 3, "mouse");
    e.shift = checkInt16(L, 4, "mouse");
    e.x = checkInt32(L, 5, "mouse");
    e.y = checkInt32(L, 6, "mouse");
    e.timeMs = advance(a, 10);
    if (kind == "down")
        inst->mouseDown(e);
    else if (kind == "up")
        inst->mouseUp(e);
    else if (kind == "move")
        inst->mouseMove(e);
    else
        badArgument(2, "mouse", "\"down\", \"up\" or \"move\" expected");
    return 0;
}

void clickAt(Automation& a, Instance& inst, int32_t x, int32_t y, int presses) {
    for (int i = 0; i < presses; ++i) {
        host::MouseInput down{1, 0, x, y, advance(a, 10)};
        inst.mouseDown(down);
        host::MouseInput up{1, 0, x, y, advance(a, 10)};
        inst.mouseUp(up);
    }
    // The next call's press must not pair with this one into a double click.
    a.clock += inst.doubleClickMs() + 1;
}

int clickFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "click");
    clickAt(self(L), *inst, checkInt32(L, 2, "click"), checkInt32(L, 3, "click"), 1);
    return 0;
}

int dblclickFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "dblclick");
    clickAt(self(L), *inst, checkInt32(L, 2, "dblclick"), checkInt32(L, 3, "dblclick"), 2);
    return 0;
}

int keyFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "key");
    const std::string kind = checkString(L, 2, "key");
    int16_t code = checkInt16(L, 3, "key");
    int16_t shift = lua_isnoneornil(L, 4) ? int16_t{0} : checkInt16(L, 4, "key");
    lua_createtable(L, 0, 2);
    if (kind == "press") {
        inst->keyPress(code);
        lua_pushinteger(L, code);
        lua_setfield(L, -2, "KeyAscii");
        return 1;
    }
    if (kind == "down")
        inst->keyDown(code, shift);
    else if (kind == "up")
        inst->keyUp(code, shift);
    else
        badArgument(2, "key", "\"down\", \"press\" or \"up\" expected");
    lua_pushinteger(L, code);
    lua_setfield(L, -2, "KeyCode");
    lua_pushinteger(L, shift);
    lua_setfield(L, -2, "Shift");
    return 1;
}

int bagFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "bag");
    host::PropertyBag bag;
    inst->save(bag);
    lua_createtable(L, static_cast<int>(bag.size()), 0);
    lua_Integer n = 0;
    for (const auto& e : bag.entries()) {
        lua_createtable(L, 0, 3);
        lua_pushlstring(L, e.key.data(), e.key.size());
        lua_setfield(L, -2, "key");
        std::string_view tag = typeTag(e.value);
        if (tag.empty()) tag = host::varTypeName(e.value.type());
        lua_pushlstring(L, tag.data(), tag.size());
        lua_setfield(L, -2, "type");
        pushVariant(L, e.value, isColourKey(e.key));
        lua_setfield(L, -2, "value");
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

// An entry's value in the type it names, as strictly as a form file is read.
host::Variant typedEntry(lua_State* L, int value, const std::string& type, const std::string& key) {
    auto wrong = [&](const char* what) -> host::Variant {
        fail(host::err::TypeMismatch, "load_bag: entry " + key + ": " + what);
    };
    const bool integer = lua_isinteger(L, value);
    const lua_Integer n = integer ? lua_tointeger(L, value) : 0;
    const std::optional<EntryType> t = entryTypeNamed(type);
    if (!t) return wrong(("unknown type " + type).c_str());
    switch (*t) {
        case EntryType::Empty:
            return lua_isnil(L, value) ? host::Variant() : wrong("Empty takes no value");
        case EntryType::Nothing:
            return lua_isnil(L, value) || luaL_testudata(L, value, kNothingMeta)
                       ? host::Variant::nothing()
                       : wrong("Nothing takes no value");
        case EntryType::Integer:
            if (!integer) return wrong("an Integer must be a whole number");
            if (n < kIntegerMin || n > kIntegerMax) host::raise(host::err::Overflow);
            return host::Variant(static_cast<int16_t>(n));
        case EntryType::Long:
            if (!integer) return wrong("a Long must be a whole number");
            if (n < kLongMin || n > longMax(isColourKey(key))) host::raise(host::err::Overflow);
            return longEntry(n);
        case EntryType::Single:
            if (lua_type(L, value) != LUA_TNUMBER) return wrong("a Single must be a number");
            return host::Variant(host::csng(lua_tonumber(L, value)));
        case EntryType::Double:
            if (lua_type(L, value) != LUA_TNUMBER) return wrong("a Double must be a number");
            return host::Variant(static_cast<double>(lua_tonumber(L, value)));
        case EntryType::Boolean:
            if (lua_type(L, value) != LUA_TBOOLEAN) return wrong("a Boolean must be true or false");
            return host::Variant(lua_toboolean(L, value) != 0);
        case EntryType::String:
            if (lua_type(L, value) != LUA_TSTRING) return wrong("a String must be a string");
            return toVariant(L, value);
        case EntryType::Font:
            if (!luaL_testudata(L, value, kFontMeta)) return wrong("a Font must be a Font{...}");
            return toVariant(L, value);
        case EntryType::Picture:
            if (!luaL_testudata(L, value, kPictureMeta))
                return wrong("a Picture must be a LoadPicture(...)");
            return toVariant(L, value);
    }
    return wrong(("unknown type " + type).c_str());
}

int loadBagFn(lua_State* L) {
    Automation& a = self(L);
    const std::string progId = checkString(L, 1, "load_bag");
    checkTable(L, 2, "load_bag");
    std::string name = lua_isnoneornil(L, 3) ? std::string() : checkString(L, 3, "load_bag");
    host::PropertyBag bag;
    const lua_Unsigned count = lua_rawlen(L, 2);
    for (lua_Unsigned i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, static_cast<lua_Integer>(i));
        const int entry = lua_gettop(L);
        if (lua_type(L, entry) != LUA_TTABLE) badArgument(2, "load_bag", "a list of entries");
        lua_getfield(L, entry, "key");
        if (lua_type(L, -1) != LUA_TSTRING) badArgument(2, "load_bag", "each entry has a key");
        const std::string key = lua_tostring(L, -1);
        lua_getfield(L, entry, "type");
        lua_getfield(L, entry, "value");
        host::Variant v;
        if (lua_isnil(L, -2))
            v = toVariant(L, -1);
        else if (lua_type(L, -2) == LUA_TSTRING)
            v = typedEntry(L, lua_gettop(L), lua_tostring(L, -2), key);
        else
            badArgument(2, "load_bag", "an entry's type is a string");
        lua_settop(L, entry - 1);
        bag.add(key, std::move(v));
    }
    const host::ClassInfo* info = a.classes().find(progId);
    if (!info) unknownClass(a.classes(), progId);
    if (name.empty()) name = a.form().freeName(*info);
    if (!validControlName(name) || a.form().find(name))
        fail(host::err::InvalidCall, "load_bag: the name " + name + " is taken or invalid");
    auto inst = std::make_shared<Instance>(a.classes(), progId, name, a.form().sharedEnvironment());
    inst->load(bag);
    a.form().adopt(inst);
    pushControl(L, inst);
    return 1;
}

int gdiFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "gdi");
    const GdiTally t = inst->gdiUse();
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, static_cast<lua_Integer>(t.fills));
    lua_setfield(L, -2, "fills");
    lua_pushinteger(L, std::max<int64_t>(t.brushesAlive, 0));
    lua_setfield(L, -2, "brushes_alive");
    lua_pushinteger(L, std::max<int64_t>(t.maxBrushesAlive, 0));
    lua_setfield(L, -2, "max_brushes_alive");
    return 1;
}

int setAmbient(lua_State* L) {
    Automation& a = self(L);
    checkTable(L, 1, "set_ambient");
    Environment& env = a.form().environment();
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
        if (key == "user_mode")
            env.userMode = checkBool(L, lua_gettop(L), "set_ambient");
        else if (key == "font")
            env.font = fontNow(checkFont(L, lua_gettop(L), "set_ambient"));
        else
            badArgument(1, "set_ambient", "user_mode and font are the ambient properties");
        lua_pop(L, 1);
    }
    return 0;
}

int setScreen(lua_State* L) {
    Automation& a = self(L);
    checkTable(L, 1, "set_screen");
    host::ScreenMetrics& s = a.form().environment().screen;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
        const int v = lua_gettop(L);
        if (key == "twips_per_pixel") {
            const double t = checkNumber(L, v, "set_screen");
            if (!(t >= 1 && t <= 1440))
                fail(host::err::InvalidPropertyValue, "set_screen: twips_per_pixel is 1 to 1440");
            s.twipsPerPixelX = s.twipsPerPixelY = static_cast<float>(t);
        } else if (key == "width" || key == "height") {
            const int32_t px = checkInt32(L, v, "set_screen");
            if (px < 1 || px > 65536)
                fail(host::err::InvalidPropertyValue, "set_screen: 1 to 65536 pixels");
            (key == "width" ? s.widthPixels : s.heightPixels) = px;
        } else {
            badArgument(1, "set_screen", "twips_per_pixel, width and height are the metrics");
        }
        lua_pop(L, 1);
    }
    return 0;
}

struct Binding {
    const char* name;
    lua_CFunction fn;
};

constexpr Binding kGlobals[] = {
    {"create", guarded<create>},
    {"describe", guarded<describeFn>},
    {"load_form", guarded<loadFormFn>},
    {"save_form", guarded<saveFormFn>},
    {"Integer", guarded<makeTyped<host::VarType::Integer>>},
    {"Long", guarded<makeTyped<host::VarType::Long>>},
    {"Single", guarded<makeTyped<host::VarType::Single>>},
    {"Double", guarded<makeTyped<host::VarType::Double>>},
    {"Font", guarded<newFont>},
    {"LoadPicture", guarded<loadPicture>},
    {"rgb", guarded<rgb>},
    {"size", guarded<sizeFn>},
    {"move", guarded<moveFn>},
    {"render", guarded<renderFn>},
    {"pixel", guarded<pixelFn>},
    {"tree", guarded<treeFn>},
    {"changes", guarded<changesFn>},
    {"on", guarded<onFn>},
    {"events", guarded<eventsFn>},
    {"mouse", guarded<mouseFn>},
    {"click", guarded<clickFn>},
    {"dblclick", guarded<dblclickFn>},
    {"key", guarded<keyFn>},
    {"bag", guarded<bagFn>},
    {"load_bag", guarded<loadBagFn>},
    {"gdi", guarded<gdiFn>},
    {"set_ambient", guarded<setAmbient>},
    {"set_screen", guarded<setScreen>},
};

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

int toStringOf(lua_State* L) {
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

// The text of the error value on top (popped); a failing __tostring must not escape.
std::string safeToString(lua_State* L) {
    lua_pushcfunction(L, toStringOf);
    lua_insert(L, -2);
    std::string out = "(an error value that cannot be shown as text)";
    if (lua_pcall(L, 1, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
        out = lua_tostring(L, -1);
    lua_pop(L, 1);
    return out;
}

int messageHandler(lua_State* L) {
    // Keeps the error value; the traceback goes into the registry for the runner to print.
    luaL_traceback(L, L, nullptr, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "formhost.traceback");
    return 1;
}

}  // namespace

Automation::Automation(const ClassSource& classes, const Environment& settings)
    : classes_(&classes) {
    auto env = std::make_shared<Environment>(settings);
    env->sink = this;
    env->record = true;
    form_ = Form(env);
    L_ = luaL_newstate();
    if (!L_) throw std::bad_alloc();
    luaL_openlibs(L_);
    lua_pushlightuserdata(L_, this);
    lua_setfield(L_, LUA_REGISTRYINDEX, kSelfKey);
    lua_newtable(L_);
    lua_setfield(L_, LUA_REGISTRYINDEX, kHandlersKey);
    lua_newtable(L_);  // weak values: a control nobody refers to can go
    lua_createtable(L_, 0, 1);
    lua_pushliteral(L_, "v");
    lua_setfield(L_, -2, "__mode");
    lua_setmetatable(L_, -2);
    lua_setfield(L_, LUA_REGISTRYINDEX, kControlsKey);

    newMeta(L_, kControlMeta,
            {{"__index", guarded<controlIndex>},
             {"__newindex", guarded<controlNewIndex>},
             {"__tostring", guarded<controlToString>},
             {"__gc", destroy<InstanceRef>}});
    newMeta(L_, kFontMeta,
            {{"__index", guarded<fontIndex>},
             {"__newindex", guarded<fontNewIndex>},
             {"__tostring", guarded<fontToString>},
             {"__eq", fontEq},
             {"__gc", destroy<host::ObjectRef>}});
    newMeta(L_, kPictureMeta,
            {{"__index", guarded<pictureIndex>},
             {"__tostring", guarded<pictureToString>},
             {"__eq", pictureEq},
             {"__gc", destroy<host::PictureRef>}});
    newMeta(L_, kTypedMeta,
            {{"__index", guarded<typedIndex>},
             {"__tostring", guarded<typedToString>},
             {"__gc", destroy<host::Variant>}});
    newMeta(L_, kNothingMeta, {{"__tostring", nothingToString}});
    newMeta(L_, kErrorMeta, {{"__tostring", errorToString}});

    lua_newuserdatauv(L_, 0, 0);
    luaL_setmetatable(L_, kNothingMeta);
    lua_pushvalue(L_, -1);
    lua_setfield(L_, LUA_REGISTRYINDEX, kNothingKey);
    lua_setglobal(L_, "Nothing");
    for (const Binding& b : kGlobals) {
        lua_pushcfunction(L_, b.fn);
        lua_setglobal(L_, b.name);
    }
    pendingError = LUA_NOREF;
}

Automation::~Automation() {
    // Closing runs the finalisers that release the script's references to instances.
    lua_close(L_);
    form_.clear();
}

void Automation::event(Instance& instance, const host::EventInfo& event,
                       std::span<host::Variant> args) {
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
    for (size_t i = 0; i < args.size() && i < event.params.size(); ++i) {
        pushVariant(L, args[i]);
        lua_setfield(L, -2, std::string(event.params[i].name).c_str());
    }
    lua_pushcfunction(L, messageHandler);
    const int handlerIndex = lua_gettop(L);
    lua_pushvalue(L, fn);
    lua_pushvalue(L, table);
    if (lua_pcall(L, 1, 0, handlerIndex) != LUA_OK) {
        if (pendingError != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, pendingError);
        pendingError = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_settop(L, top);
        host::raise(host::err::InvalidCall, "an event handler failed");
    }
    // By reference: what the handler left in the table is what the control sees.
    try {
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

bool Automation::runLoaded(int status, std::span<const std::string> args, std::string& error) {
    lua_State* L = L_;
    if (status != LUA_OK) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "cannot load the script";
        lua_pop(L, 1);
        return false;
    }
    for (const std::string& a : args) lua_pushlstring(L, a.data(), a.size());
    const int base = lua_gettop(L) - static_cast<int>(args.size());
    lua_pushcfunction(L, messageHandler);
    lua_insert(L, base);
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "formhost.traceback");
    status = lua_pcall(L, static_cast<int>(args.size()), 0, base);
    if (status == LUA_OK) {
        lua_settop(L, base - 1);
        return true;
    }
    std::string where;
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
    lua_setglobal(L, "arg");
    return runLoaded(luaL_loadfilex(L, path.c_str(), "t"), args, error);
}

bool Automation::runString(std::string_view code, std::string_view chunkName, std::string& error) {
    std::string name(1, '=');  // a chunk name shown as it is
    name += chunkName;
    return runLoaded(luaL_loadbufferx(L_, code.data(), code.size(), name.c_str(), "t"), {}, error);
}

}  // namespace form
