/*
 * Feeds the module loader and the ELF reader good and bad files and checks what comes back. The
 * fixture writes a registry naming a copied module, creates a class through it and returns the
 * error text, which a table of cases matches against a reason while the marker file tells whether
 * the module's constructor ran. A separate test loads the same module successfully, so that a
 * missing marker proves something. The rest covers registry text that cannot be used and ELF bytes
 * cut short or altered.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "host/error.hpp"
#include "module_fixture.hpp"
#include "modules/client/elf_file.hpp"

namespace ctl::testing {
namespace {

// Each refused entry: a registry line pointing at a stand-in module whose constructor would
// leave a marker file. Nothing may run, and the error names the line.
class LoaderTest : public MarkerTest {
  protected:
    std::string registry = dir / "registry";
    // Writes a registry whose third line names `module`, and creates the class through it.
    std::string refusal(const std::string& module) {
        writeFile(registry,
                  "# test registry\n\nTest.Marker\tclsid={00000000-0000-0000-0000-000000000001}"
                  "\tmodule=" +
                      module + "\tcontrol=1\n");
        host::BasicSite site;
        try {
            client::createInstance("Test.Marker", site, registry);
        } catch (const host::RuntimeError& e) {
            // EXPECT, since an ASSERT needs a void function and this one returns the message.
            EXPECT_EQ(e.number(), 429);
            return e.description();
        }
        // Holds neither a line number nor a reason, so a module let through fails the caller's
        // searches and shows up in their output.
        return "(accepted)";
    }
};

TEST_F(LoaderTest, RefusedEntriesRunNoCodeAndNameTheirLine) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> prepare;  // returns the path to register
        const char* reason;
    };
    const Case cases[] = {
        {"relative path",
         [](const TempDir& d) {
             copyModule(MARKER_MODULE, d / "m.so");
             return std::string("m.so");
         },
         "not an absolute path"},
        {"dot-dot in the path",
         [](const TempDir& d) {
             // The folder must exist for the path to resolve to the copied module; then the
             // dot-dot is the one thing wrong with it.
             fs::create_directory(d / "sub");
             copyModule(MARKER_MODULE, d / "m.so");
             return d / "sub/../m.so";
         },
         "not a plain absolute path"},
        {"symlink",
         [](const TempDir& d) {
             copyModule(MARKER_MODULE, d / "real.so");
             fs::create_symlink(d / "real.so", d / "link.so");
             return d / "link.so";
         },
         "symbolic link"},
        {"world-writable file",
         [](const TempDir& d) { return copyModule(MARKER_MODULE, d / "m.so", 0757); },
         "writable by group or others"},
        {"group-writable file",
         [](const TempDir& d) { return copyModule(MARKER_MODULE, d / "m.so", 0775); },
         "writable by group or others"},
        {"world-writable folder",
         [](const TempDir& d) {
             // The new folder's mode depends on the umask, so chmod sets 0777 outright; the module
             // inside keeps 0755.
             fs::create_directory(d / "open");
             ::chmod((d / "open").c_str(), 0777);
             return copyModule(MARKER_MODULE, d / "open/m.so");
         },
         "folder is writable by others"},
        {"missing export",
         [](const TempDir& d) { return copyModule(MARKER_MODULE_INCOMPLETE, d / "m.so"); },
         "does not export DllCanUnloadNow"},
        {"not a regular file",
         [](const TempDir& d) {
             fs::create_directory(d / "m.so");
             return d / "m.so";
         },
         "not a regular file"},
        {"not an ELF file",
         [](const TempDir& d) {
             // The mode is set to 0755 whatever the umask, so the permission checks have no
             // complaint and the content decides.
             writeFile(d / "m.so", "#!/bin/sh\n");
             ::chmod((d / "m.so").c_str(), 0755);
             return d / "m.so";
         },
         "not an ELF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so names such as m.so can repeat and changed modes do not
        // carry over.
        TempDir d;
        const std::string message = refusal(c.prepare(d));
        EXPECT_NE(message.find("registry " + registry + " line 3"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // The marker is not removed between cases: once one constructor has run, later cases fail
        // here too, and the first failure is the one to look at.
        EXPECT_FALSE(markerExists()) << "the module's constructor ran";
    }
}

TEST_F(LoaderTest, AcceptedModuleRunsItsConstructor) {
    // The marker works: the same module from a sound place is loaded and leaves it.
    const std::string path = loadableCopy(MARKER_MODULE);
    auto m = client::loadModule(path, "test");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(markerExists());
    EXPECT_EQ(m->canUnloadNow(), S_OK);
    // m is still held, so equal pointers mean the second call returned the module already loaded.
    EXPECT_EQ(client::loadModule(path, "test"), m) << "one module per file";
    // Its class object is refused by the module itself, and that reaches the caller.
    host::BasicSite site;
    try {
        client::createInstance(m, Guid{1, 0, 0, {}}, site);
        FAIL() << "created";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), 429);
    }
}

TEST_F(LoaderTest, UnknownClassAndMalformedLinesAreErrorsOfTheRegistry) {
    writeFile(registry, "Other.Class\tclsid={00000000-0000-0000-0000-000000000001}\tmodule=/x\n");
    host::BasicSite site;
    try {
        client::createInstance("Test.Marker", site, registry);
        FAIL();
    } catch (const host::RuntimeError& e) {
        EXPECT_NE(std::string(e.description()).find("not in the registry"), std::string::npos);
    }
    writeFile(registry, "# c\nTest.Marker\tclsid=nonsense\tmodule=/x\n");
    try {
        client::createInstance("Test.Marker", site, registry);
        FAIL();
    } catch (const host::RuntimeError& e) {
        EXPECT_NE(std::string(e.description()).find("line 2: bad class id"), std::string::npos)
            << e.description();
    }
}

TEST(ElfFileTest, DamagedFilesAreErrorsNotWildReads) {
    TempDir d;
    // A 64-bit ELF header is 64 bytes. A longer file makes the cut below a real one and keeps the
    // edits at offsets 4 and 0x28 to 0x2a in range.
    const std::string good = readFile(MARKER_MODULE);
    ASSERT_GT(good.size(), 64u);
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
    } cases[] = {
        {"empty", [] { return std::string(); }},
        {"header only", [&] { return good.substr(0, 64); }},
        {"section table past the end",
         [&] {
             // The offset is little-endian, so filling its three low bytes makes it at least
             // 0xFFFFFF, or 16777215, beyond the end of a smaller file.
             std::string b = good;
             b[0x28] = '\xff', b[0x29] = '\xff', b[0x2a] = '\xff';  // e_shoff
             return b;
         }},
        {"32-bit class",
         [&] {
             // Byte 4 is the ELF class, where 1 means 32-bit and 2 means 64-bit; the rest keeps
             // its 64-bit layout.
             std::string b = good;
             b[4] = 1;
             return b;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(d / "f", c.bytes());
        const int fd = ::open((d / "f").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_THROW(
            {
                client::ElfFile f(fd);
                f.exportedSymbols();
            },
            std::runtime_error);
        ::close(fd);
    }
}

}  // namespace
}  // namespace ctl::testing
