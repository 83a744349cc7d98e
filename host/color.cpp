/*
 * Translates system colours through a replaceable table and supplies two built-in schemes for it.
 * kSchemes lists both colours of a system colour side by side, and tableOf splits them into one
 * table per scheme at compile time. Plain colours are handled inline in the header; other values
 * reach detail::translateNonPlainColor, which reads gTable. setSystemColors therefore affects
 * later translations, while colours translated earlier keep their values.
 */
#include "host/color.hpp"

#include <cstddef>

namespace host {

namespace {

// Each system colour: its name in palette files, its colour in the classic light scheme and in
// the dark one (dark grey faces and windows, light text, a blue highlight, 3D edges that still
// read as raised and sunken).
struct Scheme {
    const char* name;
    COLORREF classic, dark;
};
// The position in this list is the system colour's index, so the order must not change. For
// example 0x8000000F has index 15, button_face, whose classic colour RGB(212, 208, 200) is stored
// as 0x00C8D0D4.
constexpr Scheme kSchemes[SystemColorCount] = {
    {"scroll_bar", RGB(212, 208, 200), RGB(62, 62, 66)},
    {"desktop", RGB(58, 110, 165), RGB(24, 24, 28)},
    {"active_caption", RGB(10, 36, 106), RGB(45, 78, 122)},
    {"inactive_caption", RGB(128, 128, 128), RGB(58, 58, 62)},
    {"menu", RGB(212, 208, 200), RGB(43, 43, 46)},
    {"window", RGB(255, 255, 255), RGB(30, 30, 32)},
    {"window_frame", RGB(0, 0, 0), RGB(10, 10, 10)},
    {"menu_text", RGB(0, 0, 0), RGB(220, 220, 220)},
    {"window_text", RGB(0, 0, 0), RGB(228, 228, 228)},
    {"caption_text", RGB(255, 255, 255), RGB(240, 240, 240)},
    {"active_border", RGB(212, 208, 200), RGB(58, 58, 62)},
    {"inactive_border", RGB(212, 208, 200), RGB(45, 45, 48)},
    {"app_workspace", RGB(128, 128, 128), RGB(37, 37, 40)},
    {"highlight", RGB(10, 36, 106), RGB(38, 96, 160)},
    {"highlight_text", RGB(255, 255, 255), RGB(255, 255, 255)},
    {"button_face", RGB(212, 208, 200), RGB(51, 51, 55)},
    {"button_shadow", RGB(128, 128, 128), RGB(28, 28, 30)},
    {"gray_text", RGB(128, 128, 128), RGB(128, 128, 132)},
    {"button_text", RGB(0, 0, 0), RGB(228, 228, 228)},
    {"inactive_caption_text", RGB(212, 208, 200), RGB(160, 160, 164)},
    {"button_highlight", RGB(255, 255, 255), RGB(104, 104, 110)},
    {"dark_shadow_3d", RGB(64, 64, 64), RGB(12, 12, 12)},
    {"light_3d", RGB(212, 208, 200), RGB(74, 74, 79)},
    {"tooltip_text", RGB(0, 0, 0), RGB(228, 228, 228)},
    {"tooltip_background", RGB(255, 255, 225), RGB(58, 58, 62)},
    // 25 is unassigned, kept so every index translates.
    {"unassigned_25", RGB(181, 181, 181), RGB(74, 74, 79)},
    {"hot_tracking", RGB(0, 0, 128), RGB(110, 170, 240)},
    {"active_caption_gradient", RGB(166, 202, 240), RGB(58, 98, 150)},
    {"inactive_caption_gradient", RGB(192, 192, 192), RGB(66, 66, 70)},
    {"menu_highlight", RGB(49, 106, 197), RGB(38, 96, 160)},
    {"menu_bar", RGB(212, 208, 200), RGB(43, 43, 46)},
};

// The pointer to member picks the column, so one loop builds either table.
constexpr SystemColorTable tableOf(COLORREF Scheme::*which) {
    SystemColorTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = kSchemes[i].*which;
    return t;
}

constexpr SystemColorTable kClassic = tableOf(&Scheme::classic);
constexpr SystemColorTable kDark = tableOf(&Scheme::dark);

// A copy, so replacing it leaves the built-in schemes as they are.
SystemColorTable gTable = kClassic;

}  // namespace

const SystemColorTable& classicSystemColors() {
    return kClassic;
}
const SystemColorTable& darkSystemColors() {
    return kDark;
}
// An index out of range gives an empty string, not a null pointer.
const char* systemColorName(int index) {
    return index >= 0 && index < SystemColorCount ? kSchemes[index].name : "";
}
const SystemColorTable& systemColors() {
    return gTable;
}
// Copies the values, so the caller's table need not live on; references from systemColors() then
// show the new colours.
void setSystemColors(const SystemColorTable& table) {
    gTable = table;
}

HRESULT detail::translateNonPlainColor(OLE_COLOR color, COLORREF* out) {
    // The top byte must be 0x80, the two middle bytes zero and the index below 31: 0x8000001E
    // passes, 0x8000001F and 0x80000100 do not.
    if ((color >> 24) == 0x80 && (color & 0x00FFFF00u) == 0 && (color & 0xFFu) < SystemColorCount) {
        if (out) *out = gTable[color & 0xFFu];
        return S_OK;
    }
    return E_INVALIDARG;
}

bool isValidColor(OLE_COLOR color) {
    return OleTranslateColor(color, 0, nullptr) == S_OK;
}

COLORREF translateColor(OLE_COLOR color) {
    // A failed translation leaves this untouched, which is how an invalid colour comes out black.
    COLORREF c = 0;
    OleTranslateColor(color, 0, &c);
    return c;
}

}  // namespace host
