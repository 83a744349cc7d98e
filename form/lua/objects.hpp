#pragma once
// The objects scripts hold beside controls: fonts, pictures, values of a forced type, Nothing
// and the error value, with the globals that make them (Font, LoadPicture, Integer, Long,
// Single, Double, rgb, Nothing).

#include <lua.hpp>

#include "host/font.hpp"
#include "host/variant.hpp"

namespace form::lua {

// A font a script holds is the run-time font of its control (a control in a module hands out
// one shared with the module's own): the control's font itself, not a copy.
host::FontRef& checkFont(lua_State* L, int index, const char* fn);

// Their metatables and globals.
void registerObjects(lua_State* L);

}  // namespace form::lua
