// The member table of Prg: the one list of its members, which drives dispatch and describes the
// class and the enumerations of its type library. The event interface declares no events.

#include "prg/prg.hpp"
#include "prg/reference.hpp"

namespace prg {

namespace {

using host::property;

// Each row binds its getter and setter as template arguments, so a changed signature shows up at
// compile time, while names and ids are plain data. The ids 0x68030000 to 0x6803000D are each used
// once and do not follow row order; a client may have bound to an id, so moving a row is harmless
// but renumbering it is not. Font takes the standard id instead. The last string of the five style
// rows names an enumeration, since their accessors pass a bare int32_t.
constexpr host::MemberInfo kMembers[] = {
    property<&Prg::get_value, &Prg::let_value>("value", 0x6803000A, {}, 0, "New_Value"),
    property<&Prg::get_Min, &Prg::let_Min>("Min", 0x68030009, {}, 0, "New_Min"),
    property<&Prg::get_Max, &Prg::let_Max>("Max", 0x68030007, {}, 0, "New_Max"),
    property<&Prg::get_ProgressStyle, &Prg::let_ProgressStyle>(
        "ProgressStyle", 0x68030004, {}, 0, "New_ProgressStyle", "SetProgresStyle"),
    property<&Prg::get_GradOrientation, &Prg::let_GradOrientation>(
        "GradOrientation", 0x68030003, {}, 0, "New_GradOrientation", "SetGradOrientation"),
    property<&Prg::get_PrBarOrientation, &Prg::let_PrBarOrientation>(
        "PrBarOrientation", 0x68030002, {}, 0, "New_PrBarOrientation", "SetPrBarOrientation"),
    property<&Prg::get_Direction, &Prg::let_Direction>("Direction", 0x68030001, {}, 0,
                                                       "New_Direction", "SetDirection"),
    property<&Prg::get_BorderStyle, &Prg::let_BorderStyle>("BorderStyle", 0x68030005, {}, 0,
                                                           "New_BorderStyle", "SetBorderStyle"),
    property<&Prg::get_BorderColor, &Prg::let_BorderColor>(
        "BorderColor", 0x68030000, "Returns/sets the color of an object's border.", 0,
        "New_BorderColor"),
    property<&Prg::get_BeginColor, &Prg::let_BeginColor>(
        "BeginColor", 0x6803000D,
        "Returns/sets the color used to fill in shapes, circles, and boxes.", 0, "New_BeginColor"),
    property<&Prg::get_EndColor, &Prg::let_EndColor>(
        "EndColor", 0x6803000C,
        "Returns/sets the color used to fill in shapes, circles, and boxes.", 0, "New_EndColor"),
    property<&Prg::get_Caption, &Prg::let_Caption>(
        "Caption", 0x6803000B,
        "Returns/sets the text displayed in an object's title bar or below an object's icon.", 0,
        "New_Caption"),
    property<&Prg::get_ForeColor, &Prg::let_ForeColor>(
        "ForeColor", 0x68030008,
        "Returns/sets the foreground color used to display text and graphics in an object.", 0,
        "New_ForeColor"),
    property<&Prg::get_BackColor, &Prg::let_BackColor>(
        "BackColor", 0x68030006,
        "Returns/sets the background color used to display text and graphics in an object.", 0,
        "New_BackColor"),
    property<&Prg::get_Font, &Prg::set_Font>("Font", host::DISPID_FONT, "Returns a Font object.", 0,
                                             "New_Font"),
};

// The single s in SetProgresStyle has to match the ProgressStyle row. Render tests only for
// StaticStyle, so another number that fits 16 bits, such as 5, draws as DynamicStyle.
constexpr host::EnumMember kSetProgresStyle[] = {
    {"StaticStyle", StaticStyle, "StaticStyle"},
    {"DynamicStyle", DynamicStyle, "DynamicStyle"},
};
constexpr host::EnumMember kSetGradOrientation[] = {
    {"GradHorizontal", GradHorizontal, "GradHorizontal"},
    {"Gradvertical", Gradvertical, "Gradvertical"},
};
// Both renderers test for each of these two explicitly: with a value such as 2 they move no part
// of the bar, and only centre the caption and apply the border again.
constexpr host::EnumMember kSetPrBarOrientation[] = {
    {"PrBarHorizontal", PrBarHorizontal, "PrBarHorizontal"},
    {"PrBarVertical", PrBarVertical, "PrBarVertical"},
};
// Standard fills from the left or from the bottom; the renderers treat any other value as Invert,
// from the right or from the top.
constexpr host::EnumMember kSetDirection[] = {
    {"Standard", Standard, "Standard"},
    {"Invert", Invert, "Invert"},
};
// The property bag stores the number, not the name, so renumbering a style would change the frame
// of forms already saved.
constexpr host::EnumMember kSetBorderStyle[] = {
    {"NonBorder", NonBorder, "NonBorder"},
    {"Simple", Simple, "Simple"},
    {"SingleSunken", SingleSunken, "SingleSunken"},
    {"DoubleSunken", DoubleSunken, "DoubleSunken"},
    {"BorderRaised", BorderRaised, "BorderRaised"},
    {"NoBorderRaised", NoBorderRaised, "NoBorderRaised"},
    {"BorderRaised3D", BorderRaised3D, "BorderRaised3D"},
    {"NoBorderRaised3D", NoBorderRaised3D, "NoBorderRaised3D"},
};
// Ties each value list to the name that the rows of kMembers quote; both spellings must agree.
constexpr host::EnumInfo kEnums[] = {
    {"SetProgresStyle", kSetProgresStyle},         {"SetGradOrientation", kSetGradOrientation},
    {"SetPrBarOrientation", kSetPrBarOrientation}, {"SetDirection", kSetDirection},
    {"SetBorderStyle", kSetBorderStyle},
};

}  // namespace

// Built at compile time, index included: every call through dispatch asks for it, and a guarded
// run-time initialisation would cost a check and saved registers on each.
const host::ClassInfo& Prg::typeInfo() {
    // Only the address of kPrgDoc is taken, which is a constant expression although its contents
    // are defined elsewhere. The empty braces are the event list.
    static constexpr host::ClassInfo info{"Prg", "VelubarLib.Prg", kMembers, {}, kEnums, &kPrgDoc};
    return info;
}

}  // namespace prg
