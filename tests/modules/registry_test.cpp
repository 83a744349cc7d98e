/*
 * Follows registry entries from a module that adds and removes its own, through the environment
 * variables that choose the file, to the class that reads and writes it. The module fixture points
 * CTL_REGISTRY at a file in its own folder, so registering changes that file and the tests compare
 * its bytes or parse it again. The path tests set variables through EnvVar, which restores the old
 * values at the end of each case. The last tests use the file class directly, for its size cap and
 * a write and read back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "module_fixture.hpp"
#include "modules/common/typelib.hpp"

namespace ctl::testing {
namespace {

TEST_F(OmbrebarTest, RegisterThenUnregisterLeavesTheRegistryByteIdentical) {
    const std::string other =
        "Other.Class\tclsid={11111111-2222-3333-4444-555555555555}\tmodule=/opt/x.so\tcontrol=0";
    // Without a final line break, registering has to start a new line for its entry, and
    // unregistering has to take that break away again to restore the same bytes. The malformed
    // line must survive both steps untouched.
    const struct {
        const char* name;
        std::string before;
    } cases[] = {
        {"empty file", ""},
        {"comments and another class", "# classes\n\n" + other + "\n# end\n"},
        {"no final line break", other},
        {"a malformed line of someone else", "garbage line\n" + other + "\n"},
    };
    auto m = load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(registry, c.before);
        ASSERT_EQ(m->registerServer(), S_OK);
        const std::string registered = readFile(registry);
        // Without this check, a registration that wrote nothing would pass the whole case.
        EXPECT_NE(registered, c.before);
        // The old text must appear in one piece, so its lines stay together and in order. An empty
        // text is found at once and proves nothing here.
        EXPECT_NE(registered.find(c.before), std::string::npos) << "others' lines kept";
        ASSERT_EQ(m->registerServer(), S_OK);
        EXPECT_EQ(readFile(registry), registered) << "registering again changes nothing";
        ASSERT_EQ(m->unregisterServer(), S_OK);
        EXPECT_EQ(readFile(registry), c.before);
    }
    // Nothing but the registry is left in its folder: the temporary files were renamed away.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        files += e.path().filename().string().starts_with(".registry");
    EXPECT_EQ(files, 0u);
}

TEST_F(OmbrebarTest, RegistrationRecordsTheClass) {
    registerModule();
    const auto file = common::RegistryFile::read(registry);
    const auto e = file.find("ombrebarlib.ombre");  // identifiers match without regard to case
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->progId, "OmbrebarLib.Ombre");
    EXPECT_EQ(e->module, modulePath) << "the real file, not the descriptor it was loaded through";
    EXPECT_TRUE(e->control);
    EXPECT_EQ(e->miscStatus, 0x20191u);
    EXPECT_EQ(e->toolboxBitmap, 30000);
    EXPECT_EQ(e->versionMajor, 8);
    EXPECT_EQ(e->versionMinor, 0);
    const common::TypeLib lib = client::readTypeLib(modulePath);
    EXPECT_EQ(e->clsid, lib.clsid);
    EXPECT_EQ(e->typeLib, lib.libId);
    // The fixture's folder starts without a registry, so the entry is the first line of a new
    // file.
    EXPECT_EQ(e->line, 1u);
}

TEST(RegistryPathTest, ComesFromTheEnvironmentWithADefaultUnderTheConfigFolder) {
    const struct {
        const char* registry;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/r/reg", "/x", "/h", "/r/reg"},
        {nullptr, "/x", "/h", "/x/ctl/registry"},
        {"", "/x", "/h", "/x/ctl/registry"},
        {nullptr, nullptr, "/h", "/h/.config/ctl/registry"},
        {nullptr, "relative", "/h", "/h/.config/ctl/registry"},  // not an absolute folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Built even for a null value, so that the old setting is saved; the unsetenv below then
        // gives the case a truly unset variable, and the destructor restores the old one.
        EnvVar r("CTL_REGISTRY", c.registry ? c.registry : "");
        EnvVar x("XDG_CONFIG_HOME", c.xdg ? c.xdg : "");
        EnvVar h("HOME", c.home);
        if (!c.registry) ::unsetenv("CTL_REGISTRY");
        if (!c.xdg) ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(common::registryPath(), c.expected);
    }
}

TEST(RegistryPathTest, HostsReadTheUsersRegistryThenTheSystems) {
    using Paths = std::vector<std::string>;
    // The list is split at colons and keeps absolute folders: "relative::/b:" yields "relative",
    // an empty item, "/b" and another empty item, of which "/b" remains. The comparison covers
    // order too, with the user's file ahead of the system's.
    const struct {
        const char* registry;
        const char* dirs;  // $XDG_CONFIG_DIRS
        Paths expected;
    } cases[] = {
        {"/r/reg", "/a:/b", {"/r/reg"}},
        {nullptr, "/a:/b", {"/x/ctl/registry", "/a/ctl/registry", "/b/ctl/registry"}},
        {nullptr, nullptr, {"/x/ctl/registry", "/etc/xdg/ctl/registry"}},
        {nullptr, "", {"/x/ctl/registry", "/etc/xdg/ctl/registry"}},
        {nullptr, "relative::/b:", {"/x/ctl/registry", "/b/ctl/registry"}},
        {nullptr, "/x:/b", {"/x/ctl/registry", "/b/ctl/registry"}},  // one file is read once
    };
    EnvVar x("XDG_CONFIG_HOME", "/x");
    EnvVar h("HOME", "/h");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.back());
        EnvVar r("CTL_REGISTRY", c.registry ? c.registry : "");
        EnvVar d("XDG_CONFIG_DIRS", c.dirs ? c.dirs : "");
        if (!c.registry) ::unsetenv("CTL_REGISTRY");
        if (!c.dirs) ::unsetenv("XDG_CONFIG_DIRS");
        EXPECT_EQ(common::registrySearchPath(), c.expected);
    }
}

// A registry is a few lines a class; one beyond the cap is refused rather than read into memory.
TEST(RegistryFileTest, AFileBeyondTheSizeCapIsRefused) {
    TempDir d;
    const std::string path = d / "registry";
    // The cap itself is still accepted; one byte more is refused.
    for (size_t size : {common::kMaxRegistryBytes, common::kMaxRegistryBytes + 1}) {
        SCOPED_TRACE(size);
        {
            // The inner scope closes the stream, so all bytes are in the file before it is read.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            // One long comment line, which parses without error, so the size alone separates the
            // two cases.
            out << std::string(size, '#');
        }
        if (size <= common::kMaxRegistryBytes) {
            EXPECT_NO_THROW(common::RegistryFile::read(path));
        } else {
            try {
                common::RegistryFile::read(path);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(path + ": larger than"), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(RegistryFileTest, WriteMakesTheFolderAndEntriesReadBack) {
    TempDir d;
    const std::string path = d / "a/b/registry";
    common::Entry e;
    e.progId = "X.Y";
    e.clsid = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    e.module = "/m/x.so";
    e.control = true;
    e.miscStatus = 0x20191;
    e.toolboxBitmap = 30000;
    e.versionMajor = 1;
    // The file does not exist yet, and reading it must give an empty registry to add to.
    auto file = common::RegistryFile::read(path);
    file.put(e);
    file.write(path);
    const auto back = common::RegistryFile::read(path).find("X.Y");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(common::formatEntry(*back), common::formatEntry(e));
    // Tabs separate the fields of an entry, so a path containing one could not be read back and
    // must be refused when formatted.
    e.module = "/m/with\ttab.so";
    EXPECT_THROW(common::formatEntry(e), std::runtime_error);
}

}  // namespace
}  // namespace ctl::testing
