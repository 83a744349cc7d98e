#include "prg/band_row.hpp"

#include <array>

#include "host/color.hpp"
#include "prg/enums.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace prg {

namespace {

constexpr int kBands = 513;
// Band k runs from 2k to 2k + 2, as Singles: the same for every gradient.
constexpr std::array<float, kBands + 1> kEdges = [] {
    std::array<float, kBands + 1> e{};
    for (int k = 0; k <= kBands; ++k) e[k] = static_cast<float>(2 * k);
    return e;
}();

}  // namespace

bool drawBandRow(State& s, host::PictureBox& pic, float across) {
#if defined(__SSE2__)
    const bool vertical = s.iGradOrientation == Gradvertical;
    if (!vertical && s.iGradOrientation != GradHorizontal) return false;
    if ((vertical ? s.BandY : s.BandX) != 0) return false;
    // Red, green and blue side by side. From a start at 0 or above a falling channel only
    // falls, so holding the sum at 0 after each step gives what holding the running value at 0
    // band by band gives.
    __m128 cur = _mm_setr_ps(s.CurRed, s.CurGreen, s.CurBlue, 0.f);
    const __m128 step = _mm_setr_ps(s.StepRed, s.StepGreen, s.StepBlue, 0.f);
    const __m128 zero = _mm_setzero_ps();
    if (_mm_movemask_ps(_mm_cmplt_ps(cur, zero)) != 0) return false;
    std::array<host::OLE_COLOR, kBands> colours;
    // Rounded half to even, as cint rounds; saturated to 16 bits and then to 0..255, which for
    // an Integer is the colour function's cap.
    auto colourOf = [](__m128 channels) {
        const __m128i i = _mm_cvtps_epi32(channels);
        const __m128i w = _mm_packs_epi32(i, i);
        return static_cast<host::OLE_COLOR>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    };
    cur = _mm_add_ps(cur, step);
    __m128 held = _mm_max_ps(cur, zero);
    const __m128 first = held;
    colours[0] = colourOf(held);
    for (int k = 1; k < kBands; ++k) {
        cur = _mm_add_ps(cur, step);
        held = _mm_max_ps(cur, zero);
        colours[k] = colourOf(held);
    }
    // Each channel runs one way, so its largest value is its first or its last: cint overflows
    // from 32767.5 on.
    const __m128 top = _mm_max_ps(first, held);
    if (_mm_movemask_ps(_mm_cmpge_ps(top, _mm_set1_ps(32767.5f))) != 0) return false;

    pic.boxFills({vertical, 0.f, across, kEdges, colours});
    alignas(16) float last[4];
    _mm_store_ps(last, held);
    s.CurRed = last[0], s.CurGreen = last[1], s.CurBlue = last[2];
    s.BandColor = static_cast<int32_t>(colours[kBands - 1]);
    s.BandNo = kBands;
    (vertical ? s.BandY : s.BandX) = 2 * kBands;
    return true;
#else
    (void)s, (void)pic, (void)across;
    return false;
#endif
}

}  // namespace prg
