#pragma once
// OLE colours: 0x00BBGGRR for a plain colour, 0x800000nn for system colour nn.

#include <array>
#include <cstdint>

namespace host {

using OLE_COLOR = uint32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR, always plain
using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

inline constexpr OLE_COLOR RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<OLE_COLOR>(r) | (static_cast<OLE_COLOR>(g) << 8) |
           (static_cast<OLE_COLOR>(b) << 16);
}
inline constexpr OLE_COLOR systemColor(uint8_t index) {
    return 0x80000000u | index;
}

inline constexpr int SystemColorCount = 31;
using SystemColorTable = std::array<COLORREF, SystemColorCount>;

// A classic light 3D scheme (button face light grey, window white, text black).
const SystemColorTable& classicSystemColors();
// A dark scheme: dark grey faces and windows, light text, a blue highlight, 3D edges that
// still read as raised and sunken.
const SystemColorTable& darkSystemColors();
// The name of system colour `index` in palette files ("button_face"); every index has one.
const char* systemColorName(int index);
// The table system colours translate through; the host may replace it (a dark theme, a test).
const SystemColorTable& systemColors();
void setSystemColors(const SystemColorTable& table);

// OleTranslateColor semantics: a plain colour passes, a system colour with a valid index becomes
// the table's colour, anything else fails with E_INVALIDARG and leaves *out untouched.
// The palette argument exists for callers written against the platform call; only 0 is used.
// Plain colours, what painters pass band after band, translate inline.
namespace detail {
HRESULT translateNonPlainColor(OLE_COLOR color, COLORREF* out);
}
inline HRESULT OleTranslateColor(OLE_COLOR color, uint32_t /*palette*/, COLORREF* out) {
    if ((color >> 24) == 0) {
        if (out) *out = color;
        return S_OK;
    }
    return detail::translateNonPlainColor(color, out);
}

// True when the colour translates (what a constituent accepts as a colour property).
bool isValidColor(OLE_COLOR color);
// The translated colour; the caller has checked isValidColor (an invalid colour gives black).
COLORREF translateColor(OLE_COLOR color);

}  // namespace host
