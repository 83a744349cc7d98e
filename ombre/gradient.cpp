// The two painters: PaintGradient (two colours) and MultiGradient (any number), both as solid
// bands laid from the far edge toward the start edge through the GDI layer, each band's colour
// computed after the band before it was filled.

#include <vector>

#include "host/error.hpp"
#include "host/gdi.hpp"
#include "ombre/bands.hpp"
#include "ombre/ombre.hpp"

namespace ombre {

using host::COLORREF;
using host::RECT;

namespace {

Channels split(COLORREF c) {
    return {static_cast<int16_t>(c & 255), static_cast<int16_t>((c >> 8) & 255),
            static_cast<int16_t>((c >> 16) & 255)};
}

// The pixels the picture covers, as the run-time maps its edges. Its size in twips divided by
// the twips per pixel (Width \ TwipsPerPixelX) falls short of that where a pixel is not a whole
// number of twips: at 192 dpi, 7.5 twips round to 8 and the bands would stop a sixteenth short
// of the far edge. Where the picture is a whole number of pixels at a whole number of twips per
// pixel, the two are the same.
void pixelSize(const host::PictureBox& picture, int32_t& width, int32_t& height) {
    const host::PixelRect r = picture.pixelRect();
    width = r.width();
    height = r.height();
}

}  // namespace

void Ombre::PaintGradient(host::PictureBox& picture, uint32_t farColor, uint32_t nearColor,
                          int32_t orientation) {
    const host::Variant orient(orientation);
    COLORREF c = 0;
    host::OleTranslateColor(nearColor, 0, &c);  // a failing translation keeps c as it was
    state_.GradientB = split(c);
    host::OleTranslateColor(farColor, 0, &c);
    state_.GradientA = split(c);
    const Channels A = state_.GradientA, B = state_.GradientB;

    picture.Cls();
    const host::HDC dc = picture.hDC();
    int32_t Nw, Nh;
    pixelSize(picture, Nw, Nh);
    RECT band{0, 0, Nw, Nh};
    Channels cur = A;
    const Channels delta{static_cast<int16_t>(B.red - A.red),
                         static_cast<int16_t>(B.green - A.green),
                         static_cast<int16_t>(B.blue - A.blue)};
    // One run for both directions: the band's near edge moves from the far edge toward the
    // start edge, step pixels at a time (at least one), over n + 1 bands.
    auto paint = [&](int32_t n, int32_t RECT::*nearEdge, int32_t RECT::*farEdge) {
        int32_t step = n / 255;
        if (step == 0) step = 1;
        bands::paintBands({dc, nearEdge, farEdge, n, step, A, delta}, band, cur);
    };
    if (orient.toLong() == Vertical)
        paint(Nh, &RECT::top, &RECT::bottom);  // horizontal bands stacked from the bottom up
    else if (orient.toLong() == Horizontal)
        paint(Nw, &RECT::left, &RECT::right);  // vertical bands laid from right to left
}

void Ombre::MultiGradient(host::ArrayRef& ArrColor) {
    if (!ArrColor) host::raise(host::err::SubscriptOutOfRange);
    host::LongArray& arr = *ArrColor;
    // Reverse in place through a temporary: the caller gets its array back reversed. An
    // array whose lower bound is above 0 fails at index 0 before anything is written back.
    const int32_t n = arr.ubound();
    // The reversal reads indices n down to 0: unless the array holds all of them (lower bound
    // at most 0, and the upper bound its true last index) it fails within them, so it fails
    // here before the temporary is sized by a bound the array does not have.
    const int64_t last =
        static_cast<int64_t>(arr.lbound()) + static_cast<int64_t>(arr.items.size()) - 1;
    if (n >= 0 && (arr.lbound() > 0 || last != n)) host::raise(host::err::SubscriptOutOfRange);
    std::vector<int32_t> temp(n >= 0 ? static_cast<size_t>(n) + 1 : 0);
    for (int32_t i = 0; i <= n; ++i) temp[static_cast<size_t>(i)] = arr.at(n - i);
    for (int32_t i = 0; i <= n; ++i) arr.at(i) = temp[static_cast<size_t>(i)];

    const int32_t orientation = get_Orientation();
    host::PictureBox& picture = *Picture1;
    const int16_t count = host::cint(n);

    // The stop table, in painting order (row 0 is the far-edge colour). The translation's
    // output is shared by all rows: a failing element repeats the previous one.
    if (count < 0) host::raise(host::err::SubscriptOutOfRange);
    state_.StopTable.assign(static_cast<size_t>(count) + 1, {});
    COLORREF c = 0;
    for (int32_t i = 0; i <= count; ++i) {
        host::OleTranslateColor(static_cast<uint32_t>(arr.at(i)), 0, &c);
        const Channels ch = split(c);
        state_.StopTable[static_cast<size_t>(i)] = {ch.red, ch.green, ch.blue};
    }

    picture.setAutoRedraw(true);
    picture.Cls();
    const host::HDC dc = picture.hDC();
    int32_t Nw, Nh;
    pixelSize(picture, Nw, Nh);
    RECT band{0, 0, Nw, Nh};

    // Working arrays, one row per segment.
    const auto& stop = state_.StopTable;
    std::vector<Channels> current(static_cast<size_t>(count) + 1);
    std::vector<Channels> difference(static_cast<size_t>(count) + 1);
    for (int32_t k = 0; k < count; ++k) {
        const auto& s0 = stop[static_cast<size_t>(k)];
        const auto& s1 = stop[static_cast<size_t>(k) + 1];
        current[static_cast<size_t>(k)] = {s0[0], s0[1], s0[2]};
        difference[static_cast<size_t>(k)] = {static_cast<int16_t>(s1[0] - s0[0]),
                                              static_cast<int16_t>(s1[1] - s0[1]),
                                              static_cast<int16_t>(s1[2] - s0[2])};
    }

    auto paint = [&](int32_t extent, int32_t RECT::*nearEdge, int32_t RECT::*farEdge) {
        int32_t step = host::clng(host::fdiv(host::fdiv(extent, 255), count));
        if (step == 0) step = 1;
        const int32_t seg = host::intDiv(extent, count);
        for (int32_t k = 0; k < count; ++k) {
            const auto& s = stop[static_cast<size_t>(k)];
            const bands::BandRun run{dc,
                                     nearEdge,
                                     farEdge,
                                     seg,
                                     step,
                                     {s[0], s[1], s[2]},
                                     difference[static_cast<size_t>(k)]};
            bands::paintBands(run, band, current[static_cast<size_t>(k)]);
        }
    };
    // Any other orientation leaves the picture cleared.
    if (orientation == Vertical)
        paint(Nh, &RECT::top, &RECT::bottom);
    else if (orientation == Horizontal)
        paint(Nw, &RECT::left, &RECT::right);
}

}  // namespace ombre
