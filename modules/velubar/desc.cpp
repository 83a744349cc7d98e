// Module Velubar: the class Prg, type library VelubarLib 1.0.

#include "modules/velubar/desc.hpp"

#include "prg/prg.hpp"

namespace ctl::velubar {

namespace {

// Five interface-style identifiers handed to the library entry in velubarDesc(). Clients may have
// stored them, so an existing value has to stay as it is.
constexpr Guid kEnumIds[] = {
    {0xce24d956, 0x356f, 0x4931, {0xb2, 0x11, 0x9f, 0x1e, 0x8d, 0x4b, 0xf1, 0x39}},
    {0xe458b82c, 0x6c1a, 0x4406, {0x8a, 0x3c, 0x6f, 0x97, 0xcd, 0x9c, 0x85, 0x61}},
    {0xeb04418e, 0xa3e3, 0x42ee, {0x91, 0xc8, 0x04, 0xa8, 0xa3, 0xb0, 0x80, 0x5d}},
    {0xad1aca7a, 0x762b, 0x4784, {0xa4, 0xf0, 0x4b, 0xc1, 0x01, 0x33, 0x3f, 0x42}},
    {0x5b858938, 0x1589, 0x45f6, {0x96, 0xf7, 0x65, 0x0e, 0x83, 0x07, 0xae, 0x2e}},
};

// Reached through the pointer in velubarDesc(); the caller owns the returned control.
std::unique_ptr<host::UserControl> create(host::Site& site) {
    return std::make_unique<prg::Prg>(site);
}

// A sunken 3D frame around a green-to-blue bar filled to the middle, grey after it.
void drawToolbox(module::ToolboxPixels& px) {
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = px[y][x];
            // Nine of the 15 rows, leaving three plain grey rows above and three below.
            const bool band = y >= 3 && y <= 11;
            if (!band) {
                p[0] = p[1] = p[2] = 192;
            } else if (y == 3 || x == 0) {
                p[0] = p[1] = p[2] = 128;  // the shadowed top and left edges
            } else if (y == 11 || x == 15) {
                p[0] = p[1] = p[2] = 255;  // the lit bottom and right edges
            } else if (x <= 8) {
                // Multiplying before the integer division keeps the steps: x = 1 gives 0, x = 4
                // gives 109 (green 146), x = 8 gives 255. Column 0 was taken above, so t never
                // goes negative.
                const auto t = static_cast<uint8_t>(255 * (x - 1) / 7);
                p[0] = 0, p[1] = static_cast<uint8_t>(255 - t), p[2] = t;
            } else {
                p[0] = p[1] = p[2] = 224;
            }
        }
    }
}

}  // namespace

const module::ModuleDesc& velubarDesc() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const module::ModuleDesc desc{
        "Velubar",
        {"VelubarLib",
         "Styled progress bar",
         {0x6fabb701, 0xc178, 0x4fca, {0xba, 0x4b, 0xeb, 0xdc, 0x9f, 0x4b, 0x49, 0x79}},
         1,
         0,
         {0x3021129a, 0xfc22, 0x434b, {0xab, 0xdd, 0xce, 0x5d, 0x77, 0x90, 0xf0, 0x08}},
         {0xa4cc15f7, 0x5c98, 0x472f, {0x8c, 0xce, 0x03, 0x23, 0x14, 0xb3, 0xb5, 0xf1}},
         {0x1cd56f78, 0x5cb5, 0x48b1, {0x8e, 0xfd, 0x8f, 0xb0, 0x72, 0x65, 0x21, 0x7d}},
         kEnumIds},
        &prg::Prg::typeInfo,
        &create,
        &drawToolbox,
    };
    return desc;
}

}  // namespace ctl::velubar
