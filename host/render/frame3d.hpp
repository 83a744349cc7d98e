#pragma once
// 3D edges as data: a frame is a short recipe of system-colour roles per ring, outer ring
// first, each ring with a colour for its top-left sides and one for its bottom-right sides.

#include <array>
#include <cstdint>

#include "host/image.hpp"
#include "host/scale.hpp"

namespace host {

struct EdgeRing {
    uint8_t topLeft;      // system colour index of the top and left sides
    uint8_t bottomRight;  // system colour index of the bottom and right sides
};

struct Frame3D {
    std::array<EdgeRing, 2> rings;  // outer, inner
};

namespace sys {
inline constexpr uint8_t ButtonShadow = 16;
inline constexpr uint8_t ButtonHighlight = 20;
inline constexpr uint8_t DarkShadow3D = 21;
inline constexpr uint8_t Light3D = 22;
}  // namespace sys

// A sunken edge: shadow over dark shadow at the top-left, highlight over light at the
// bottom-right. A raised edge is the same rings the other way round.
inline constexpr Frame3D kSunkenEdge{
    {EdgeRing{sys::ButtonShadow, sys::ButtonHighlight}, EdgeRing{sys::DarkShadow3D, sys::Light3D}}};
inline constexpr Frame3D kRaisedEdge{
    {EdgeRing{sys::Light3D, sys::DarkShadow3D}, EdgeRing{sys::ButtonHighlight, sys::ButtonShadow}}};

// Draws the frame's rings inward from `rect`, clipped to `clip`, `width` pixels in all (the
// outer ring takes the odd pixel). The top-right and bottom-left corners of a ring take the
// bottom-right colour.
void drawFrame3D(Image& target, const PixelRect& rect, const Frame3D& frame, const PixelRect& clip,
                 int32_t width);
// The same, one fill per side of each one-pixel ring; drawFrame3D gives the same pixels with
// one pass over the rows for the left and right sides of all rings together.
void drawFrame3DPlain(Image& target, const PixelRect& rect, const Frame3D& frame,
                      const PixelRect& clip, int32_t width);

}  // namespace host
