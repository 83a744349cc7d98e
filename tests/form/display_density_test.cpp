// The density a window takes from the desktop's own settings, where no display is needed to
// read them.

#include "form/display_density.hpp"

#include <gtest/gtest.h>

namespace form {
namespace {

TEST(DisplayDensity, XftDpiIsReadFromTheResourceDatabase) {
    struct Case {
        const char* resources;
        std::optional<int> dpi;
    };
    const Case cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
        {"Xft.dpi: 120", 120},                   // no newline at the end
        {"Xft.dpi:\t143.9\n", 144},              // rounded
        {"Xft.dpi:\t96\r\n", 96},                // a carriage return left by an editor
        {"Xft.dpi:\t96\nXft.dpi:\t144\n", 144},  // the later one is in force
        {"Xft.hinting:\t1\n", std::nullopt},
        {"", std::nullopt},
        {"Xft.dpi:\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},  // a desktop's "unset"
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t1e9\n", std::nullopt},
        {"Xft.dpix:\t192\nXXft.dpi:\t192\n", std::nullopt},  // other names
    };
    for (const Case& c : cases) EXPECT_EQ(xftDpiOf(c.resources), c.dpi) << c.resources;
}

TEST(DisplayDensity, ScaleFactorsAreTimes96) {
    struct Case {
        const char* factor;
        std::optional<int> dpi;
    };
    const Case cases[] = {
        {"1", 96},           {"2", 192},           {"1.5", 144},          {"1.25", 120},
        {" 2 ", 192},        {"", std::nullopt},   {"x2", std::nullopt},  {"2x", std::nullopt},
        {"0", std::nullopt}, {"-1", std::nullopt}, {"nan", std::nullopt}, {"100", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleDpiOf(c.factor), c.dpi) << c.factor;
}

}  // namespace
}  // namespace form
