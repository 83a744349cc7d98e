#pragma once
// Names (members, bag keys, identifiers, font families) match without regard to ASCII case;
// other bytes, UTF-8 included, must be equal.

#include <string_view>

namespace host {

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        const unsigned char lx = x | 0x20;  // folds 'A'..'Z' onto 'a'..'z'
        if (lx != (y | 0x20) || lx < 'a' || lx > 'z') return false;
    }
    return true;
}

}  // namespace host
