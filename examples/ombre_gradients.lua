-- Ombre's gradients: two colours, orientation, many colours through MultiGradient, and the
-- pixels that come out. With a folder argument the bars are also written there as PNGs.
--   formhost run examples/ombre_gradients.lua [FOLDER]

local out = arg[1]
local bar = create("OmbrebarLib.Ombre", "Gradient")
size(bar, 3000, 450) -- 200 x 30 pixels
bar.Value = 100      -- the cover moves off: the whole gradient shows
bar.BeginColor = rgb(255, 0, 0)
bar.EndColor = rgb(0, 0, 255)
assert(bar.BeginColor == 0x0000FF, "rgb(r, g, b) is 0x00BBGGRR")

local r, g, b = pixel(bar, 1, 15)
print(string.format("left edge  %3d %3d %3d", r, g, b))
assert(r > 200 and b < 50, "BeginColor at the start")
r, g, b = pixel(bar, 198, 15)
print(string.format("right edge %3d %3d %3d", r, g, b))
assert(b > 200 and r < 50, "EndColor at the far end")
if out then render(bar, out .. "/two_colours.png") end

-- System colours cross as their unsigned 32 bits.
bar.BackColor = 0x8000000F
assert(bar.BackColor == 0x8000000F)

-- MultiGradient paints through every colour and hands the array back reversed.
local colours = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)}
bar:MultiGradient(colours)
assert(colours[1] == rgb(0, 0, 255) and colours[3] == rgb(255, 0, 0), "reversed in place")
r, g, b = pixel(bar, 100, 15)
print(string.format("middle     %3d %3d %3d", r, g, b))
assert(g > 200, "the middle colour in the middle")
if out then render(bar, out .. "/multi.png") end

-- Vertical: the gradient runs from top to bottom.
local tall = create("OmbrebarLib.Ombre", "Tall")
size(tall, 450, 3000)
tall.Orientation = 0
tall.Value = 100
tall.BeginColor = rgb(255, 255, 0)
tall.EndColor = rgb(0, 128, 0)
local tr, tg, tb = pixel(tall, 15, 2)
local br, bg, bb = pixel(tall, 15, 197)
assert(tr ~= br or tg ~= bg or tb ~= bb, "colour changes along y")
if out then render(tall, out .. "/vertical.png") end

-- The painter's brushes are freed as it goes.
local use = gdi(bar)
print("fills " .. use.fills .. ", brushes alive " .. use.brushes_alive ..
      ", at most " .. use.max_brushes_alive)
assert(use.brushes_alive == 0 and use.max_brushes_alive == 1)
print("ok")
