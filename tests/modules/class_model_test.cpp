// The class model the binding generators share, built from the type libraries the modules carry.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "modules/client/module_file.hpp"
#include "modules/tools/class_model.hpp"

namespace ctl::gen {
namespace {

// Matches the name exactly, case included, and returns nullptr when the model has no such
// property. The pointer leads into the vector of the model passed in, so it is good only while
// that model lives and its property list is unchanged.
const Property* property(const ClassModel& c, std::string_view name) {
    for (const auto& p : c.properties)
        if (p.name == name) return &p;
    return nullptr;
}

TEST(ClassModel, OmbreMembersAreWalkedWithTheirKindsAndEnglishEnumerators) {
    const ClassModel c = build(client::readTypeLib(OMBREBAR_MODULE));
    EXPECT_EQ(c.library, "OmbrebarLib");
    EXPECT_EQ(c.progId, "OmbrebarLib.Ombre");
    EXPECT_FALSE(c.description.empty());

    struct Case {
        const char* name;
        Type type;
        bool writable;
    };
    // The second part of a type is the enumeration's name. It stays empty for the plain kinds, and
    // since whole types are compared below, a Long that carried a name would fail too.
    const Case cases[] = {
        {"Value", {Kind::Long, {}}, true},
        {"ForeColor", {Kind::Color, {}}, true},
        {"Font", {Kind::Font, {}}, true},
        {"BackPicture", {Kind::Picture, {}}, true},
        {"Caption", {Kind::String, {}}, true},
        {"CaptionVisible", {Kind::Boolean, {}}, true},
        {"Orientation", {Kind::Enum, "GradientOrientation"}, true},
        {"MousePointer", {Kind::Enum, "MousePointer"}, true},
    };
    for (const Case& k : cases) {
        const Property* p = property(c, k.name);
        // An ASSERT rather than an EXPECT, because the checks below read through the pointer.
        ASSERT_NE(p, nullptr) << k.name;
        EXPECT_EQ(p->type, k.type) << k.name;
        EXPECT_TRUE(p->readable) << k.name;
        EXPECT_EQ(p->writable, k.writable) << k.name;
        EXPECT_FALSE(p->description.empty()) << k.name;
    }
    EXPECT_EQ(property(c, "MultiGradient"), nullptr) << "a method is not a property";

    const Enumeration* orientation = c.findEnum("GradientOrientation");
    ASSERT_NE(orientation, nullptr);
    // The count is asserted before the elements are indexed, so a shorter list ends the test here
    // instead of reading past its end.
    ASSERT_EQ(orientation->values.size(), 2u);
    EXPECT_EQ(orientation->values[0].english, "Vertical");
    EXPECT_EQ(orientation->values[1].english, "Horizontal");
    EXPECT_EQ(orientation->values[1].name, "Горизонтальная") << "the control's own word is kept";
    EXPECT_FALSE(orientation->runtime);

    // The run-time's pointers follow the library's enumerations, since a property uses them.
    ASSERT_EQ(c.enums.back().name, "MousePointer");
    EXPECT_TRUE(c.enums.back().runtime);
    EXPECT_EQ(c.enums.back().values.back().english, "Custom");
    EXPECT_EQ(c.enums.back().values.back().value, 99);

    ASSERT_EQ(c.methods.size(), 1u);
    EXPECT_EQ(c.methods[0].name, "MultiGradient");
    EXPECT_EQ(c.methods[0].result.kind, Kind::Void);
    ASSERT_EQ(c.methods[0].params.size(), 1u);
    EXPECT_EQ(c.methods[0].params[0].type.kind, Kind::LongArray);
    EXPECT_TRUE(c.methods[0].params[0].byRef);

    ASSERT_EQ(c.events.size(), 8u);
    // The index is the event's place in the model's list, not its DISPID.
    EXPECT_EQ(c.events[3].name, "KeyPress");
    ASSERT_EQ(c.events[3].params.size(), 1u);
    EXPECT_EQ(c.events[3].params[0].type.kind, Kind::Integer);
    EXPECT_TRUE(c.events[3].params[0].byRef);
}

TEST(ClassModel, PrgHasNoRunTimeEnumerationItDoesNotUse) {
    const ClassModel c = build(client::readTypeLib(VELUBAR_MODULE));
    EXPECT_EQ(c.progId, "VelubarLib.Prg");
    // Looking up an enumeration the model does not hold gives a null pointer, not an error.
    EXPECT_EQ(c.findEnum("MousePointer"), nullptr);
    ASSERT_NE(c.findEnum("SetBorderStyle"), nullptr);
    EXPECT_EQ(c.findEnum("SetBorderStyle")->values[3].english, "DoubleSunken");
    EXPECT_TRUE(c.events.empty());
}

// What no back-end could bind fails the generation, naming what it is.
TEST(ClassModel, WhatHasNoBindingIsRefusedByName) {
    // Each case damages one thing in an otherwise good library and gives the whole text of the
    // error expected for it.
    struct Case {
        const char* what;
        std::function<void(common::TypeLib&)> spoil;
        const char* message;
    };
    // The first two cases rely on the library's order: member 0 of interface 0 is ForeColor and
    // enumeration 1 is ProgressMode, as their messages show. The third names a source interface
    // that the library does not define.
    const Case cases[] = {
        {"unknown type", [](common::TypeLib& l) { l.interfaces[0].members[0].type = "Currency"; },
         "ForeColor: no binding for the type Currency"},
        {"Russian enumerator", [](common::TypeLib& l) { l.enums[1].values[0].name = "Быстро"; },
         "the enumerator ProgressMode.Быстро has no English identifier"},
        {"no interfaces", [](common::TypeLib& l) { l.defaultSource = "__Nothing"; },
         "the library OmbrebarLib lacks the class's interfaces"},
    };
    for (const Case& k : cases) {
        // The library is read anew for each case, so the damage of one case cannot cause the error
        // of the next.
        common::TypeLib lib = client::readTypeLib(OMBREBAR_MODULE);
        k.spoil(lib);
        try {
            build(lib);
            // Reached only when build returns normally. The failure is recorded without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << k.what << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), k.message) << k.what;
        }
    }
}

}  // namespace
}  // namespace ctl::gen
