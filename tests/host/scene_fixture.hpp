/*
 * Supports tests that run a control and inspect the image it paints. The control counts its resize
 * events and can pass each on to a callback, while the probe check compares pixels as hex text so
 * that a failure shows readable colours. Pixel constants are laid out 0xAARRGGBB and OLE_COLOR
 * constants 0xBBGGRR, so the two sets must not be mixed.
 */
#pragma once
// A bare user control for run-time tests: constituents are added by each test.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/image.hpp"
#include "host/user_control.hpp"

namespace host::testing {

class BareControl : public UserControl {
  public:
    explicit BareControl(Site& site) : UserControl(site, "Bare") {}
    const ClassInfo& classInfo() const override {
        static const ClassInfo info{"Bare", "Tests.Bare", {}, {}, {}};
        return info;
    }
    int resizes = 0;
    std::function<void()> onResize;

  protected:
    void UserControl_Resize() override {
        // Counted before the callback runs, so a handler that reads the counter sees the current
        // event included.
        ++resizes;
        if (onResize) onResize();
    }
};

inline std::string argbText(uint32_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", p);
    return buf;
}

// A named pixel probe: where, what is expected there, and why.
struct Probe {
    int32_t x, y;
    uint32_t expected;
    const char* why;
};

inline void expectProbes(const Image& img, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        // Guards the pixel read below; a failure leaves this function only, and the calling test
        // carries on.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < img.width() && p.y < img.height())
            << p.why << ": probe (" << p.x << "," << p.y << ") outside " << img.width() << "x"
            << img.height();
        EXPECT_EQ(argbText(img.pixel(p.x, p.y)), argbText(p.expected))
            << p.why << " at (" << p.x << "," << p.y << ")";
    }
}

inline constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                          kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
inline constexpr OLE_COLOR kOleRed = 0x0000FF, kOleGreen = 0x00FF00, kOleBlue = 0xFF0000,
                           kOleWhite = 0xFFFFFF, kOleBlack = 0;

}  // namespace host::testing
