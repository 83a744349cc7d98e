#pragma once
// Temporary folders, module copies and a registry of their own for the module tests: every
// fixture lives under a folder the test makes and removes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "host/image.hpp"
#include "host/site.hpp"
#include "modules/client/create_instance.hpp"
#include "modules/client/loader.hpp"
#include "modules/client/module_file.hpp"
#include "modules/common/registry_file.hpp"

namespace ctl::testing {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/ctl-test-XXXXXX";
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
        ::chmod(path_.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Two frames pixel for pixel; a module's instance must draw exactly what a local one draws.
inline void expectSameImage(const host::Image& mine, const host::Image& theirs) {
    ASSERT_EQ(mine.width(), theirs.width());
    ASSERT_EQ(mine.height(), theirs.height());
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x)
            ASSERT_EQ(mine.pixel(x, y), theirs.pixel(x, y)) << x << "," << y;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of a built module with the given mode, so each test controls the file it loads.
inline std::string copyModule(const std::string& from, const std::string& to, mode_t mode = 0755) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    ::chmod(to.c_str(), mode);
    return to;
}

// A copy of a module for loading: it lives as long as the process. The dynamic linker knows a
// loaded file by device and inode, so a loaded file that was deleted could have its inode
// handed to the next copy and be taken for it.
inline std::string loadableCopy(const std::string& from, mode_t mode = 0755) {
    static TempDir store;
    static int count = 0;
    return copyModule(
        from, store / (std::to_string(++count) + "-" + fs::path(from).filename().string()), mode);
}

// Sets an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Ombrebar copied into a folder of its own and registered in a registry of its own.
// A folder with a marker file path that the stand-in module's constructor would create: a test
// that finds no marker proves no code of the module ran.
class MarkerTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string marker = dir / "marker";
    EnvVar env{"CTL_TEST_MARKER", marker};

    bool markerExists() const { return ::access(marker.c_str(), F_OK) == 0; }
};

class OmbrebarTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string registry = dir / "registry";
    EnvVar env{"CTL_REGISTRY", registry};
    std::string modulePath = loadableCopy(OMBREBAR_MODULE);
    host::BasicSite site;

    std::shared_ptr<const client::Module> load() { return client::loadModule(modulePath, "test"); }
    void registerModule() { ASSERT_EQ(load()->registerServer(), S_OK); }
    std::unique_ptr<client::RemoteControl> create() {
        registerModule();
        return client::createInstance("OmbrebarLib.Ombre", site, registry);
    }
};

}  // namespace ctl::testing
