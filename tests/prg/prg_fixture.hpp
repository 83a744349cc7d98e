#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/site.hpp"
#include "prg/prg.hpp"
#include "support/checks.hpp"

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

using test_support::errorNumberOf;
using test_support::hex;
using test_support::rgbPixel;

}  // namespace prg::testing
