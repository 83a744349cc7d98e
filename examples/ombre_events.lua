-- Ombre's events: mouse and keys reach the form, in the platform's order, with arguments the
-- handlers may change.
--   formhost --log-events run examples/ombre_events.lua

local bar = create("OmbrebarLib.Ombre", "Clickable")
size(bar, 3135, 375)

-- A click on the gradient: MouseDown, MouseUp, Click; X and Y in the gradient's 100-unit scale.
click(bar, 20, 10)
local seen = {}
for _, e in ipairs(events(bar)) do seen[#seen + 1] = e.name end
assert(table.concat(seen, " ") == "MouseDown MouseUp Click", table.concat(seen, " "))

-- Two clicks one after another stay two clicks; dblclick makes a double click.
click(bar, 20, 10)
click(bar, 20, 10)
assert(#events(bar) == 6)
dblclick(bar, 20, 10)
seen = {}
for _, e in ipairs(events(bar)) do seen[#seen + 1] = e.name end
assert(table.concat(seen, " ") == "MouseDown MouseUp Click DblClick MouseUp", table.concat(seen, " "))

-- Handlers get the named arguments; what they write goes back to the control by reference.
local pressed = {}
on(bar, "MouseDown", function(a) pressed[#pressed + 1] = a.Button .. "@" .. a.X end)
mouse(bar, "down", 2, 1, 20, 10)
mouse(bar, "up", 2, 1, 20, 10)
assert(#pressed == 1 and pressed[1]:sub(1, 2) == "2@")
on(bar, "KeyPress", function(a) if a.KeyAscii == 97 then a.KeyAscii = 65 end end)
local result = key(bar, "press", 97)
assert(result.KeyAscii == 65, "the handler turned a into A")
local down = key(bar, "down", 65, 1)
assert(down.KeyCode == 65 and down.Shift == 1)

-- A handler's error stops the call that raised the event and reaches the script.
on(bar, "Click", function() error({number = 1001, description = "stopped in Click"}) end)
local ok, err = pcall(click, bar, 20, 10)
assert(not ok and err.number == 1001, tostring(err))
on(bar, "Click", nil)

-- A disabled control raises nothing.
bar.Enabled = false
events(bar)
click(bar, 20, 10)
assert(#events(bar) == 0)
print("ok")
