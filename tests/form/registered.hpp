#pragma once
// The control modules of this build, registered once per test process in a registry of its own
// ($CTL_REGISTRY is set to it, so programs the tests start find the same classes).

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "form/class_source.hpp"
#include "modules/client/loader.hpp"

namespace form::testing {

class ModuleRegistry {
  public:
    ModuleRegistry() {
        folder_ = std::string(TEST_OUTPUT_DIR) + "/registry-" + std::to_string(::getpid());
        std::filesystem::create_directories(folder_);
        file_ = folder_ + "/registry";
        ::setenv("CTL_REGISTRY", file_.c_str(), 1);
        for (const char* module : {OMBREBAR_MODULE, VELUBAR_MODULE}) {
            auto m = ctl::client::loadModule(module, "test");
            if (m->registerServer() != ctl::S_OK)
                throw std::runtime_error(std::string("cannot register ") + module);
        }
        classes_ = std::make_unique<RegisteredClasses>(file_);
    }
    ~ModuleRegistry() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const RegisteredClasses& classes() const { return *classes_; }
    const std::string& file() const { return file_; }

  private:
    std::string folder_, file_;
    std::unique_ptr<RegisteredClasses> classes_;
};

inline const ModuleRegistry& moduleRegistry() {
    static const ModuleRegistry registry;
    return registry;
}

inline const RegisteredClasses& registeredClasses() {
    return moduleRegistry().classes();
}

}  // namespace form::testing
