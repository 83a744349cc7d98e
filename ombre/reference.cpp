// What a user needs to know of each member of Ombre, in English, beside the Russian help
// strings of its member table. The reference pages, the type library and the form loader's
// diagnostics are made from this one table; a test holds it to the member table and to what
// UserControl_WriteProperties writes.

#include "ombre/reference.hpp"

#include "host/dispatch.hpp"

namespace ombre {

namespace {

using host::DeclType;

// The accepted-value text that the ForeColor, BeginColor, EndColor and BackColor entries share, so
// a change here changes four reference entries at once. Red sits in the low byte: 0x000000FF is
// red and 0x00FF0000 is blue. The bound 30 is decimal, so system colours run from 0x80000000 to
// 0x8000001E; 0x80000012, for example, has nn = 18 and is accepted, while 0x8000001F has nn = 31
// and is not. MultiGradient does not use this text, because an invalid colour in its array takes
// the previous colour's channels instead of failing.
constexpr std::string_view kColour =
    "a plain colour 0x00BBGGRR or a system colour 0x800000nn (nn 0 to 30); any other value fails "
    "with error 380 (invalid property value) and changes nothing";

// Each entry gives, by position: name, description, starting value, accepted values, property-bag
// keys and argument notes. Names and their order match the member table in type_info.cpp. The
// starting value is that of a new control, not a bag default: EndColor starts as 0x0000FF00 here,
// but kBag gives 0x00FF0000 as its writer's default. BeginColor lists two keys because a save
// writes the same Shape1 colour under both. For Value, "rounded down" applies to a double whose
// division comes first, so 29 in the range 0 to 100 gives 28, and a negative percentage floors
// away from zero: -1 in 0 to 3 gives -34.
constexpr host::MemberDoc kMembers[] = {
    {"ForeColor",
     "The colour of the caption text.",
     "0x00000000 (black)",
     kColour,
     "ForeColor",
     {}},
    {"Enabled",
     "Whether the control is enabled. Only the control's own flag changes; the parts inside it "
     "keep theirs.",
     "True",
     "any Boolean",
     "Enabled",
     {}},
    {"Font",
     "The caption's font object itself (not a copy): changing one of its attributes changes the "
     "caption at once. Assigning a font runs a whole layout pass, which repaints the two-colour "
     "gradient.",
     "MS Sans Serif 8.25 pt",
     "a font object; Nothing fails with error 380",
     "Font",
     {}},
    {"Caption",
     "The caption text. It is drawn on the cover panel, starting at the cover's leading edge, and "
     "travels with it.",
     "\"\" (empty)",
     "any text",
     "Caption",
     {}},
    {"MouseIcon",
     "The custom mouse pointer shown when MousePointer is 99.",
     "Nothing",
     "a picture object or Nothing",
     "MouseIcon",
     {}},
    {"MousePointer",
     "The mouse pointer shown over the control (the default member: a value put to the control "
     "itself reaches this property).",
     "0 (default pointer)",
     "0 to 15, or 99 for MouseIcon; another value in -32768 to 32767 fails with error 380, one "
     "outside that range with error 6 (overflow); the pointer stays",
     "MousePointer",
     {}},
    {"Min",
     "The lower end of the range. The cover is moved to the percentage of Value between Min and "
     "Max at once.",
     "0",
     "any Long, not checked: Min may exceed Max (Min equal to Max puts the cover at 0 and Percent "
     "at 0)",
     "Min",
     {}},
    {"Max",
     "The upper end of the range. The cover is moved to the percentage of Value between Min and "
     "Max at once.",
     "100",
     "any Long, not checked: Max may fall below Min or below Value (the percentage then exceeds "
     "100 and the whole gradient shows)",
     "Max",
     {}},
    {"Value",
     "The progress value. The bar shows the gradient from its start edge up to the whole "
     "percentage (Value - Min) / (Max - Min) x 100, rounded down; nothing is repainted.",
     "50",
     "at most Max: a greater value fails with error 5000 and changes nothing; a value below Min is "
     "accepted (Percent becomes negative)",
     "Value",
     {}},
    {"Orientation",
     "The direction of the bar: 1 fills from left to right with the gradient running left to "
     "right, 0 from top to bottom with the gradient running top to bottom. Setting it lays the "
     "control out again.",
     "1 (Горизонтальная, horizontal)",
     "GradientOrientation; any other Long is stored: the gradient surface is then cleared, the "
     "cover stays where it is and Percent is still updated",
     "Orientation",
     {}},
    {"Percent",
     "The whole percentage the cover was last moved to (read-only in effect).",
     "0 until the first layout, then the percentage of Value",
     "assigning it always fails: error 387 in a designer, 382 at run time; nothing changes",
     "Percent",
     {}},
    {"Shift",
     "The inset of the gradient surface on every side, in twips, so that BackPicture shows around "
     "it. Setting it lays the control out again and repaints the two-colour gradient.",
     "0",
     "any Long: more than half the control's width or height leaves the surface at the full size; "
     "a negative inset enlarges it beyond the control; beyond -1073741824 to 1073741823 the "
     "inset is not applied",
     "Shift",
     {}},
    {"BeginColor",
     "The colour of the gradient at its start edge (left, or top). Setting it repaints the "
     "two-colour gradient, replacing a MultiGradient picture.",
     "0x000000FF (red)",
     kColour,
     "Color, BeginColor",
     {}},
    {"EndColor",
     "The colour of the gradient at its far edge (right, or bottom). Setting it repaints the "
     "two-colour gradient, replacing a MultiGradient picture.",
     "0x0000FF00 (green)",
     kColour,
     "EndColor",
     {}},
    {"BackColor",
     "The colour of the cover panel that hides the part of the bar not yet reached.",
     "0x0000FFFF (yellow)",
     kColour,
     "BackColor",
     {}},
    {"Picture",
     "A picture on the cover panel, stretched to the size of the whole bar and seen only inside "
     "the cover.",
     "Nothing",
     "a picture object or Nothing (which clears it)",
     "Picture",
     {}},
    {"CaptionVisible",
     "Whether the caption is shown; a loaded value is applied as well.",
     "True (held as Integer 1)",
     "any Boolean",
     "CaptionVisible",
     {}},
    {"BackPicture",
     "A picture behind the bar, stretched to the whole control; it shows in the margin that Shift "
     "leaves.",
     "Nothing",
     "a picture object or Nothing (which clears it)",
     "BackPicture",
     {}},
    {"MultiGradient",
     "Paints the bar through all the colours of the array, the first at the start edge, the last "
     "at the far edge, in place of the two-colour gradient; the cover and Percent stay. The "
     "array comes back reversed. The picture lasts until the next layout or colour change.",
     {},
     "ArrColor: an array of colours with lower bound 0 and at least 2 elements. One element fails "
     "with error 11 (division by zero) after the bar was cleared; an array with a lower bound "
     "above 0 fails with error 9; more than 32768 elements fail with error 6 after the array was "
     "reversed; an invalid colour takes the previous colour's channels",
     {},
     {}},
};

// One argument text for MouseDown, MouseMove and MouseUp, so the three stay word for word alike. X
// and Y are passed on without conversion to a common origin or unit, which is why the text goes
// part by part: an X of 50 over Picture1 is halfway across the gradient surface, while 50 over
// Label1 is 50 twips from the label's left edge. Button and Shift are bit masks whose values add
// up, so Shift and Ctrl held together give 3. A change to which parts forward the mouse, or to a
// part's scale, has to be reflected here.
constexpr std::string_view kMouseUnits =
    "Button: the buttons down (1 left, 2 right, 4 middle); Shift: 1 Shift, 2 Ctrl, 4 Alt. X, Y: "
    "where the pointer is, exactly as the part under it reports it: over the gradient surface "
    "(Picture1) in its 0 to 100 scale from its top-left corner; over the caption label (Label1) "
    "and the progress picture (Image1) in twips from their own top-left corner; over the back "
    "picture (Image2) and the control's own surface in twips from the control's top-left corner "
    "(Image2 covers the whole control). The cover panel, Picture2 and Shape1 raise nothing. Every "
    "argument is by reference: what a handler writes goes back to the run-time.";

// Events use the same record type as the members, but the fields for starting value, accepted
// values and bag keys stay empty, since an event holds no value and is never saved; the last field
// describes the arguments instead. The empty braces must stay, because the fields are matched by
// position and dropping one would move the argument text into another field. Mouse events also
// come from the parts inside the control, whereas KeyDown is raised only for the control itself.
// The Shift mask in the key events has the same bits as in kMouseUnits, so Shift with Alt is 5.
constexpr host::MemberDoc kEvents[] = {
    {"Click",
     "A mouse button was pressed and released over the control's surface, the gradient surface, "
     "the caption or either picture.",
     {},
     {},
     {},
     "no arguments"},
    {"DblClick", "A second click followed quickly on the same place.", {}, {}, {}, "no arguments"},
    {"KeyDown",
     "A key went down while the control had the focus (not raised from its parts).",
     {},
     {},
     {},
     "KeyCode: the key's code; Shift: 1 Shift, 2 Ctrl, 4 Alt. By reference: a handler may change "
     "them."},
    {"KeyPress",
     "A character key was typed while the control had the focus.",
     {},
     {},
     {},
     "KeyAscii: the character's code; a handler that sets it to 0 cancels the key."},
    {"KeyUp",
     "A key was released while the control had the focus.",
     {},
     {},
     {},
     "KeyCode: the key's code; Shift: 1 Shift, 2 Ctrl, 4 Alt. By reference."},
    {"MouseDown", "A mouse button went down over the control.", {}, {}, {}, kMouseUnits},
    {"MouseMove",
     "The pointer moved over the control, with or without a button down.",
     {},
     {},
     {},
     kMouseUnits},
    {"MouseUp", "A mouse button was released over the control.", {}, {}, {}, kMouseUnits},
};

// One row for each of the 22 WriteProperty calls, in the order in which they run. The columns are
// key, stored type, source of the value, the writer's default, what a load does when the key is
// absent, and the declared type. The two defaults are separate columns because a value equal to
// the writer's default is left out and then comes back as the reader's: a ForeColor of 0x80000012
// is saved as nothing and loads as 0. Where a key is read twice into the same place, the second
// read decides. Orientation and CaptionVisible are Variant because the save passes on the held
// value with its type unchanged.
constexpr host::BagEntryDoc kBag[] = {
    {"BackColor", "Long", "BackColor (the cover panel)", "0x8000000F",
     "0x000000FF into the gradient surface's own background; then read again with 0x80000005 "
     "into BackColor. So a BackColor of 0x8000000F is left out and loads as 0x80000005",
     DeclType::Long},
    {"ForeColor", "Long", "ForeColor", "0x80000012",
     "0 into ForeColor. So a ForeColor of 0x80000012 is left out and loads as 0", DeclType::Long},
    {"Enabled", "Boolean", "Enabled", "True", "True into Enabled", DeclType::Boolean},
    {"Font", "Font", "Font", "the container's ambient font",
     "the ambient font, into Font (no layout pass)", DeclType::Font},
    {"FillColor", "Long", "the fill colour of the BeginColor holder (no property)", "0",
     "0, back into the same place", DeclType::Long},
    {"FillStyle", "Integer", "the fill style of the BeginColor holder (no property)", "1",
     "1, back into the same place; outside 0 to 7 the load fails with error 380",
     DeclType::Integer},
    {"Caption", "String", "Caption", "\"\"", "\"\" into Caption", DeclType::String},
    {"MouseIcon", "Picture", "MouseIcon", "Nothing", "Nothing, through the MouseIcon property",
     DeclType::Picture},
    {"MousePointer", "Integer", "MousePointer", "0", "0 into MousePointer", DeclType::Integer},
    {"Color", "Long", "BeginColor", "0x80000009",
     "0x80000009 into BeginColor, always overwritten by the \"BeginColor\" entry read later",
     DeclType::Long},
    {"Min", "Long", "Min", "0", "0 into Min (not checked)", DeclType::Long},
    {"Max", "Long", "Max", "100", "100 into Max (not checked)", DeclType::Long},
    {"Value", "Long", "Value", "50", "50 into Value (not checked against Max)", DeclType::Long},
    {"BeginColor", "Long", "BeginColor", "0x000000FF",
     "0x000000FF into BeginColor; then read again with 0x80000009. So a BeginColor of 0x000000FF "
     "(a new control's red) is left out and loads as 0x80000009",
     DeclType::Long},
    {"EndColor", "Long", "EndColor", "0x00FF0000",
     "0x00FF0000 into EndColor; then read again with 0x8000000F. So an EndColor of 0x00FF0000 is "
     "left out and loads as 0x8000000F",
     DeclType::Long},
    {"Orientation", "as held (Integer 1 for a new control, Long once set)", "Orientation",
     "Integer 1", "Integer 1; stored as read, unconverted", DeclType::Variant},
    {"Percent", "Long", "Percent", "0", "0 into Percent (until the next layout)", DeclType::Long},
    {"Shift", "Long", "Shift", "0", "0 into Shift", DeclType::Long},
    {"Picture", "Picture", "Picture", "Nothing", "Nothing, through the Picture property (twice)",
     DeclType::Picture},
    {"ShowPercent", "Boolean", "a flag no property exposes", "Integer 0",
     "Integer 0, converted to Boolean, back into the flag", DeclType::Boolean},
    {"CaptionVisible", "as held (Integer 1 for a new control, Boolean once set)", "CaptionVisible",
     "Integer 1",
     "Integer 1; stored as read, unconverted; the caption is shown or hidden by it (a value that "
     "reads as no Boolean leaves it as designed)",
     DeclType::Variant},
    {"BackPicture", "Picture", "BackPicture", "Nothing",
     "Nothing, through the BackPicture property", DeclType::Picture},
};

}  // namespace

// Joins the class description to the three tables above. They are matched by position, and
// kMembers and kEvents share an element type, so their order here is what tells properties and
// methods from events. A const object at namespace scope is local to its source file by default;
// the extern declaration in reference.hpp gives this one external linkage, so that include must
// stay or type_info.cpp could not link to it. The sliding described here is done by PositionCover,
// which sets Picture3's Left or Top to the whole percentage: a horizontal bar at 50 percent has
// its cover starting at 50.
const host::ClassDoc kOmbreDoc{
    "A gradient progress bar. A two-colour (or, through MultiGradient, many-colour) gradient is "
    "painted once into a panel; progress shows by sliding an opaque cover in BackColor over the "
    "part not yet reached. A caption and a picture travel on the cover; a back picture shows "
    "around the bar when Shift insets it. Mouse and key events are forwarded to the host.",
    kMembers, kEvents, kBag};

}  // namespace ombre
