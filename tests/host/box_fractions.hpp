#pragma once
// Boxes given as fractions of a scale's extents, shared by the tests that compare box mappings.

#include <vector>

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

}  // namespace host::testing
