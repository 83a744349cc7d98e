#pragma once
// The system colours a toolkit's theme gives: its palette's roles made into the table the
// controls' system colours (&H800000nn) translate through, so a dark theme gives dark defaults.

#include "host/color.hpp"

namespace form {

// The roles UI toolkits share, as plain colours.
struct ThemeColors {
    host::COLORREF window, windowText;                  // a dialog's background and text
    host::COLORREF base, text;                          // an entry field's background and text
    host::COLORREF button, buttonText;                  // a button's face and text
    host::COLORREF highlight, highlightedText;          // selection
    host::COLORREF light, midlight, mid, dark, shadow;  // 3D edges, lightest to darkest
    host::COLORREF toolTipBase, toolTipText;
    host::COLORREF disabledText;
    bool operator==(const ThemeColors&) const = default;
};

host::SystemColorTable systemColorsFrom(const ThemeColors& theme);

}  // namespace form
