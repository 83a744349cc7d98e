/*
 * Implements the global functions with which a script builds, drives and inspects its form. They
 * read their arguments with checks that throw, reach the form through the state's Automation or a
 * control's userdata, and leave their results on the Lua stack; registerFormApi() publishes them
 * wrapped in `guarded`, which the throwing relies on. Mouse events take their times from a clock
 * in the Automation that these functions move forward themselves, not from real time. Handlers set
 * by a script lie in a registry table, by the control's serial and then by event name.
 */
#include "form/lua/form_api.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "form/bag_entry.hpp"
#include "form/form_file.hpp"
#include "form/lua/bridge.hpp"
#include "form/lua/control.hpp"
#include "form/lua/describe.hpp"
#include "form/lua/objects.hpp"
#include "form/lua/values.hpp"
#include "host/ascii.hpp"
#include "host/codec/pixels.hpp"
#include "host/codec/png_encode.hpp"

namespace form::lua {

namespace {

int create(lua_State* L) {
    Automation& a = self(L);
    const std::string progId = checkString(L, 1, "create");
    std::string name = lua_isnoneornil(L, 2) ? std::string() : checkString(L, 2, "create");
    // A second argument that is present must be a non-empty name, so both "" and nil are refused
    // here. Only when it is left out does the form receive an empty name.
    if (lua_gettop(L) >= 2 && name.empty()) badArgument(2, "create", "a name expected");
    pushControl(L, a.form().create(a.classes(), progId, name));
    return 1;
}

int describeFn(lua_State* L) {
    Automation& a = self(L);
    const std::string progId = checkString(L, 1, "describe");
    const host::ClassInfo* info = a.classes().find(progId);
    // This has to leave by throwing, since `info` is dereferenced right after it.
    if (!info) unknownClass(a.classes(), progId);
    pushClassDescription(L, *info);
    return 1;
}

// Leaves one table on the stack, from control name to control. loadFormFn keeps it there as its
// first result and ignores the returned count.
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
    // The loader gets the same environment that set_ambient and set_screen write to.
    Form loaded = loadForm(path, a.classes(), a.form().environment(),
                           LoadOptions{a.strictForms(), &warnings});
    a.replaceForm(std::move(loaded));
    // a.form() gives the new form only after the replacement, so the table of controls cannot be
    // built any earlier.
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
        // The vector counts from 0 and a Lua sequence from 1: warnings[0] becomes entry 1.
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    // The table of controls lies below the list of warnings, so the script gets them in that
    // order. Without warnings the second result is an empty table, not nil.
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
    // Written as the negation of the allowed range because each comparison with NaN is false: NaN
    // is refused here, while a test for w < 0 or w > kMaxTwips would let it pass.
    if (!(w >= 0 && w <= kMaxTwips && h >= 0 && h <= kMaxTwips))
        fail(host::err::InvalidPropertyValue,
             "size: width and height are 0 to " + host::formatDouble(kMaxTwips) + " twips");
    inst->resize(w, h);
    return 0;
}

int moveFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "move");
    const double x = checkNumber(L, 2, "move"), y = checkNumber(L, 3, "move");
    // Unlike a size, a position may be negative, so the range is symmetric around 0. NaN fails the
    // comparison and is refused too.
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
    // Tested before the writer is called, so a control without pixels leaves the file at `path`
    // untouched.
    if (img.empty()) fail(host::err::InvalidCall, "render: the control has no pixels");
    host::codec::writePngFile(path, img);
    return 0;
}

int pixelFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "pixel");
    const int32_t x = checkInt32(L, 2, "pixel"), y = checkInt32(L, 3, "pixel");
    // Each call renders the whole control again, so the pixel shows its present state; a script
    // reading many pixels pays for a full picture each time.
    const host::Image img = inst->render();
    // Coordinates count from 0, so a control 100 pixels wide has x from 0 to 99. An empty picture
    // has no valid coordinate and ends here as well.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        fail(host::err::SubscriptOutOfRange,
             "pixel: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                 std::to_string(img.width()) + " x " + std::to_string(img.height()) + " control");
    // Alpha is divided out first, so a script compares plain colours. Red is in bits 16 to 23,
    // green in 8 to 15 and blue in 0 to 7: 0xFF336699 gives 51, 102, 153.
    const uint32_t p = host::codec::unpremultiply(img.pixel(x, y));
    lua_pushinteger(L, (p >> 16) & 0xFF);
    lua_pushinteger(L, (p >> 8) & 0xFF);
    lua_pushinteger(L, p & 0xFF);
    return 3;
}

// Sets a field of the table on top of the stack. The value is narrowed to single precision first,
// so noise in the far digits of a double disappears: 100.00000001 reaches the script as 100.
void setNumber(lua_State* L, const char* key, double v) {
    lua_pushnumber(L, host::shortestDouble(static_cast<float>(v)));
    lua_setfield(L, -2, key);
}

