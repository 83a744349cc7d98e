#include "host/color.hpp"

namespace host {

namespace {

constexpr SystemColorTable kClassic = {
    RGB(212, 208, 200),  // 0 scroll bar
    RGB(58, 110, 165),   // 1 desktop
    RGB(10, 36, 106),    // 2 active caption
    RGB(128, 128, 128),  // 3 inactive caption
    RGB(212, 208, 200),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(0, 0, 0),        // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(255, 255, 255),  // 9 caption text
    RGB(212, 208, 200),  // 10 active border
    RGB(212, 208, 200),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(10, 36, 106),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(212, 208, 200),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(212, 208, 200),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(64, 64, 64),     // 21 3D dark shadow
    RGB(212, 208, 200),  // 22 3D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(181, 181, 181),  // 25 (unassigned slot, kept so every index translates)
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(166, 202, 240),  // 27 active caption gradient
    RGB(192, 192, 192),  // 28 inactive caption gradient
    RGB(49, 106, 197),   // 29 menu highlight
    RGB(212, 208, 200),  // 30 menu bar
};

SystemColorTable gTable = kClassic;

}  // namespace

const SystemColorTable& classicSystemColors() {
    return kClassic;
}
const SystemColorTable& systemColors() {
    return gTable;
}
void setSystemColors(const SystemColorTable& table) {
    gTable = table;
}

HRESULT detail::translateNonPlainColor(OLE_COLOR color, COLORREF* out) {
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
    COLORREF c = 0;
    OleTranslateColor(color, 0, &c);
    return c;
}

}  // namespace host
