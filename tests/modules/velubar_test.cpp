/*
 * Drives a Prg from the module and a Prg linked into the test through the same changes and expects
 * the same notifications and frames, then compares the module's type library with the linked
 * class. The fixture's SetUp has already registered the module, created bar from it and given both
 * controls the same extent. The last test puts a second module into the same registry and takes
 * both out again.
 */
#include <gtest/gtest.h>

#include "host/dispatch.hpp"
#include "host/render/renderer.hpp"
#include "velubar_fixture.hpp"

namespace ctl::testing {
namespace {

using host::Variant;

TEST_F(VelubarTest, ValueModelThroughInvoke) {
    // Property names are matched without regard to case: "value" and "Value" reach the same
    // property.
    host::letProperty(*bar, "value", Variant(int32_t{70}));
    EXPECT_EQ(host::getProperty(*bar, "Caption").toString(), " 70%");
    // SetUp clears the changes of site but not those of localSite, so the local control's
    // notifications from setting up are dropped here before the two lists are compared.
    localSite.changes.clear();
    local.let_value(70);
    ASSERT_FALSE(site.changes.empty());
    EXPECT_EQ(site.changes.front(), "Value");
    EXPECT_EQ(site.changes, localSite.changes) << "the same notifications as the local control";
    site.changes.clear();
    host::letProperty(*bar, "Value", Variant(int32_t{101}));  // above Max: ignored silently
    EXPECT_EQ(host::getProperty(*bar, "value").toLong(), 70);
    EXPECT_TRUE(site.changes.empty());
    // The two ends of the range behave differently. 101 was ignored and left 70 in place, while -5
    // is taken as 0 and the caption follows.
    host::letProperty(*bar, "value", Variant(int32_t{-5}));
    EXPECT_EQ(host::getProperty(*bar, "value").toLong(), 0);
    EXPECT_EQ(host::getProperty(*bar, "Caption").toString(), " 0%");
}

TEST_F(VelubarTest, FramesMatchTheLocalControlAcrossStyles) {
    const struct {
        const char* name;
        int32_t value;
    } steps[] = {
        {"value", 40},          {"BorderStyle", 3},   {"ProgressStyle", 1}, {"PrBarOrientation", 1},
        {"Direction", 1},       {"BorderStyle", 6},   {"value", 90},        {"BeginColor", 0xFF00},
        {"GradOrientation", 1}, {"ProgressStyle", 0},
    };
    // The steps add up, since each one changes a single property and keeps the earlier ones. Value
    // 90, for example, is drawn with border style 6 and the orientation already changed. Comparing
    // after each step shows which change made the frames differ.
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.name << " " << s.value);
        host::letProperty(*bar, s.name, Variant(s.value));
        host::letProperty(local, s.name, Variant(s.value));
        expectSameFrame();
    }
}

TEST_F(VelubarTest, TypeLibraryIsVersionOneWithAnEmptyDefaultSource) {
    const common::TypeLib lib = client::readTypeLib(modulePath);
    EXPECT_EQ(lib.name, "VelubarLib");
    EXPECT_EQ(lib.versionMajor, 1);
    EXPECT_EQ(lib.versionMinor, 0);
    EXPECT_EQ(lib.progId, "VelubarLib.Prg");
    EXPECT_EQ(lib.classFlags, std::vector<std::string>{"control"});
    // The lookup uses the name the library itself gives as its default source, and must find the
    // interface although it has no members.
    const common::Interface* events = lib.findInterface(lib.defaultSource);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->name, "__Prg");
    EXPECT_TRUE(events->members.empty());
    EXPECT_EQ(events->flags, std::vector<std::string>{"hidden"});
    const host::ClassInfo& info = prg::Prg::typeInfo();
    const common::Interface* dispatch = lib.findInterface("_Prg");
    ASSERT_NE(dispatch, nullptr);
    ASSERT_EQ(dispatch->members.size(), info.members.size());
    for (size_t i = 0; i < info.members.size(); ++i) {
        EXPECT_EQ(dispatch->members[i].name, info.members[i].name);
        EXPECT_EQ(dispatch->members[i].dispid, info.members[i].dispid);
    }
    ASSERT_EQ(lib.enums.size(), info.enums.size());
    EXPECT_EQ(lib.enums[4].name, "SetBorderStyle");
    EXPECT_EQ(lib.enums[4].values.size(), 8u);
    EXPECT_EQ(bar->miscStatus(), 0x20191u);
    EXPECT_EQ(client::readToolboxBitmap(modulePath).size(), 54u + 16 * 15 * 3);
}

TEST_F(VelubarTest, BothModulesShareARegistryAndEachRemovesOnlyItsOwn) {
    // The EnvVar in SetUp was a local of that function, so the variable is set again for the calls
    // here.
    EnvVar env("CTL_REGISTRY", registry);
    auto velubar = client::loadModule(modulePath, "test");
    auto ombrebar = client::loadModule(loadableCopy(OMBREBAR_MODULE), "test");
    // SetUp registered Velubar. Taking it out first gives a file without either module, which the
    // end of the test must reach again.
    ASSERT_EQ(velubar->unregisterServer(), S_OK);
    const std::string before = readFile(registry);
    ASSERT_EQ(ombrebar->registerServer(), S_OK);
    ASSERT_EQ(velubar->registerServer(), S_OK);
    const auto both = common::RegistryFile::read(registry).entries();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].progId, "OmbrebarLib.Ombre");
    EXPECT_EQ(both[1].progId, "VelubarLib.Prg");
    EXPECT_EQ(both[0].versionMajor, 8);
    EXPECT_EQ(both[1].versionMajor, 1);
    ASSERT_EQ(ombrebar->unregisterServer(), S_OK);
    const auto left = common::RegistryFile::read(registry).entries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].progId, "VelubarLib.Prg");
    ASSERT_EQ(velubar->unregisterServer(), S_OK);
    EXPECT_EQ(readFile(registry), before);
}

}  // namespace
}  // namespace ctl::testing