void pushTreeEntry(lua_State* L, const host::TreeNode& n) {
    // Room for the twelve fields an entry can have. Those a node lacks are left out, so a script
    // reads them as nil: an empty parent name, a missing scale size, back colour or caption.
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
    // Tests whether the optional holds a value, not the number in it, so a scale width of 0 is
    // still reported.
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
    // The list keeps the order of the snapshot. Nodes are not nested; an entry tells its parent by
    // name.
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

// Arguments are keyed by name, so their order is not visible to the script. The table is left on
// top of the stack, where eventsFn stores it as `args`.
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

// Stores a handler under registry[kHandlersKey][serial][event]. nil as the third argument clears
// the slot, so an event has at most one handler per control and a second call replaces the first.
int onFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "on");
    const std::string event = checkString(L, 2, "on");
    // A missing third argument has type none, not nil, and is refused: removing a handler takes an
    // explicit nil.
    if (!lua_isnil(L, 3) && lua_type(L, 3) != LUA_TFUNCTION)
        badArgument(3, "on", "function or nil expected");
    const host::EventInfo* info = inst->classInfo().findEvent(event);
    if (!info)
        fail(host::err::NoSuchMember,
             std::string(inst->classInfo().name) + " has no event " + event);
    lua_getfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    lua_rawgeti(L, -1, static_cast<lua_Integer>(inst->serial()));
    // The first handler of a control creates its table. The new table is pushed twice because
    // lua_rawseti pops one copy; the other stays on top for the assignment below, just where an
    // existing table would be.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, static_cast<lua_Integer>(inst->serial()));
    }
    // The key comes from the class's own name for the event, not from the script's spelling, so
    // every spelling findEvent() accepts ends in the same slot.
    const std::string key = host::asciiLowered(info->name);
    lua_pushvalue(L, 3);
    lua_setfield(L, -2, key.c_str());
    return 0;
}

// Returns the time before the step, so the first event gets the clock's present value and the next
// one `ms` more.
uint32_t advance(Automation& a, uint32_t ms) {
    const uint32_t now = a.clock;
    a.clock += ms;
    return now;
}

int mouseFn(lua_State* L) {
    Automation& a = self(L);
    // A copy of the reference, not a reference into the userdata: the instance stays alive until
    // the call ends, whatever a handler run by the event does to the form.
    InstanceRef inst = checkControl(L, 1, "mouse");
    const std::string kind = checkString(L, 2, "mouse");
    host::MouseInput e;
    e.button = checkInt16(L, 3, "mouse");
    e.shift = checkInt16(L, 4, "mouse");
    e.x = checkInt32(L, 5, "mouse");
    e.y = checkInt32(L, 6, "mouse");
    // Events sent one after the other are 10 ms apart. The clock moves before `kind` is checked,
    // so a call refused for its kind still uses up its 10 ms.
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

// Sends `presses` pairs of down and up with button 1 and no shift state. From a clock of 1000, two
// presses go down at 1000 and 1020 and up at 1010 and 1030. With a double click time of 500 ms the
// clock then stands at 1541, which is 521 ms after the last press.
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
    // The coordinates are checked as arguments of the call, so a bad one throws before any event
    // is sent.
    clickAt(self(L), *inst, checkInt32(L, 2, "click"), checkInt32(L, 3, "click"), 1);
    return 0;
}

int dblclickFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "dblclick");
    // Two presses 20 ms apart on the same spot; whether they count as a double click is left to
    // the control.
    clickAt(self(L), *inst, checkInt32(L, 2, "dblclick"), checkInt32(L, 3, "dblclick"), 2);
    return 0;
}

