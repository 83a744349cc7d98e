-- Ombre's property bag: what a save writes, loading a bag before the first layout, and form
-- files. The form is written to FILE (a temporary file when none is given).
--   formhost run examples/ombre_persistence.lua [FILE]

local path = arg[1] or os.tmpname()
local bar = create("OmbrebarLib.Ombre", "Saved")
size(bar, 3135, 375)
bar.Caption = "Сохранено"
bar.Value = 30
bar.Font = Font{Name = "DejaVu Sans", Size = 11, Bold = true}
bar.BackColor = rgb(250, 250, 250)

for _, e in ipairs(bag(bar)) do
  print(string.format("%-14s %-8s %s", e.key, e.type, tostring(e.value)))
end

-- A bag loads without a layout: the cover stays where the design put it until size().
local loaded = load_bag("OmbrebarLib.Ombre", {
  {key = "Value", type = "Long", value = 80},
  {key = "Caption", type = "String", value = "из мешка"},
})
assert(loaded.Value == 80 and loaded.Caption == "из мешка")
local function cover(o)
  for _, c in ipairs(tree(o)) do if c.name == "Picture3" then return c end end
end
local before = cover(loaded).left
size(loaded, 3135, 375)
assert(cover(loaded).left == 80, "the first layout puts the cover at the value")
print("cover moved from " .. before .. " to " .. cover(loaded).left)

-- A failing entry raises the run-time error of the read.
local ok, err = pcall(load_bag, "OmbrebarLib.Ombre", {{key = "Min", type = "String", value = "x"}})
assert(not ok and err.number == 13, tostring(err))

-- Save the form and load it back: the controls come back by name.
save_form(path)
local controls = load_form(path)
assert(controls.Saved.Caption == "Сохранено" and controls.Saved.Value == 30)
assert(controls.Saved.Font.Name == "DejaVu Sans" and controls.Saved.Font.Bold)
assert(controls.Loaded == nil and controls.Ombre1.Value == 80)
if not arg[1] then os.remove(path) end
print("ok")
