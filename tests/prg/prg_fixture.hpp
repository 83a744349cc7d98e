#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/site.hpp"
#include "prg/prg.hpp"

namespace prg::testing {

// A Prg as a container places a new one: Initialize, InitProperties, then the first sizing.
class PrgTest : public ::testing::Test {
  protected:
    host::BasicSite site;
    Prg bar{site};

    void place(double widthTwips = 4215, double heightTwips = 780) {
        bar.initialize();
        bar.initNew();
        bar.setExtent(widthTwips, heightTwips);
        site.changes.clear();
    }
    long notified(std::string_view name) const {
        return std::count(site.changes.begin(), site.changes.end(), name);
    }
};

inline uint32_t rgbPixel(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

inline std::string hex(uint32_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", p);
    return buf;
}

template <class F>
int errorNumberOf(F&& f) {
    try {
        f();
    } catch (const host::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace prg::testing
