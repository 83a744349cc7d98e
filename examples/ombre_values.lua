-- Ombre's value model: Min, Max, Value and Percent, the error a Value above Max raises, and the
-- change notifications the control sends.
--   formhost run examples/ombre_values.lua

local bar = create("OmbrebarLib.Ombre", "Progress")
size(bar, 3135, 375) -- twips: 209 x 25 pixels at 96 DPI

print("new bar: Min " .. bar.Min .. ", Max " .. bar.Max .. ", Value " .. bar.Value)
changes(bar) -- forget what creating and sizing reported

bar.Value = 70
assert(bar.Percent == 70, "Percent follows Value")
bar.Max = 200
bar.Value = 150
assert(bar.Percent == 75)

-- A Value above Max is refused with the control's own error.
local ok, err = pcall(function() bar.Value = 500 end)
assert(not ok and err.number == 5000, tostring(err))
print("refused: " .. tostring(err))
assert(bar.Value == 150, "a refused value changes nothing")

-- Every setter reports the property it changed, in order.
local names = table.concat(changes(bar), " ")
assert(names == "Value Max Value", names)
print("changes: " .. names)

-- Numbers are converted the way the control's language converts them.
bar.Value = 99.5 -- a Double rounds half to even into the Long property
assert(bar.Value == 100)
local ok2, err2 = pcall(function() bar.Max = Integer(40000) end)
assert(not ok2 and err2.number == 6, "Integer(40000) overflows")
bar.Max = Long(40000)
assert(bar.Max == 40000)
print("ok")
