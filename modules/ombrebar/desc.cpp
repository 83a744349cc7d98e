// Module Ombrebar: the class Ombre, type library OmbrebarLib 8.0.

#include "modules/ombrebar/desc.hpp"

#include "ombre/ombre.hpp"

namespace ctl::ombrebar {

namespace {

// Matched by position to the class's enumerations: swapping the entries would give each
// enumeration the other's identifier.
constexpr Guid kEnumIds[] = {
    {0x3284720d, 0x7852, 0x4cec, {0x84, 0x91, 0xe6, 0xf9, 0x34, 0xc5, 0x83, 0x44}},
    {0x4989dde2, 0x6f0e, 0x4cde, {0x8f, 0x2e, 0x18, 0xb6, 0x72, 0xc4, 0x9f, 0x20}},
};

std::unique_ptr<host::UserControl> create(host::Site& site) {
    return std::make_unique<ombre::Ombre>(site);
}

// A framed bar: a blue-to-white gradient up to two thirds, the yellow cover after it.
void drawToolbox(module::ToolboxPixels& px) {
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = px[y][x];
            const bool frame = x == 0 || x == 15 || y == 2 || y == 12;
            const bool inside = x > 0 && x < 15 && y > 2 && y < 12;
            // The sides are columns 0 and 15, but the bar covers only rows 2 to 12; without the
            // row test they would run the full height of the picture.
            if (frame && y >= 2 && y <= 12) {
                p[0] = p[1] = p[2] = 64;
            } else if (inside && x <= 9) {
                // Column 1 gives 0, pure blue; column 9 gives 255 * 8 / 9 = 226, nearly white.
                // Columns 10 to 14 are left for the cover.
                const auto t = static_cast<uint8_t>(255 * (x - 1) / 9);
                p[0] = t, p[1] = t, p[2] = 255;
            } else if (inside) {
                p[0] = 255, p[1] = 255, p[2] = 0;
            } else {
                p[0] = p[1] = p[2] = 192;  // the toolbox's own grey around the bar
            }
        }
    }
}

}  // namespace

const module::ModuleDesc& ombrebarDesc() {
    static const module::ModuleDesc desc{
        "Ombrebar",
        {"OmbrebarLib",
         "Градиентный прогресс-бар",
         {0x2191b013, 0x9d66, 0x4b9a, {0x95, 0xb0, 0xbb, 0x72, 0xea, 0xba, 0x75, 0xfb}},
         8,
         0,
         {0x8a3f3abb, 0xf469, 0x427e, {0xbc, 0xf3, 0x9c, 0x24, 0xf2, 0x82, 0x5c, 0x95}},
         {0x3267013c, 0x817b, 0x4dc8, {0xa8, 0xfd, 0x04, 0xeb, 0x34, 0x8a, 0xdd, 0xdb}},
         {0x92e17031, 0xecd3, 0x490e, {0x88, 0x84, 0xdf, 0x76, 0xf7, 0x45, 0xcc, 0xf0}},
         kEnumIds},
        &ombre::Ombre::typeInfo,
        &create,
        &drawToolbox,
    };
    return desc;
}

}  // namespace ctl::ombrebar
