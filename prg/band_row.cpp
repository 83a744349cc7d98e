#include "prg/band_row.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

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

// The exponent field of a positive Single's bits.
uint32_t exponentOf(uint32_t bits) {
    return bits >> 23;
}

// Whether v + s, rounded to `sum`, was halfway between two Singles (an exact sum by Knuth's
// two-sum, compared with half the spacing of v's exponent): only then does the rounding of the
// next addition depend on more than the increment.
bool tieIn(float v, float s, float sum, uint32_t exponent) {
    const float sPart = sum - v;
    const float vPart = sum - sPart;
    const float error = (v - vPart) + (s - sPart);
    const float halfSpacing = std::bit_cast<float>((exponent - 24) << 23);
    return std::fabs(error) == halfSpacing;
}

// The sum is not held itself: from a start at 0 or above a falling channel only falls, so
// holding each sum at 0 gives what holding the running value at 0 step by step gives.
float heldAt0(float v) {
    return v > 0 ? v : 0.f;
}

}  // namespace

void channelStepsOneByOne(float start, float step, std::span<float> held) {
    float v = start;
    for (float& h : held) {
        v = v + step;
        h = heldAt0(v);
    }
}

void channelSteps(float start, float step, std::span<float> held) {
    const size_t n = held.size();
    float v = start;
    size_t k = 0;
    while (k < n) {
        const float next = v + step;
        held[k++] = heldAt0(next);
        if (!(next > 0) && step <= 0) {
            // Falling at or below 0, it stays there.
            std::fill(held.begin() + static_cast<ptrdiff_t>(k), held.end(), 0.f);
            return;
        }
        const uint32_t from = std::bit_cast<uint32_t>(v), to = std::bit_cast<uint32_t>(next);
        const uint32_t exponent = exponentOf(from);
        v = next;
        // Runs only between positive normal Singles well above the smallest, within one
        // exponent: there the Singles are evenly spaced and their bits step evenly with them.
        if (!(next > 0) || exponentOf(to) != exponent || exponent < 32 || exponent > 250 ||
            !std::isfinite(step) || tieIn(std::bit_cast<float>(from), step, next, exponent))
            continue;
        // Every later addition from a Single of this exponent rounds the same fraction of the
        // spacing the same way: the increment stays while the sums stay inside the exponent.
        // A falling run stops short of the exponent's lowest Single, where a sum below it
        // would be rounded to the finer spacing underneath.
        const uint32_t lowest = exponent << 23, highest = lowest + (1u << 23) - 1;
        size_t more = n - k;
        if (to > from)
            more = std::min<size_t>(more, (highest - to) / (to - from));
        else if (to < from)
            more = std::min<size_t>(more, to > lowest ? (to - lowest - 1) / (from - to) : 0);
        const uint32_t d = to - from;  // modulo 2^32: adding it steps down as well as up
        uint32_t bits = to;
        float* out = held.data() + k;
        for (size_t j = 0; j < more; ++j) {
            bits += d;
            out[j] = std::bit_cast<float>(bits);
        }
        k += more;
        v = std::bit_cast<float>(bits);
    }
}

bool drawBandRow(State& s, host::PictureBox& pic, float across) {
#if defined(__SSE2__)
    const bool vertical = s.iGradOrientation == Gradvertical;
    if (!vertical && s.iGradOrientation != GradHorizontal) return false;
    if ((vertical ? s.BandY : s.BandX) != 0) return false;
    if (s.CurRed < 0 || s.CurGreen < 0 || s.CurBlue < 0) return false;
    // Each channel's running values, band by band; padded to whole groups of sixteen.
    constexpr size_t kPadded = (kBands + 15) / 16 * 16;
    alignas(16) std::array<float, kPadded> red, green, blue;
    for (size_t k = kBands; k < kPadded; ++k) red[k] = green[k] = blue[k] = 0;
    channelSteps(s.CurRed, s.StepRed, std::span(red).first(kBands));
    channelSteps(s.CurGreen, s.StepGreen, std::span(green).first(kBands));
    channelSteps(s.CurBlue, s.StepBlue, std::span(blue).first(kBands));
    // Each channel runs one way, so its largest value is its first or its last: cint overflows
    // from 32767.5 on.
    for (const auto* c : {&red, &green, &blue})
        if (std::max((*c)[0], (*c)[kBands - 1]) >= 32767.5f) return false;

    // Sixteen bands at a time: rounded half to even, as cint rounds; saturated to 16 bits and
    // then to 0..255, which for an Integer is the colour function's cap; the channels' bytes
    // then interleaved band by band.
    alignas(16) std::array<host::OLE_COLOR, kPadded> colours;
    const __m128i none = _mm_setzero_si128();
    auto bytesOf = [](const float* c) {
        const __m128i a =
            _mm_packs_epi32(_mm_cvtps_epi32(_mm_load_ps(c)), _mm_cvtps_epi32(_mm_load_ps(c + 4)));
        const __m128i b = _mm_packs_epi32(_mm_cvtps_epi32(_mm_load_ps(c + 8)),
                                          _mm_cvtps_epi32(_mm_load_ps(c + 12)));
        return _mm_packus_epi16(a, b);
    };
    for (size_t k = 0; k < kPadded; k += 16) {
        const __m128i r = bytesOf(&red[k]), g = bytesOf(&green[k]), b = bytesOf(&blue[k]);
        const __m128i rgLow = _mm_unpacklo_epi8(r, g), rgHigh = _mm_unpackhi_epi8(r, g);
        const __m128i bLow = _mm_unpacklo_epi8(b, none), bHigh = _mm_unpackhi_epi8(b, none);
        auto* out = reinterpret_cast<__m128i*>(&colours[k]);
        _mm_store_si128(out, _mm_unpacklo_epi16(rgLow, bLow));
        _mm_store_si128(out + 1, _mm_unpackhi_epi16(rgLow, bLow));
        _mm_store_si128(out + 2, _mm_unpacklo_epi16(rgHigh, bHigh));
        _mm_store_si128(out + 3, _mm_unpackhi_epi16(rgHigh, bHigh));
    }

    pic.boxFills({vertical, 0.f, across, kEdges, std::span(colours).first(kBands)});
    s.CurRed = red[kBands - 1], s.CurGreen = green[kBands - 1], s.CurBlue = blue[kBands - 1];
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
