/*
 * Gives scripts their value objects: fonts, pictures, numbers of a fixed type, Nothing and the
 * error value. Fonts, pictures and typed numbers are userdata holding a C++ value, told apart by
 * metatable, with a `__gc` that runs the value's destructor. Functions that can throw are
 * registered through `guarded`; the few registered bare keep no C++ object that needs destroying.
 * registerObjects() installs the metatables first and then the global constructors that depend on
 * them.
 */
#include "form/lua/objects.hpp"

#include <memory>
#include <string>

#include "form/bag_entry.hpp"
#include "form/lua/bridge.hpp"
#include "form/lua/values.hpp"
#include "host/ascii.hpp"
#include "host/picture.hpp"

namespace form::lua {

// The reference points into the userdata, so it holds only while Lua keeps that value alive.
// Callers that need it longer take a copy.
host::FontRef& checkFont(lua_State* L, int index, const char* fn) {
    auto* f = testUserdata<host::FontRef>(L, index, kFontMeta);
    if (!f) badArgument(index, fn, "a font expected");
    return *f;
}

namespace {

int fontIndex(lua_State* L) {
    const host::FontRef& font = checkFont(L, 1, "index");
    // Lowered, so Font.Bold and font.bold reach the same attribute. setFontAttribute does the same
    // for writing.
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

// The one place that writes font attributes, used by both the Font constructor and assignment to
// an existing font. `value` is the stack index of the new value, and each attribute checks it for
// the type it needs.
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
    host::FontRef font = checkFont(L, 1, "assignment");
    // Lua calls `__newindex` with object, key and value, so the value is at 3. The font is changed
    // in place, and whoever shares it sees the change.
    setFontAttribute(L, *font, checkString(L, 2, "assignment"), 3);
    return 0;
}

int fontToString(lua_State* L) {
    const host::FontRef& font = checkFont(L, 1, "tostring");
    const std::string s = "Font(" + font->name() + ", " + host::formatDouble(font->size()) +
                          (font->bold() ? ", bold" : "") + ")";
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

// Compares the two references, not the attributes, so two fonts built alike are still different
// values. An operand that is no font makes the result false, not an error.
int fontEq(lua_State* L) {
    auto* a = testUserdata<host::FontRef>(L, 1, kFontMeta);
    auto* b = testUserdata<host::FontRef>(L, 2, kFontMeta);
    lua_pushboolean(L, a && b && *a == *b);
    return 1;
}

// Starts from a default font and applies the entries of the table, so attributes left out keep
// their defaults. The font becomes visible to the script only when all of them were accepted.
int newFont(lua_State* L) {
    checkTable(L, 1, "Font");
    auto font = std::make_shared<host::Font>();
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        // Besides refusing odd keys, this keeps lua_tostring from converting a number key in
        // place, which would upset the lua_next traversal.
        if (lua_type(L, -2) != LUA_TSTRING) badArgument(1, "Font", "attribute names are strings");
        const std::string key = lua_tostring(L, -2);
        setFontAttribute(L, *font, key, lua_gettop(L));
        lua_pop(L, 1);
    }
    newUserdata<host::FontRef>(L, kFontMeta, std::move(font));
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
        // Indexed by the format's numeric value, so the order must follow that enum and a new
        // format needs a name here.
        static constexpr const char* kNames[] = {"PNG", "JPEG", "BMP"};
        lua_pushstring(L, kNames[static_cast<int>((*p)->format())]);
    } else {
        fail(host::err::NoSuchMember, "Object doesn't support this property or method: Picture." +
                                          checkString(L, 2, "index"));
    }
    return 1;
}

// As with fonts, the references are compared, not the pixels.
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
    // Keys are matched exactly here, unlike the attributes of fonts and pictures, and an unknown
    // key gives nil instead of an error.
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

// One constructor for the four numeric types, chosen at compile time. The result stays a userdata,
// so the type asked for is kept where a plain Lua number would lose it.
template <host::VarType T>
int makeTyped(lua_State* L) {
    // Indexed by the VarType value; the empty first entry fills slot 0, which none of the four
    // instances uses.
    static constexpr const char* kNames[] = {"", "Integer", "Long", "Single", "Double"};
    const char* fn = kNames[static_cast<int>(T)];
    // Tests the actual type, so a string such as "5" is refused although Lua could convert it.
    if (lua_type(L, 1) != LUA_TNUMBER) badArgument(1, fn, "number expected");
    host::Variant v;
    // Lua integers bound for Integer or Long are range checked as 64-bit values before the
    // narrowing cast, which would otherwise wrap: Integer(40000) raises Overflow instead of
    // becoming -25536. A float such as 3.0 takes the other branch.
    if (lua_isinteger(L, 1) && T != host::VarType::Single && T != host::VarType::Double) {
        const lua_Integer n = lua_tointeger(L, 1);
        const lua_Integer lo = T == host::VarType::Integer ? kIntegerMin : kLongMin;
        const lua_Integer hi = T == host::VarType::Integer ? kIntegerMax : longMax(false);
        if (n < lo || n > hi) host::raise(host::err::Overflow);
        v = T == host::VarType::Integer ? host::Variant(static_cast<int16_t>(n))
                                        : host::Variant(static_cast<int32_t>(n));
    } else {
        // Floats leave rounding and range to the conversion functions, while Double takes the
        // number as it is.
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

// Works on the error table pushError() builds and needs no `guarded`, as it holds only plain
// values. Number 13 with the description Type mismatch reads "error 13: Type mismatch"; a missing
// description leaves the text after the colon empty.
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
    // Checked before the casts to uint8_t, which would turn 256 into 0 and -1 into 255 without a
    // word.
    for (int32_t c : {r, g, b})
        if (c < 0 || c > 255) fail(host::err::InvalidCall, "rgb: each channel is 0 to 255");
    lua_pushinteger(
        L, host::RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    return 1;
}

}  // namespace

// The metatables must exist before any object is made, because newUserdata() finds them by name.
void registerObjects(lua_State* L) {
    // Lua frees only the memory block of a userdata, so `__gc` has to run the destructor that
    // gives up the reference held inside.
    newMeta(L, kFontMeta,
            {{"__index", guarded<fontIndex>},
             {"__newindex", guarded<fontNewIndex>},
             {"__tostring", guarded<fontToString>},
             {"__eq", fontEq},
             {"__gc", destroy<host::FontRef>}});
    newMeta(L, kPictureMeta,
            {{"__index", guarded<pictureIndex>},
             {"__tostring", guarded<pictureToString>},
             {"__eq", pictureEq},
             {"__gc", destroy<host::PictureRef>}});
    newMeta(L, kTypedMeta,
            {{"__index", guarded<typedIndex>},
             {"__tostring", guarded<typedToString>},
             {"__gc", destroy<host::Variant>}});
    newMeta(L, kNothingMeta, {{"__tostring", nothingToString}});
    newMeta(L, kErrorMeta, {{"__tostring", errorToString}});

    // One Nothing, so that every Nothing a script sees is the same value.
    lua_newuserdatauv(L, 0, 0);
    // The value has no content: its metatable is what marks it, and there is nothing to destroy.
    luaL_setmetatable(L, kNothingMeta);
    // A second copy, as both assignments pop one. The registry keeps its own, so a script that
    // assigns to the global Nothing does not change the value the container finds under
    // kNothingKey.
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kNothingKey);
    lua_setglobal(L, "Nothing");

    setGlobals(L, {{"Integer", guarded<makeTyped<host::VarType::Integer>>},
                   {"Long", guarded<makeTyped<host::VarType::Long>>},
                   {"Single", guarded<makeTyped<host::VarType::Single>>},
                   {"Double", guarded<makeTyped<host::VarType::Double>>},
                   {"Font", guarded<newFont>},
                   {"LoadPicture", guarded<loadPicture>},
                   {"rgb", guarded<rgb>}});
}

}  // namespace form::lua
