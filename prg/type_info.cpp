// The member table of Prg: the one list of its members, which drives dispatch and describes the
// class and the enumerations of its type library. The event interface declares no events.

#include "prg/prg.hpp"

namespace prg {

namespace {

using host::property;

constexpr host::MemberInfo kMembers[] = {
    property<&Prg::get_BorderStyle, &Prg::let_BorderStyle>("BorderStyle", 0x68030005, {}, 0,
                                                           "New_BorderStyle", "SetBorderStyle"),
    property<&Prg::get_BorderColor, &Prg::let_BorderColor>(
        "BorderColor", 0x68030000, "Returns/sets the color of an object's border.", 0,
        "New_BorderColor"),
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
    {"SetBorderStyle", kSetBorderStyle},
};

}  // namespace

const host::ClassInfo& Prg::typeInfo() {
    static const host::ClassInfo info{"Prg", "VelubarLib.Prg", kMembers, {}, kEnums};
    return info;
}

}  // namespace prg
