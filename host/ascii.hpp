#pragma once
// Names (members, bag keys, identifiers, font families) match without regard to ASCII case;
// other bytes, UTF-8 included, must be equal.

#include <string>
#include <string_view>

namespace host {

inline constexpr char asciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The text with 'A'..'Z' folded onto 'a'..'z': a key for names that match without case.
inline std::string asciiLowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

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

inline bool endsWithIgnoringAsciiCase(std::string_view s, std::string_view suffix) noexcept {
    return s.size() >= suffix.size() &&
           equalsIgnoringAsciiCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace host
