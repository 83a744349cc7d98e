#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/site.hpp"
#include "ombre/ombre.hpp"
#include "support/checks.hpp"

namespace ombre::testing {

// An Ombre holding the values of a newly placed control (Min 0, Max 100, Value 50, horizontal),
// then sized by its container, which runs the first layout.
class OmbreTest : public ::testing::Test {
  protected:
    host::BasicSite site;
    Ombre bar{site};

    void place(double widthTwips, double heightTwips) {
        State& s = bar.mutableState();
        s.Min = 0;
        s.Max = 100;
        s.Value = 50;
        s.Orientation = host::Variant(int16_t{1});
        s.CaptionVisible = host::Variant(int16_t{1});
        bar.setExtent(widthTwips, heightTwips);
        site.changes.clear();
    }
    const host::Image& gradient() {
        const host::Image* img = bar.Picture1->persistentImage();
        EXPECT_NE(img, nullptr) << "nothing painted";
        static const host::Image none;
        return img ? *img : none;
    }
};

using test_support::errorNumberOf;
using test_support::hex;
using test_support::rgbPixel;

}  // namespace ombre::testing
