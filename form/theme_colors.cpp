#include "form/theme_colors.hpp"

namespace form {

host::SystemColorTable systemColorsFrom(const ThemeColors& t) {
    return {
        t.button,           // 0 scroll bar
        t.dark,             // 1 desktop
        t.highlight,        // 2 active caption
        t.mid,              // 3 inactive caption
        t.window,           // 4 menu
        t.base,             // 5 window
        t.shadow,           // 6 window frame
        t.windowText,       // 7 menu text
        t.text,             // 8 window text
        t.highlightedText,  // 9 caption text
        t.button,           // 10 active border
        t.button,           // 11 inactive border
        t.mid,              // 12 application workspace
        t.highlight,        // 13 highlight
        t.highlightedText,  // 14 highlight text
        t.button,           // 15 button face
        t.dark,             // 16 button shadow
        t.disabledText,     // 17 grey text
        t.buttonText,       // 18 button text
        t.light,            // 19 inactive caption text
        t.light,            // 20 button highlight
        t.shadow,           // 21 3D dark shadow
        t.midlight,         // 22 3D light
        t.toolTipText,      // 23 tooltip text
        t.toolTipBase,      // 24 tooltip background
        t.mid,              // 25 (unassigned slot)
        t.highlight,        // 26 hot-tracked item
        t.highlight,        // 27 active caption gradient
        t.mid,              // 28 inactive caption gradient
        t.highlight,        // 29 menu highlight
        t.window,           // 30 menu bar
    };
}

}  // namespace form
