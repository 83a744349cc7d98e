// Every reader of files refuses a FIFO, a device or a folder at once, with an error naming the
// kind of file, instead of blocking in open() or reading without end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "form/form_file.hpp"
#include "form/linked/classes.hpp"
#include "form_fixture.hpp"
#include "host/picture.hpp"
#include "modules/client/elf_file.hpp"
#include "modules/client/loader.hpp"
#include "modules/common/registry_file.hpp"

namespace form {
namespace {

using ::testing::HasSubstr;

struct Reader {
    const char* what;
    std::function<void(const std::string&)> read;
};

const Reader kReaders[] = {
    {"form file", [](const std::string& p) { readFormFile(p, standardClasses()); }},
    {"picture", [](const std::string& p) { host::Picture::fromFile(p); }},
    {"registry", [](const std::string& p) { ctl::common::RegistryFile::read(p); }},
    {"module", [](const std::string& p) { ctl::client::loadModule(p, "test"); }},
    {"type library", [](const std::string& p) { ctl::client::readSectionOfFile(p, ".typelib"); }},
};

std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const host::RuntimeError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "accepted";
}

TEST(NonRegularFiles, AreRefusedAtOnceByEveryReader) {
    testing::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* kind;
    } files[] = {{fifo, "a FIFO"}, {"/dev/zero", "a character device"}, {dir.path(), "a folder"}};
    // A reader that blocks would hang here; the alarm ends the test program instead.
    ::alarm(30);
    for (const auto& f : files) {
        for (const Reader& r : kReaders) {
            SCOPED_TRACE(std::string(r.what) + " from " + f.kind);
            const std::string message = messageOf([&] { r.read(f.path); });
            EXPECT_THAT(message, HasSubstr(f.path));
            // The module loader looks at the folder a module lies in before the module itself.
            if (std::string_view(r.what) != "module" || f.path != dir.path()) {
                EXPECT_THAT(message, HasSubstr(f.kind));
            }
        }
    }
    ::alarm(0);
}

}  // namespace
}  // namespace form
