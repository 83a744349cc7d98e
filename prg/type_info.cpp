// The member table of Prg: the one list of its members, which drives dispatch and describes the
// class and the enumerations of its type library. The event interface declares no events.

#include "prg/prg.hpp"

namespace prg {

namespace {

using host::property;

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
};

constexpr host::EnumMember kSetProgresStyle[] = {
    {"StaticStyle", StaticStyle, "StaticStyle"},
    {"DynamicStyle", DynamicStyle, "DynamicStyle"},
};
constexpr host::EnumMember kSetGradOrientation[] = {
    {"GradHorizontal", GradHorizontal, "GradHorizontal"},
    {"Gradvertical", Gradvertical, "Gradvertical"},
};
constexpr host::EnumMember kSetPrBarOrientation[] = {
    {"PrBarHorizontal", PrBarHorizontal, "PrBarHorizontal"},
    {"PrBarVertical", PrBarVertical, "PrBarVertical"},
};
constexpr host::EnumMember kSetDirection[] = {
    {"Standard", Standard, "Standard"},
    {"Invert", Invert, "Invert"},
};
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
constexpr host::EnumInfo kEnums[] = {
    {"SetProgresStyle", kSetProgresStyle},         {"SetGradOrientation", kSetGradOrientation},
    {"SetPrBarOrientation", kSetPrBarOrientation}, {"SetDirection", kSetDirection},
    {"SetBorderStyle", kSetBorderStyle},
};

}  // namespace

const host::ClassInfo& Prg::typeInfo() {
    static const host::ClassInfo info{"Prg", "VelubarLib.Prg", kMembers, {}, kEnums};
    return info;
}

}  // namespace prg
