/*
 * Carries values across the Lua stack in both directions. pushVariant turns a host variant into
 * one Lua value, and toVariant picks a variant from the Lua type it finds. A table passed by
 * reference goes out through arrayFromTable and comes back through writeBack. typedEntry is the
 * strict way in: it checks the Lua value against a named entry type first and leaves only strings,
 * fonts and pictures to toVariant. Objects travel as userdata told apart by metatable, so both
 * directions must agree on those keys.
 */
#include "form/lua/values.hpp"

#include <memory>
#include <optional>

#include "form/bag_entry.hpp"
#include "form/lua/bridge.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "modules/client/foreign_values.hpp"

namespace form::lua {

// Reads the registry entry instead of making a value, so repeated pushes give the same object.
// Until something is stored under the key, the read gives nil.
void pushNothing(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kNothingKey);
}

namespace {

// Leaves one new table on the stack. Items start at key 1 whatever the array's lower bound is.
void pushArrayItems(lua_State* L, const host::LongArray& a, bool colour) {
    lua_createtable(L, static_cast<int>(a.items.size()), 0);
    for (size_t i = 0; i < a.items.size(); ++i) {
        // Going through uint32_t drops the sign before the value widens: the stored -2147483633 is
        // shown as 2147483663 (0x8000000F).
        if (colour)
            lua_pushinteger(L, static_cast<uint32_t>(a.items[i]));
        else
            lua_pushinteger(L, a.items[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

// A Lua integer for a 32-bit slot: a Long when it fits; colours may use the unsigned range.
int32_t arrayItem(lua_State* L, int index, bool colour) {
    // Tests the actual type, so a string such as "12" is refused although Lua could convert it. A
    // float goes through clng and skips the range test below.
    if (!lua_isinteger(L, index)) {
        if (lua_type(L, index) == LUA_TNUMBER) {
            return host::clng(lua_tonumber(L, index));
        }
        fail(host::err::TypeMismatch, "an array element is not a number");
    }
    const lua_Integer n = lua_tointeger(L, index);
    // The range is tested on the 64-bit value, before longEntry brings it down to 32 bits.
    if (n < kLongMin || n > longMax(colour)) host::raise(host::err::Overflow);
    return longEntry(n).asLong();
}

}  // namespace

// Each case leaves exactly one value on the stack, which callers can count on when they pop or
// return it.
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
            // Plain widening would show the Single 0.1 as 0.10000000149, so the value goes through
            // shortestDouble first.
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
                // A null reference becomes Nothing rather than nil, because toVariant reads nil
                // back as Empty and the two would merge.
                pushNothing(L);
            } else if (auto font = std::dynamic_pointer_cast<host::Font>(o)) {
                newUserdata<host::FontRef>(L, kFontMeta, std::move(font));
            } else if (auto pic = std::dynamic_pointer_cast<host::Picture>(o)) {
                newUserdata<host::PictureRef>(L, kPictureMeta, pic);
            } else if (auto copy = ctl::client::pictureValue(*o)) {
                newUserdata<host::PictureRef>(L, kPictureMeta, copy);
            } else {
                // An object that is neither font nor picture is kept whole as a variant, which
                // toVariant later returns unchanged.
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

// Reads without metamethods, so a table that produces its items through __index counts as empty
// here.
host::ArrayRef arrayFromTable(lua_State* L, int index, bool colour) {
    index = lua_absindex(L, index);
    auto arr = std::make_shared<host::LongArray>();
    const lua_Unsigned n = lua_rawlen(L, index);
    // Checked before any item is read: 16777216 items pass, one more is refused.
    if (n > (1u << 24)) fail(host::err::OutOfMemory, "the array is too large");
    // An empty table gives an undimensioned array, the state writeBack in turn treats as having no
    // items.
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
    // Measured before the writes below can lengthen the table. The index must not be relative to
    // the top: each value is pushed before lua_rawseti uses it, so -1 would name the value itself.
    const lua_Unsigned before = lua_rawlen(L, index);
    const size_t n = a.dimensioned ? a.items.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (colour)
            lua_pushinteger(L, static_cast<uint32_t>(a.items[i]));
        else
            lua_pushinteger(L, a.items[i]);
        lua_rawseti(L, index, static_cast<lua_Integer>(i + 1));
    }
    // Clears what the array no longer has: with 5 items before and 3 now, keys 4 and 5 become nil.
    for (lua_Unsigned i = n + 1; i <= before; ++i) {
        lua_pushnil(L);
        lua_rawseti(L, index, static_cast<lua_Integer>(i));
    }
}

// Lua's integer and float subtypes decide the result: 5 becomes a Long and 5.0 a Double. An
// Integer or Single comes only from a typed userdata. The colour flag matters only for tables.
host::Variant toVariant(lua_State* L, int index, bool colour) {
    switch (lua_type(L, index)) {
        // A missing argument counts as nil, so both give Empty.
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
            // The explicit length keeps embedded zero bytes, which a plain C string would cut off.
            size_t len = 0;
            const char* s = lua_tolstring(L, index, &len);
            return host::Variant(std::string(s, len));
        }
        case LUA_TTABLE:
            return host::Variant(arrayFromTable(L, index, colour));
        case LUA_TUSERDATA:
            // Returned as stored, so a forced type survives where a plain number would have become
            // a Long or Double.
            if (auto* t = testUserdata<host::Variant>(L, index, kTypedMeta)) return *t;
            if (auto* f = testUserdata<host::FontRef>(L, index, kFontMeta))
                return host::Variant(*f);
            if (auto* p = testUserdata<host::PictureRef>(L, index, kPictureMeta))
                return host::Variant(*p);
            if (luaL_testudata(L, index, kNothingMeta)) return host::Variant::nothing();
            break;
        default:
            break;
    }
    // Functions, threads and userdata with other metatables end here.
    fail(host::err::TypeMismatch, std::string("Type mismatch: a ") + luaL_typename(L, index) +
                                      " is not a value a control takes");
}

// Goes by metatable alone, so nil and a value wrapped under kTypedMeta answer false.
bool isObjectValue(lua_State* L, int index) {
    return luaL_testudata(L, index, kFontMeta) || luaL_testudata(L, index, kPictureMeta) ||
           luaL_testudata(L, index, kNothingMeta);
}

host::Variant typedEntry(lua_State* L, int value, const std::string& type, const std::string& key) {
    // Declared to return a Variant so that it fits both the return statements and the conditional
    // expressions below.
    auto wrong = [&](const char* what) -> host::Variant {
        fail(host::err::TypeMismatch, "load_bag: entry " + key + ": " + what);
    };
    // True only for Lua's integer subtype, so 3.0 is refused as an Integer or Long. For other
    // values n is a placeholder, and the cases test `integer` before using it.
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
            // Without this test the cast would wrap silently: 40000 would become -25536.
            if (n < kIntegerMin || n > kIntegerMax) host::raise(host::err::Overflow);
            return host::Variant(static_cast<int16_t>(n));
        case EntryType::Long:
            if (!integer) return wrong("a Long must be a whole number");
            // No colour flag is passed here; the entry's key decides which upper limit applies.
            if (n < kLongMin || n > longMax(isColourKey(key))) host::raise(host::err::Overflow);
            return longEntry(n);
        case EntryType::Single:
            // Whole numbers are accepted too, since both number subtypes share this Lua type.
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
            // Nothing has its own metatable, so it is refused here and needs the entry type
            // Nothing.
            if (!luaL_testudata(L, value, kFontMeta)) return wrong("a Font must be a Font{...}");
            return toVariant(L, value);
        case EntryType::Picture:
            if (!luaL_testudata(L, value, kPictureMeta))
                return wrong("a Picture must be a LoadPicture(...)");
            return toVariant(L, value);
    }
    // Reached only if the enum holds a value without a case above.
    return wrong(("unknown type " + type).c_str());
}

}  // namespace form::lua
