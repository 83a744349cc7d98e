#pragma once
// A region of a form's picture made from the form's background colour and the pictures of the
// controls reaching it, the first at the bottom. The plain form fills the region and draws each
// picture over it, the reference; the fast form goes row by row, fills only what no picture
// covers and draws a picture that lies alone in its stretch of the row straight over the
// colour, so most pixels are written once. composeLayers() is the one place that chooses.
// A picture may already be in the target (a view of it at its place, drawn in place): then it
// is opaque, no other picture reaches it, and composing leaves its pixels as they are.

#include <cstdint>
#include <span>

#include "host/image.hpp"
#include "host/scale.hpp"

namespace form {

struct PlacedImage {
    const host::Image* pixels;  // the size of `place`
    host::PixelRect place;      // in the target's pixels
    bool inTarget = false;      // `pixels` views the target at `place`; no other picture reaches it
};

// `region` lies inside `target`; `layers` are in drawing order.
void composeLayersPlain(host::Image& target, const host::PixelRect& region, uint32_t background,
                        std::span<const PlacedImage> layers);
void composeLayersFast(host::Image& target, const host::PixelRect& region, uint32_t background,
                       std::span<const PlacedImage> layers);

inline void composeLayers(host::Image& target, const host::PixelRect& region, uint32_t background,
                          std::span<const PlacedImage> layers) {
    composeLayersFast(target, region, background, layers);
}

}  // namespace form
