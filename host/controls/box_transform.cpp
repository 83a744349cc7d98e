#include "host/controls/box_transform.hpp"

#include <algorithm>

#include "host/variant.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

RECT boxPixelsPlain(const ScaleAxis& ax, const ScaleAxis& ay, double twipsPerPixelX,
                    double twipsPerPixelY, int32_t width, int32_t height, double x1, double y1,
                    double x2, double y2) {
    const int32_t px1 = pixelEdge(ax.positionToTwips(csng(x1)), twipsPerPixelX);
    const int32_t py1 = pixelEdge(ay.positionToTwips(csng(y1)), twipsPerPixelY);
    const int32_t px2 = pixelEdge(ax.positionToTwips(csng(x2)), twipsPerPixelX);
    const int32_t py2 = pixelEdge(ay.positionToTwips(csng(y2)), twipsPerPixelY);
    const RECT box{std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2)};
    return clipToSurface(box, width, height);
}

// The same operations as exact in the same order, on two coordinates a step: the quotient, the
// half added, and the floor taken as the truncation less one for a negative fraction. A pair
// with an edge outside the clamp range (or a NaN) goes through exact.
void BoxTransform::Axis::edges(const float* units, size_t n, int32_t* out) const {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128d origin = _mm_set1_pd(origin_), perUnit = _mm_set1_pd(perUnit_);
    const __m128d perPixel = _mm_set1_pd(twipsPerPixel_), half = _mm_set1_pd(0.5);
    const __m128d low = _mm_set1_pd(-1e9), high = _mm_set1_pd(1e9);
    for (; k + 2 <= n; k += 2) {
        const __m128i bits = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(units + k));
        const __m128 pair = _mm_castsi128_ps(bits);
        const __m128d twips = _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(pair), origin), perUnit);
        const __m128d v = _mm_add_pd(_mm_div_pd(twips, perPixel), half);
        const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(v, low), _mm_cmplt_pd(v, high));
        if (_mm_movemask_pd(inside) != 3) {
            out[k] = exact(units[k]);
            out[k + 1] = exact(units[k + 1]);
            continue;
        }
        const __m128i truncated = _mm_cvttpd_epi32(v);
        const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), v);
        // The comparison's two 64-bit masks as two 32-bit ones: -1 where the truncation is above.
        const __m128i less = _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 3, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_add_epi32(truncated, less));
    }
#endif
    for (; k < n; ++k) out[k] = exact(units[k]);
}

}  // namespace host
