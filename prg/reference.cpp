// What a user needs to know of each member of Prg, in English (its type library has help
// strings for few of them). The reference pages, the type library and the form loader's
// diagnostics are made from this one table; a test holds it to the member table and to what
// UserControl_WriteProperties writes.

#include "prg/reference.hpp"

#include "host/dispatch.hpp"

namespace prg {

namespace {

using host::DeclType;

// Shared as the accepted-values text by the five colour rows of kMembers, so a change of wording
// here reaches BorderColor, BeginColor, EndColor, ForeColor and BackColor together. Red sits in
// the lowest byte, the way SplitColor takes a colour apart: 0x000000FF gives red 255, green 0,
// blue 0, while 0x00800000 gives blue 128. The system range counts in decimal: 0x80000012 is
// number 18 and accepted, and 0x8000001E, number 30, is the last one. The two literals join into
// one string, so the space after "fails" has to stay.
constexpr std::string_view kColour =
    "a plain colour 0x00BBGGRR or a system colour 0x800000nn (nn 0 to 30); any other value fails "
    "with error 380 (invalid property value)";

// One row for each property, in the order in which the class declares the getters. The strings are
// told apart by position alone: name, meaning, value in a new control, accepted values, and the
// bag entry that stores it, which for value is spelled "Value". The third string follows the
// constructor and UserControl_InitProperties, not the loader's defaults: BackColor starts as
// 0x00800000, yet an absent entry loads as 0x8000000F. When a setter's limits change, its fourth
// string must change too. RedrawGradient is public in C++ but no member of the interface, so it
// has no row.
constexpr host::MemberDoc kMembers[] = {
    {"value",
     "The progress value. The bar shows value / Max of its length (measured from 0, not from "
     "Min) and the caption the percentage, rounded down (\" 70%\"), replacing any Caption.",
     "50",
     "0 to Max: a greater value is ignored silently; a negative one is stored as 0; below Min it "
     "is stored but shows an empty bar with \"0%\" (StaticStyle) or hides the bar "
     "(DynamicStyle); outside -32768 to 32767 error 6",
     "Value",
     {}},
    {"Min",
     "The threshold below which value shows an empty (or hidden) bar; it acts from the next value "
     "assignment.",
     "0",
     "at most Max and at most value: a greater one is ignored silently; may be negative; outside "
     "-32768 to 32767 error 6",
     "Min",
     {}},
    {"Max",
     "The value of a full bar. Setting it rewrites the percentage and redraws the bar.",
     "100",
     "at least value: a smaller one is ignored silently; 0 or less is stored as 1; outside -32768 "
     "to 32767 error 6",
     "Max",
     {}},
    {"ProgressStyle",
     "How progress shows: StaticStyle moves a cover in BackColor over the fixed gradient, "
     "DynamicStyle shortens the gradient panel itself.",
     "0 (StaticStyle)",
     "SetProgresStyle; any other value in -32768 to 32767 acts as DynamicStyle; outside it error "
     "6 and nothing is stored",
     "ProgressStyle",
     {}},
    {"GradOrientation",
     "The direction the gradient's colour changes in, independent of the bar's own direction. A "
     "different value repaints the gradient.",
     "0 (GradHorizontal)",
     "SetGradOrientation; another value in -32768 to 32767 is stored and no band is painted; "
     "outside it error 6 and nothing is stored",
     "GradOrientation",
     {}},
    {"PrBarOrientation",
     "The direction the bar grows in.",
     "0 (PrBarHorizontal)",
     "SetPrBarOrientation; another value in -32768 to 32767 is stored and the bar keeps its "
     "geometry; outside it error 6 and nothing is stored",
     "PrBarOrientation",
     {}},
    {"Direction",
     "The edge the bar fills from: Standard from the left (horizontal) or the bottom (vertical), "
     "Invert from the right or the top.",
     "0 (Standard)",
     "SetDirection; any other value in -32768 to 32767 acts as Invert; outside it error 6 and "
     "nothing is stored",
     "Direction",
     {}},
    {"BorderStyle",
     "The frame around the bar, one of eight built from a sunken outer panel, a raised panel, a "
     "flat outline in BorderColor and the bar's own sunken edge. Every redraw of the bar applies "
     "it again.",
     "6 (BorderRaised3D), applied when the control is first laid out",
     "SetBorderStyle; another value in -32768 to 32767 is stored and changes no layer; outside it "
     "error 6 and nothing is stored",
     "BorderStyle",
     {}},
    {"BorderColor",
     "The colour of the flat outline (BorderStyle Simple) and of the raised panel; the sunken "
     "outer panel takes it when the DoubleSunken style is next applied.",
     "0x80000007",
     kColour,
     "BorderColor",
     {}},
    {"BeginColor",
     "The gradient's colour at its start (left, or top). Setting it repaints the gradient, and so "
     "does reading BeginColor or EndColor.",
     "0x00000080 (dark red)",
     kColour,
     "BeginColor",
     {}},
    {"EndColor",
     "The gradient's colour at its end (right, or bottom). Setting it repaints the gradient, and "
     "so does reading BeginColor or EndColor.",
     "0x000000FF (red)",
     kColour,
     "EndColor",
     {}},
    {"Caption",
     "The text in the middle of the bar. It shares its place with the percentage: the next "
     "accepted value or Max assignment replaces it.",
     "\"0%\"",
     "any text",
     "Caption",
     {}},
    {"ForeColor",
     "The colour of the caption text.",
     "0x80000012 (button text)",
     kColour,
     "ForeColor",
     {}},
    {"BackColor",
     "The bar's background: the cover of StaticStyle over the part not yet reached, and under "
     "DynamicStyle the sunken outer panel too.",
     "0x00800000",
     kColour,
     "BackColor",
     {}},
    {"Font",
     "The caption's font object itself (not a copy): changing one of its attributes changes the "
     "caption at once. The caption is centred again only at the next layout or style change.",
     "MS Sans Serif 8.25 pt bold, character set 204",
     "a font object; Nothing fails with error 380",
     "Font",
     {}},
};

// Rows follow the order of the writes in UserControl_WriteProperties, not that of the reads, which
// begin with Caption. The fourth string is the default handed to WriteProperty, and the fifth
// tells what loading does when the entry is absent; keep them apart, since ForeColor has different
// ones. "Integer" is spelled out before a default where the value itself is written as a Long, as
// for BorderStyle. The type stands twice, as text and as DeclType, and both must agree. For Value,
// a stored 120 with Max 100 stays in m_Value, although the setter ignores it.
constexpr host::BagEntryDoc kBag[] = {
    {"BeginColor", "Long", "BeginColor", "128", "128, through the BeginColor property",
     DeclType::Long},
    {"EndColor", "Long", "EndColor", "255", "255, through the EndColor property", DeclType::Long},
    {"Caption", "String", "Caption", "\"0%\"",
     "\"0%\" into Caption, replaced by the percentage when the stored value is accepted",
     DeclType::String},
    {"ForeColor", "Long", "ForeColor", "Integer 0",
     "0x80000012 into ForeColor. So a ForeColor of 0 (black) is left out and loads as 0x80000012",
     DeclType::Long},
    {"Max", "Integer", "Max", "100", "100 into Max (a stored 0 or less is not raised to 1)",
     DeclType::Integer},
    {"Min", "Integer", "Min", "0", "0 into Min", DeclType::Integer},
    {"Value", "Integer", "value", "50",
     "50, then through the value property (a value above Max is kept but not shown)",
     DeclType::Integer},
    {"BackColor", "Long", "BackColor", "0x8000000F",
     "0x8000000F into BackColor and the static cover (read twice)", DeclType::Long},
    {"BorderStyle", "Long", "BorderStyle", "Integer 6",
     "Integer 6, through the BorderStyle property", DeclType::Long},
    {"ProgressStyle", "Integer", "ProgressStyle", "0", "0, through the ProgressStyle property",
     DeclType::Integer},
    {"GradOrientation", "Long", "GradOrientation", "Integer 0",
     "Integer 0, through the GradOrientation property", DeclType::Long},
    {"PrBarOrientation", "Long", "PrBarOrientation", "Integer 0", "Integer 0 into PrBarOrientation",
     DeclType::Long},
    {"Direction", "Long", "Direction", "Integer 0", "Integer 0, through the Direction property",
     DeclType::Long},
    {"Font", "Font", "Font", "the container's ambient font", "the ambient font, into Font",
     DeclType::Font},
    {"BorderColor", "Long", "BorderColor", "0x80000007",
     "0x80000007 into BorderColor and the raised panel", DeclType::Long},
};

}  // namespace

// Ties both tables to the summary; they sit in the unnamed namespace, so code elsewhere reaches
// them only through this object. Initialisation goes by position, so the empty braces between
// kMembers and kBag must stay or the bag table would land in the wrong field. A const at namespace
// scope has internal linkage unless an extern declaration comes before it, which matters if the
// includes above are rearranged. A new persisted property needs a row in both tables, and the
// entry name in its kMembers row must match the first string of its kBag row.
const host::ClassDoc kPrgDoc{
    "A styled progress bar in one of eight 3D frames: a cover moving over a fixed two-colour "
    "gradient, or the bar itself shortening; horizontal or vertical, from either end; it writes "
    "its percentage as its caption. It raises no events.",
    kMembers,
    {},
    kBag};

}  // namespace prg
