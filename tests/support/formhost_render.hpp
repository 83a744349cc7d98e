#pragma once
// What a toolkit's widget must draw: formhost's rendering of the same stored form. Each case is
// one bar with one property set; the form files and pictures go to a scratch folder of the
// test, removed when the test passed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/variant.hpp"

namespace testing_support {

struct RenderCase {
    const char* progId;
    const char* member;
    host::Variant value;
};

inline const std::vector<RenderCase>& renderCases() {
    static const std::vector<RenderCase> cases = {
        {"OmbrebarLib.Ombre", "Value", host::Variant(int32_t{70})},
        {"OmbrebarLib.Ombre", "Caption", host::Variant(std::string("Загрузка"))},
        {"VelubarLib.Prg", "value", host::Variant(int32_t{35})},
    };
    return cases;
}

class FormhostRender {
  public:
    explicit FormhostRender(const std::string& toolkit)
        : dir_(std::string(TEST_OUTPUT_DIR) + "/" + toolkit + "-render-" +
               std::to_string(::getpid())) {
        std::filesystem::create_directories(dir_);
    }
    ~FormhostRender() {
        if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir_);
    }
    std::string formFile(const RenderCase& c) const { return base(c) + ".form"; }
    std::string png(const RenderCase& c) const { return base(c) + ".png"; }
    // formhost's picture of the stored form of `c` at `dpi`; whether it made one.
    bool render(const RenderCase& c, int dpi) const {
        const std::string cmd = std::string(FORMHOST) + " --dpi " + std::to_string(dpi) +
                                " render " + formFile(c) + " --png " + png(c);
        const bool ok = std::system(cmd.c_str()) == 0;
        EXPECT_TRUE(ok) << cmd;
        return ok;
    }

  private:
    std::string base(const RenderCase& c) const { return dir_ + "/" + c.progId + "." + c.member; }
    std::string dir_;
};

}  // namespace testing_support
