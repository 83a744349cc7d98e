#pragma once
// The functions a script drives its form with: create, describe, load_form, save_form, size,
// move, render, pixel, tree, changes, on, events, mouse, click, dblclick, key, bag, load_bag,
// gdi, set_ambient and set_screen.

#include <lua.hpp>

namespace form::lua {

// Sets them as globals, with the table of event handlers they fill.
void registerFormApi(lua_State* L);

}  // namespace form::lua
