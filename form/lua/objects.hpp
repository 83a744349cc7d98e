#pragma once
// The objects scripts hold beside controls: fonts, pictures, values of a forced type, Nothing
// and the error value, with the globals that make them (Font, LoadPicture, Integer, Long,
// Single, Double, rgb, Nothing).

#include <lua.hpp>

#include "host/font.hpp"
#include "host/variant.hpp"

namespace form::lua {

// A font a script holds is a run-time font, or the kept interface of the font of a control in
// a module; either way it is the control's own font, not a copy.
host::ObjectRef& checkFont(lua_State* L, int index, const char* fn);
// What the font is now.
host::FontRef fontNow(const host::ObjectRef& o);

// Their metatables and globals.
void registerObjects(lua_State* L);

}  // namespace form::lua
