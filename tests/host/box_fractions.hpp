#pragma once
// Boxes given as fractions of a scale's extents, and the picture boxes they are drawn in, shared
// by the tests that compare box mappings.

#include <cstdint>
#include <string>
#include <vector>

#include "host/controls/picture_box.hpp"

namespace host::testing {

struct Frac {
    double x1, y1, x2, y2;
};

// Strips across the whole extent, 2 units of 2n apart, as the gradient painters fill them.
inline std::vector<Frac> bands(bool vertical, int n) {
    std::vector<Frac> out;
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * k / (2.0 * n), b = (2.0 * k + 2) / (2.0 * n);
        out.push_back(vertical ? Frac{0, a, 1, b} : Frac{a, 0, b, 1});
    }
    return out;
}

// A picture box to map boxes in: its size in pixels at `tpp` twips per pixel (which the test
// sets on the screen), its border, and its scale.
struct PictureCase {
    const char* what;
    double wPx, hPx;
    int16_t border;
    float tpp;
    double scaleW, scaleH;  // 0: twips
};

// The case's picture box, added to `owner` under `name`.
template <class Owner>
PictureBox& addPicture(Owner& owner, const std::string& name, const PictureCase& c) {
    PictureBox& b = owner.template add<PictureBox>(name);
    b.setBorderStyle(c.border);
    b.Move(0, 0, c.wPx * c.tpp, c.hPx * c.tpp);
    if (c.scaleW) b.setScaleWidth(c.scaleW);
    if (c.scaleH) b.setScaleHeight(c.scaleH);
    return b;
}

}  // namespace host::testing
