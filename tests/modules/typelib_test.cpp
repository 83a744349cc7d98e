/*
 * Checks the module's type library as it is read from the module file, as a dump, as text that is
 * serialised and parsed again, and through the regctl tool. Expected values are either literals or
 * come from the Ombre class linked into the test, so the module and the linked class have to
 * agree. The OmbrebarTest cases use the fixture's module path, registry and temporary directory,
 * while the TypeLibFormatTest cases work on strings in memory and need no module.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "host/codec/png_decode.hpp"
#include "host/picture.hpp"
#include "module_fixture.hpp"
#include "modules/client/elf_file.hpp"
#include "modules/common/reference.hpp"
#include "modules/common/typelib.hpp"
#include "ombre/ombre.hpp"

namespace ctl::testing {
namespace {

// Linux lists the files mapped into the process in /proc/self/maps, and a loaded shared object is
// among them. This is a plain substring search, so the path must be spelled as the kernel shows
// it.
bool mapped(const std::string& path) {
    return readFile("/proc/self/maps").find(path) != std::string::npos;
}

// Passes the command to the shell and collects its standard output until end of file. Standard
// error is not collected unless the command redirects it, and the exit status is dropped. A failed
// popen gives an empty string, just as a command that prints nothing does.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST_F(OmbrebarTest, TypeLibraryIsReadFromTheFileAndMatchesTheMemberTable) {
    const common::TypeLib lib = client::readTypeLib(modulePath);
    // Asked straight after the read and before anything else in this test touches the module, so a
    // mapping left behind by readTypeLib would show.
    EXPECT_FALSE(mapped(modulePath)) << "reading resources loads nothing";
    EXPECT_EQ(lib.name, "OmbrebarLib");
    EXPECT_EQ(lib.versionMajor, 8);
    EXPECT_EQ(lib.versionMinor, 0);
    EXPECT_EQ(lib.progId, "OmbrebarLib.Ombre");
    EXPECT_EQ(lib.classFlags, std::vector<std::string>{"control"});
    EXPECT_EQ(lib.defaultInterface, "_Ombre");
    EXPECT_EQ(lib.defaultSource, "__Ombre");
    const common::Interface* dispatch = lib.findInterface("_Ombre");
    const common::Interface* events = lib.findInterface("__Ombre");
    // Both pointers are dereferenced from here on, so a missing interface ends the test instead of
    // crashing it.
    ASSERT_TRUE(dispatch && events);
    EXPECT_EQ(dispatch->flags, (std::vector<std::string>{"hidden", "dual", "nonextensible"}));
    EXPECT_FALSE(dispatch->dispinterface);
    EXPECT_EQ(events->flags, std::vector<std::string>{"hidden"});
    EXPECT_TRUE(events->dispinterface);

    const host::ClassInfo& info = ombre::Ombre::typeInfo();
    // Members are compared by position, so the library must keep the order of the class's own
    // table; the same names in another order fail.
    ASSERT_EQ(dispatch->members.size(), info.members.size());
    for (size_t i = 0; i < info.members.size(); ++i) {
        const host::MemberInfo& m = info.members[i];
        const common::Member& t = dispatch->members[i];
        SCOPED_TRACE(std::string(m.name));
        EXPECT_EQ(t.name, m.name);
        EXPECT_EQ(t.dispid, m.dispid);
        EXPECT_EQ(t.help, m.help) << "UTF-8 intact";
        EXPECT_EQ(t.argName, m.argName);
        // A member with an enumeration is listed under the enumeration's name, the others under
        // the name of their declared type.
        EXPECT_EQ(t.type, m.enumName.empty() ? host::declTypeName(m.type) : m.enumName);
        // Compares two yes-or-no answers, so a property recorded as a method fails just as a
        // method recorded as a property does.
        EXPECT_EQ(t.kind == common::Member::Method, m.allows(host::InvokeKind::Method));
        EXPECT_EQ(t.params.size(), m.params.size());
    }
    ASSERT_EQ(events->members.size(), info.events.size());
    for (size_t i = 0; i < info.events.size(); ++i) {
        EXPECT_EQ(events->members[i].name, info.events[i].name);
        EXPECT_EQ(events->members[i].dispid, info.events[i].dispid);
        ASSERT_EQ(events->members[i].params.size(), info.events[i].params.size());
        // Event parameters are by reference because a handler may write an answer into them, as
        // one can with KeyAscii in KeyPress.
        for (const auto& p : events->members[i].params) EXPECT_TRUE(p.byRef);
    }
    ASSERT_EQ(lib.enums.size(), 2u);
    EXPECT_EQ(lib.enums[0].name, "GradientOrientation");
    EXPECT_EQ(lib.enums[0].values[1].name, "Горизонтальная");
    EXPECT_EQ(lib.enums[0].values[1].value, 1);
}

TEST_F(OmbrebarTest, DumpShowsRussianHelpAndTheFlags) {
    const std::string d = common::dumpTypeLib(client::readTypeLib(modulePath));
    // A fragment may stand anywhere in the dump, but one that spans a line end also ties a help or
    // param line to the member above it. An empty flag list prints as "-". Dispids print as eight
    // hexadecimal digits, so Font's -512 appears as 0xFFFFFE00.
    for (const char* expected : {
             "library OmbrebarLib ",
             " version 8.0\n",
             "progid OmbrebarLib.Ombre flags control\n",
             "  default source __Ombre\n",
             "interface _Ombre ",
             " flags hidden,dual,nonextensible\n",
             "dispinterface __Ombre ",
             "  property Value dispid 0x68030009 access get,let type Long flags -\n"
             "    help: Устанавливает/выдаёт значение прогресса.\n",
             "  property Percent dispid 0x68030004 access get,let type Long flags nonbrowsable\n",
             "  property Caption dispid 0x6803000D access get,let type String flags "
             "bindable,immediatebind\n",
             "  property MousePointer dispid 0x00000000 access get,let type MousePointerConstants "
             "flags defaultmember\n",
             "  property Font dispid 0xFFFFFE00 access get,set type Font",
             "  method MultiGradient dispid 0x60030035 type Void flags -\n"
             "    param ArrColor Long() byref\n"
             "    help: Заливает область прогресса мультиградиентной заливкой.",
             "  event KeyPress dispid 0x00000004 flags -\n    param KeyAscii Integer byref\n",
             "  Вертикальная = 0  help: Вертикальная\n",
         }) {
        EXPECT_NE(d.find(expected), std::string::npos) << "missing: " << expected << "\n" << d;
    }
}

TEST_F(OmbrebarTest, ToolboxBitmapIsASixteenByFifteenTwentyFourBitBmp) {
    const std::vector<uint8_t> bmp = client::readToolboxBitmap(modulePath);
    // 54 bytes are the 14-byte file header and the 40-byte info header of a BMP; the reads below
    // index into them.
    ASSERT_GE(bmp.size(), 54u);
    // Puts n bytes together with the lowest first, the byte order of BMP fields. The bytes 10 00
    // 00 00 (hexadecimal) give 16. n may be at most 4, the width of the result.
    auto le = [&](size_t at, size_t n) {
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(bmp[at + i]) << (8 * i);
        return v;
    };
    // With a 40-byte info header the width stands at offset 18, the height at 22 and the bits per
    // pixel at 28.
    EXPECT_EQ(le(18, 4), 16u);
    EXPECT_EQ(le(22, 4), 15u);
    EXPECT_EQ(le(28, 2), 24u);
    // BMP rows are padded to a multiple of four bytes. Sixteen pixels of three bytes make 48, so
    // no padding is added and the size is 54 + 720 = 774.
    EXPECT_EQ(bmp.size(), 54u + 16 * 15 * 3);
    auto picture = host::Picture::fromBytes(bmp);
    EXPECT_EQ(picture->width(), 16);
    EXPECT_EQ(picture->height(), 15);
    // A bar: the gradient's start is blue, the cover yellow, outside it the toolbox grey.
    EXPECT_EQ(picture->image().pixel(1, 7), 0xFF0000FFu);
    EXPECT_EQ(picture->image().pixel(13, 7), 0xFFFFFF00u);
    EXPECT_EQ(picture->image().pixel(7, 0), 0xFFC0C0C0u);
}

TEST_F(OmbrebarTest, OnlyTheFourEntryPointsAreExported) {
    // -D lists the dynamic symbols and --defined-only leaves out those the module imports from
    // elsewhere.
    const std::string out = run("nm -D --defined-only '" + modulePath + "'");
    std::vector<std::string> names;
    std::istringstream lines(out);
    // nm prints address, type and name, so the name follows the last space. In a line without a
    // space rfind gives npos, npos + 1 wraps to 0 and the whole line is taken.
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(line.rfind(' ') + 1));
    // Both lists are sorted before they are compared, so the order of the symbol table does not
    // matter.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                               "DllRegisterServer", "DllUnregisterServer"}))
        << out;
    // The loader's own reading of the dynamic symbol table agrees.
    const int fd = ::open(modulePath.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The ElfFile is a temporary that is gone at the end of this statement, before the descriptor
    // is closed; the names are kept in a vector of their own.
    auto mine = client::ElfFile(fd).exportedSymbols();
    ::close(fd);
    std::sort(mine.begin(), mine.end());
    EXPECT_EQ(mine, names);
}

TEST(TypeLibFormatTest, MalformedLibrariesNameTheirLine) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "no end record"},
        {"ctl-typelib\t3\nend\n", "line 1: not a type library of format 1 to 2"},
        {"ctl-typelib\t2\nattr\tdescription\tx\nend\n", "line 2: attr outside a member"},
        {"ctl-typelib\t2\npersist\tK\tLong\ts\t0\t0\tLong\nend\n",
         "line 2: persist before the coclass"},
        {"ctl-typelib\t1\nlibrary\tX\t{bad}\t1.0\t\nend\n", "line 2: bad identifier"},
        {"ctl-typelib\t1\nproperty\tA\t1\tget\tLong\t\t\t\nend\n", "line 2: property outside"},
        {"ctl-typelib\t1\nwhat\nend\n", "line 2: unknown record what"},
        {"ctl-typelib\t1\nend", "line 2: no line end"},
        {"ctl-typelib\t1\nenum\tE\t{00000000-0000-0000-0000-000000000000}\nvalue\tV\tx\th\nend\n",
         "line 3: bad number x"},
        {"ctl-typelib\t1\nlibrary\tX\\q\t{00000000-0000-0000-0000-000000000000}\t1.0\t\n",
         "bad escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            common::parseTypeLib(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The expected text may be just a part of the message, so a case can leave out the
            // line number, as the one with the bad escape does.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // Text with every escaped character survives a round trip.
    common::TypeLib lib;
    // Tabs separate fields and line feeds end records, so neither may appear raw inside a name.
    // The backslash starts an escape and therefore has to be escaped itself.
    lib.name = "a\tb\\c\nd";
    lib.help = "Справка\r";
    const common::TypeLib back = common::parseTypeLib(common::serialiseTypeLib(lib));
    EXPECT_EQ(back.name, lib.name);
    EXPECT_EQ(back.help, lib.help);
}

// Lists (flags, access) read back item for item: an empty item where it stands, and items
// holding characters that are escaped in every other field.
TEST(TypeLibFormatTest, ListsReadBackAsWritten) {
    // An empty item in front, one at the end and two empty items must stay distinct from each
    // other and from a shorter list. The last list holds a tab, a line feed and a backslash inside
    // its items.
    const std::vector<std::vector<std::string>> lists = {
        {"", "hidden"}, {"hidden", ""}, {"", ""}, {"a\tb", "c\nd", "e\\f"}};
    for (const auto& flags : lists) {
        common::TypeLib lib;
        common::Interface itf;
        itf.name = "I";
        itf.flags = flags;
        // The same list is put into the interface's flags, the member's access and flags, and the
        // class flags, so each of these four fields is tested with it.
        common::Member m;
        m.name = "P";
        m.access = flags;
        m.flags = flags;
        itf.members.push_back(m);
        lib.interfaces.push_back(itf);
        lib.classFlags = flags;
        const std::string text = common::serialiseTypeLib(lib);
        const common::TypeLib back = common::parseTypeLib(text);
        // The sizes are asserted before element 0 is used, and the text is printed to show what
        // was parsed.
        ASSERT_EQ(back.interfaces.size(), 1u) << text;
        EXPECT_EQ(back.interfaces[0].flags, flags);
        ASSERT_EQ(back.interfaces[0].members.size(), 1u);
        EXPECT_EQ(back.interfaces[0].members[0].access, flags);
        EXPECT_EQ(back.interfaces[0].members[0].flags, flags);
        EXPECT_EQ(back.classFlags, flags);
        // Writing the parsed library again must give the same text, which also catches a written
        // field that parsing lost but that is not compared above.
        EXPECT_EQ(common::serialiseTypeLib(back), text);
    }
}

TEST_F(OmbrebarTest, RegctlRegistersListsInspectsAndUnregisters) {
    // This line belongs to nobody's registration. It has to survive registering, unregistering and
    // a refused module byte for byte, as the comparisons with the whole file show.
    writeFile(registry, "# mine\n");
    // An assignment in front of a command sets the variable for that command alone, so the test's
    // own environment stays as it is. The quotes keep a path with spaces in one piece.
    const std::string env = "CTL_REGISTRY='" + registry + "' ";
    const std::string regctl = env + "'" + std::string(REGCTL) + "' ";
    EXPECT_NE(run(regctl + "register '" + modulePath + "'").find("registered"), std::string::npos);
    const std::string listed = run(regctl + "list");
    EXPECT_NE(listed.find("OmbrebarLib.Ombre\t{"), std::string::npos) << listed;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run(regctl + "--version").rfind("regctl (formbars) ", 0), 0u);
    EXPECT_NE(listed.find(modulePath + "\tversion 8.0\tmiscstatus 0x20191\tcontrol"),
              std::string::npos)
        << listed;
    const std::string png = dir / "toolbox.png";
    // inspect prints its description and writes the toolbox bitmap as a picture to the second
    // path, which is read back below to check its size.
    const std::string shown = run(regctl + "inspect '" + modulePath + "' '" + png + "'");
    EXPECT_NE(shown.find("help: Устанавливает/выдаёт цвет фона."), std::string::npos) << shown;
    EXPECT_NE(shown.find("toolbox bitmap 30000: 16 x 15, 24-bit"), std::string::npos) << shown;
    auto picture = host::Picture::fromFile(png);
    EXPECT_EQ(picture->width(), 16);
    EXPECT_EQ(picture->height(), 15);
    run(regctl + "unregister '" + modulePath + "'");
    EXPECT_EQ(readFile(registry), "# mine\n");
    // A refused module is reported, and the registry stays as it was.
    fs::create_symlink(modulePath, dir / "link.so");
    // run collects standard output alone, so 2>&1 is needed for a message that goes to standard
    // error.
    EXPECT_NE(run(regctl + "register '" + (dir / "link.so") + "' 2>&1").find("symbolic link"),
              std::string::npos);
    EXPECT_EQ(readFile(registry), "# mine\n");
}

TEST_F(OmbrebarTest, RegctlDescribesTheModulesClassFromItsTypeLibrary) {
    const std::string regctl = "'" + std::string(REGCTL) + "' describe '" + modulePath + "'";
    const host::ClassInfo& own = ombre::Ombre::typeInfo();
    // The tool gets just the module's path, while the expected text is made from the class linked
    // into the test. Equal output to the last byte means that the module carries what the
    // reference text needs.
    EXPECT_EQ(run(regctl), common::referenceText(own));
    EXPECT_EQ(run(regctl + " --json"), common::referenceJson(own));
}

// --system registers in the first system-wide registry, which every user's host reads after
// the user's own.
TEST_F(OmbrebarTest, SystemRegistrationIsFoundAfterTheUsersOwn) {
    const std::string home = dir / "home", system = dir / "etc";
    // XDG_CONFIG_HOME leads to the user's registry and the first directory of XDG_CONFIG_DIRS to
    // the system's, so both lie in the temporary directory. The second system directory does not
    // exist, and neither listing nor creating may stumble over it.
    EnvVar h("XDG_CONFIG_HOME", home);
    EnvVar d("XDG_CONFIG_DIRS", system + ":/nonexistent");
    ::unsetenv("CTL_REGISTRY");
    const std::string regctl = "'" + std::string(REGCTL) + "' ";
    const std::string systemRegistry = system + "/ctl/registry",
                      userRegistry = home + "/ctl/registry";
    EXPECT_NE(run(regctl + "--system register '" + modulePath + "'").find(systemRegistry),
              std::string::npos);
    ASSERT_TRUE(common::RegistryFile::read(systemRegistry).find("OmbrebarLib.Ombre"));
    // The expected mode is 0755. Others need the execute bit as well as the read bit, because
    // without it they cannot open a file inside the directory.
    EXPECT_EQ(fs::status(system + "/ctl").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                  fs::perms::others_read | fs::perms::others_exec)
        << "everyone reads the system's registry";
    EXPECT_FALSE(fs::exists(userRegistry));

    const std::string listed = run(regctl + "list");
    // list heads a registry with "# " and its path, even when that file does not exist yet, as the
    // user's does not here. Comparing positions shows the user's heading first, then the system's,
    // then the entry under it.
    const size_t user = listed.find("# " + userRegistry + "\n"),
                 sys = listed.find("# " + systemRegistry + "\n"),
                 entry = listed.find("OmbrebarLib.Ombre\t");
    ASSERT_NE(user, std::string::npos) << listed;
    ASSERT_NE(sys, std::string::npos) << listed;
    EXPECT_LT(user, sys) << listed;
    EXPECT_GT(entry, sys) << listed;

    EXPECT_NE(client::createInstance("OmbrebarLib.Ombre", site), nullptr);
    // The user's own line for the class stands in front of the system's.
    const common::Entry mine =
        *common::RegistryFile::read(systemRegistry).find("OmbrebarLib.Ombre");
    // The user's entry is a copy of the system's that points to a module which does not exist.
    // Creating from the system's entry worked just above, so a failure now shows that the user's
    // entry was chosen and that there is no falling back to the next registry.
    common::Entry moved = mine;
    moved.module = dir / "missing.so";
    common::RegistryFile own = common::RegistryFile::read(userRegistry);
    own.put(moved);
    own.write(userRegistry);
    try {
        client::createInstance("OmbrebarLib.Ombre", site);
        ADD_FAILURE() << "created from the system's registry";
    } catch (const host::RuntimeError& e) {
        EXPECT_NE(e.description().find("registry " + userRegistry + " line 1"), std::string::npos)
            << e.description();
    }
    try {
        client::createInstance("No.Such", site);
        ADD_FAILURE() << "created";
    } catch (const host::RuntimeError& e) {
        // The message for an unknown class lists the searched registries in search order,
        // including the one that does not exist.
        EXPECT_NE(e.description().find("is not in the registries " + userRegistry + ", " +
                                       systemRegistry + ", /nonexistent/ctl/registry"),
                  std::string::npos)
            << e.description();
    }

    run(regctl + "--system unregister '" + modulePath + "'");
    EXPECT_FALSE(common::RegistryFile::read(systemRegistry).find("OmbrebarLib.Ombre"));
    EXPECT_TRUE(common::RegistryFile::read(userRegistry).find("OmbrebarLib.Ombre"))
        << "the user's registry is not the system's";
}

}  // namespace
}  // namespace ctl::testing
