-- Prg's styles: static and dynamic bars, orientation, direction and its frames. With a folder
-- argument each style is written there as a PNG.
--   formhost run examples/prg_styles.lua [FOLDER]

local out = arg[1]
local first = create("VelubarLib.Prg", "Static")
size(first, 4500, 450)
first.value = 40
assert(first.value == 40)
-- Out-of-range assignments are ignored without an error.
first.value = first.Max + 1
assert(first.value == 40)

local dynamic = create("VelubarLib.Prg", "Dynamic")
size(dynamic, 4500, 450)
dynamic.ProgressStyle = 1
dynamic.value = 70

local vertical = create("VelubarLib.Prg", "Vertical")
size(vertical, 600, 3000)
vertical.PrBarOrientation = 1
vertical.Direction = 1
vertical.value = 25

for style = 0, 7 do
  local framed = create("VelubarLib.Prg", "Frame" .. style)
  size(framed, 3000, 450)
  framed.BorderStyle = style
  framed.value = 60
  if out then render(framed, out .. "/frame" .. style .. ".png") end
end
if out then
  render(first, out .. "/static.png")
  render(dynamic, out .. "/dynamic.png")
  render(vertical, out .. "/vertical.png")
end
print("ok")
