#include <gtest/gtest.h>
#include <unistd.h>

#include "host/error.hpp"
#include "module_fixture.hpp"
#include "ombre/ombre.hpp"
#include "support/checks.hpp"

namespace ctl::testing {
namespace {

// The class of a module file, read without loading it: the stand-in carries Ombrebar's type
// library, and its constructor would leave a marker if any of its code ran.
class DescribeClassTest : public MarkerTest {};

TEST_F(DescribeClassTest, TheFilesClassIsTheOneItsInstancesGetAndNothingRuns) {
    const std::string path = copyModule(MARKER_MODULE_TYPELIB, dir / "m.so");
    const auto described = client::describeClass(path);
    ASSERT_NE(described, nullptr);
    EXPECT_FALSE(markerExists()) << "the module's constructor ran";
    EXPECT_EQ(described->progId, "OmbrebarLib.Ombre");
    // The same members and DISPIDs as the control's own table.
    host::BasicSite localSite;
    ombre::Ombre local{localSite};
    const host::ClassInfo& own = local.classInfo();
    ASSERT_EQ(described->members.size(), own.members.size());
    for (size_t i = 0; i < own.members.size(); ++i) {
        SCOPED_TRACE(own.members[i].name);
        EXPECT_EQ(described->members[i].name, own.members[i].name);
        EXPECT_EQ(described->members[i].dispid, own.members[i].dispid);
        EXPECT_EQ(described->members[i].access, own.members[i].access);
    }
    ASSERT_EQ(described->events.size(), own.events.size());
    for (size_t i = 0; i < own.events.size(); ++i)
        EXPECT_EQ(described->events[i].dispid, own.events[i].dispid);
    // An instance of the real module shares the very description.
    const std::string registry = dir / "registry";
    EnvVar reg("CTL_REGISTRY", registry);
    ASSERT_EQ(client::loadModule(loadableCopy(OMBREBAR_MODULE), "test")->registerServer(), S_OK);
    host::BasicSite site;
    auto bar = client::createInstance("OmbrebarLib.Ombre", site, registry);
    EXPECT_EQ(&bar->classInfo(), described.get());
    EXPECT_EQ(client::describeClass(path).get(), described.get());
}

TEST_F(DescribeClassTest, FilesWithoutAClassAreRefusedWith429) {
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        {"no such file", dir / "absent.so", "absent.so"},
        {"no type library", copyModule(MARKER_MODULE, dir / "plain.so"), "no type library"},
        {"not a module", (writeFile(dir / "text.so", "just text\n"), dir / "text.so"), "text.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            client::describeClass(c.path);
            ADD_FAILURE() << "described";
        } catch (const host::RuntimeError& e) {
            EXPECT_EQ(e.number(), 429);
            EXPECT_NE(e.description().find(c.reason), std::string::npos) << e.description();
        }
    }
    EXPECT_FALSE(markerExists());
}

}  // namespace
}  // namespace ctl::testing