int keyFn(lua_State* L) {
    InstanceRef inst = checkControl(L, 1, "key");
    const std::string kind = checkString(L, 2, "key");
    int16_t code = checkInt16(L, 3, "key");
    // Optional arguments must be read before anything is pushed. With three arguments, the table
    // created next takes slot 4 and would be mistaken for the shift state.
    int16_t shift = lua_isnoneornil(L, 4) ? int16_t{0} : checkInt16(L, 4, "key");
    lua_createtable(L, 0, 2);
    if (kind == "press") {
        // The key functions take their values by reference, so what the control or a handler
        // changed is what the script gets back. A press has no shift state, and the fourth
        // argument plays no part in it.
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

// Saves the control into a fresh bag and lists the entries in bag order, each as key, type and
// value, the same shape load_bag takes.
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
        // Values without a tag of their own are described by the name of their variant type, so
        // `type` is always filled from one of the two.
        std::string_view tag = typeTag(e.value);
        if (tag.empty()) tag = host::varTypeName(e.value.type());
        lua_pushlstring(L, tag.data(), tag.size());
        lua_setfield(L, -2, "type");
        // The key decides whether the value is pushed as a colour, since the variant alone does
        // not tell a colour from another number.
        pushVariant(L, e.value, isColourKey(e.key));
        lua_setfield(L, -2, "value");
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

// Builds a control from a list of entries. The bag, the class and the name are all settled before
// the instance is made, and the form takes it only after load() succeeds, so a failure on the way
// adds nothing to the form.
int loadBagFn(lua_State* L) {
    Automation& a = self(L);
    const std::string progId = checkString(L, 1, "load_bag");
    checkTable(L, 2, "load_bag");
    // Read before the loop pushes anything: with only two arguments, the first entry takes slot 3
    // and would pass for the name.
    std::string name = lua_isnoneornil(L, 3) ? std::string() : checkString(L, 3, "load_bag");
    host::PropertyBag bag;
    const lua_Unsigned count = lua_rawlen(L, 2);
    for (lua_Unsigned i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, static_cast<lua_Integer>(i));
        // The entry's absolute index, which stays right while key, type and value are pushed above
        // it. With three arguments the entry is at 4 and those are at 5, 6 and 7.
        const int entry = lua_gettop(L);
        if (lua_type(L, entry) != LUA_TTABLE) badArgument(2, "load_bag", "a list of entries");
        lua_getfield(L, entry, "key");
        // The type is tested first because lua_tostring would accept a number and turn it into a
        // string.
        if (lua_type(L, -1) != LUA_TSTRING) badArgument(2, "load_bag", "each entry has a key");
        const std::string key = lua_tostring(L, -1);
        lua_getfield(L, entry, "type");
        lua_getfield(L, entry, "value");
        host::Variant v;
        // The value is on top and the type below it. Without a type the Lua value itself decides
        // what the variant becomes; with one, typedEntry() interprets the value under that tag.
        if (lua_isnil(L, -2))
            v = toVariant(L, -1);
        else if (lua_type(L, -2) == LUA_TSTRING)
            v = typedEntry(L, lua_gettop(L), lua_tostring(L, -2), key);
        else
            badArgument(2, "load_bag", "an entry's type is a string");
        // What a form file cannot hold would make every later save of the form fail.
        const bool single = v.type() == host::VarType::Single;
        // The variant is read by the accessor of its own type, and variants of other types skip
        // the test altogether.
        if ((single || v.type() == host::VarType::Double) &&
            !std::isfinite(single ? static_cast<double>(v.asSingle()) : v.asDouble()))
            fail(host::err::InvalidCall,
                 "load_bag: entry " + key +
                     ": the number is not finite (a form file cannot hold it)");
        // Drops the entry with its three fields in one step, so the stack does not grow with the
        // length of the list.
        lua_settop(L, entry - 1);
        bag.add(key, std::move(v));
    }
    const host::ClassInfo* info = a.classes().find(progId);
    if (!info) unknownClass(a.classes(), progId);
    // The free name depends on the class, so it can be picked only after the class was found. It
    // goes through the same check as a name given by the script.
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
    // The counts are signed; a negative one is reported as 0, so a script never sees fewer than no
    // brushes.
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
        // The key is converted only if it is a string already. lua_tostring would change a number
        // key in place and confuse the next lua_next; any other key becomes "" and is refused
        // below.
        const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
        if (key == "user_mode")
            env.userMode = checkBool(L, lua_gettop(L), "set_ambient");
        else if (key == "font")
            env.font = checkFont(L, lua_gettop(L), "set_ambient");
        else
            badArgument(1, "set_ambient", "user_mode and font are the ambient properties");
        // Removes the value and leaves the key, from which lua_next goes on.
        lua_pop(L, 1);
    }
    return 0;
}

int setScreen(lua_State* L) {
    Automation& a = self(L);
    checkTable(L, 1, "set_screen");
    // A reference into the form's environment: each metric takes effect as its key is met, so
    // those set before a refused one stay set.
    host::ScreenMetrics& s = a.form().environment().screen;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        const std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "";
        const int v = lua_gettop(L);
        if (key == "twips_per_pixel") {
            const double t = checkNumber(L, v, "set_screen");
            // The lower bound keeps zero and negative scales out, and the negated form also
            // refuses NaN. One value serves both directions; 15 twips per pixel corresponds to 96
            // pixels per inch.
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

}  // namespace

// Must run before any script code: onFn indexes the handler table without checking that it exists.
void registerFormApi(lua_State* L) {
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kHandlersKey);
    // Each function is wrapped separately, since `guarded` takes it as a template argument. One
    // registered bare would let its exceptions escape into Lua.
    setGlobals(L, {{"create", guarded<create>},
                   {"describe", guarded<describeFn>},
                   {"load_form", guarded<loadFormFn>},
                   {"save_form", guarded<saveFormFn>},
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
                   {"set_screen", guarded<setScreen>}});
}

}  // namespace form::lua
