#include "form/layer_compose.hpp"

#include <algorithm>
#include <vector>

#include "form/blend.hpp"
#include "host/stream_pixels.hpp"

namespace form {

void composeLayersPlain(host::Image& target, const host::PixelRect& region, uint32_t background,
                        std::span<const PlacedImage> layers) {
    // Pictures kept in the target are copied out first, as the fill would cover them.
    std::vector<host::Image> kept;
    kept.reserve(layers.size());
    for (const PlacedImage& l : layers) kept.push_back(l.inTarget ? *l.pixels : host::Image());
    target.fillRect(region.x0, region.y0, region.x1, region.y1, background);
    for (size_t i = 0; i < layers.size(); ++i) {
        const PlacedImage& l = layers[i];
        const host::Image& pixels = l.inTarget ? kept[i] : *l.pixels;
        const host::PixelRect r = region.intersect(l.place);
        for (int32_t y = r.y0; y < r.y1; ++y)
            overRowPlain(target.row(y) + r.x0, pixels.row(y - l.place.y0) + (r.x0 - l.place.x0),
                         static_cast<size_t>(r.width()));
    }
}

namespace {
// Where one picture crosses the rows being composed.
struct Stretch {
    int32_t x0, x1;
    const PlacedImage* layer;
    bool alone;  // no other picture reaches any of its pixels
};
}  // namespace

void composeLayersFast(host::Image& target, const host::PixelRect& region, uint32_t background,
                       std::span<const PlacedImage> layers) {
    // Kept between calls: composing allocates nothing once it has seen a form.
    thread_local std::vector<Stretch> byX, overlapping;
    // Into a target that streams (a pass writing more than the cache holds) the colour is
    // streamed, except in rows that pictures overlapping others are then drawn over: those are
    // read back at once.
    bool streams = false;
    auto fillColour = [&](uint32_t* from, uint32_t* to) {
        if (streams)
            host::fillPixelsStream(from, static_cast<size_t>(to - from), background);
        else
            std::fill(from, to, background);
    };
    for (int32_t y = region.y0; y < region.y1;) {
        // The rows from y on that the same pictures cross, and where those pictures lie.
        int32_t end = region.y1;
        byX.clear();
        for (const PlacedImage& l : layers) {
            const host::PixelRect r = region.intersect(l.place);
            if (r.empty() || r.y1 <= y) continue;
            if (r.y0 > y) {
                end = std::min(end, r.y0);
                continue;
            }
            end = std::min(end, r.y1);
            byX.push_back({r.x0, r.x1, &l, false});
        }
        // By where they start, in drawing order among equals; a few, so by insertion.
        for (size_t i = 1; i < byX.size(); ++i)
            for (size_t j = i; j > 0 && byX[j - 1].x0 > byX[j].x0; --j)
                std::swap(byX[j - 1], byX[j]);
        int32_t reached = region.x0;  // the right end of the stretches so far
        for (size_t i = 0; i < byX.size(); ++i) {
            byX[i].alone =
                byX[i].x0 >= reached && (i + 1 == byX.size() || byX[i + 1].x0 >= byX[i].x1);
            reached = std::max(reached, byX[i].x1);
        }
        overlapping.clear();
        for (const Stretch& s : byX)
            if (!s.alone) overlapping.push_back(s);
        // The layers lie in drawing order in one array.
        std::sort(overlapping.begin(), overlapping.end(),
                  [](const Stretch& a, const Stretch& b) { return a.layer < b.layer; });
        streams = target.streams() && overlapping.empty();
        for (; y < end; ++y) {
            uint32_t* row = target.row(y);
            int32_t x = region.x0;
            for (const Stretch& s : byX) {
                if (!s.alone) continue;
                fillColour(row + x, row + s.x0);
                x = s.x1;
                const PlacedImage& l = *s.layer;
                if (l.inTarget) continue;
                overColor(row + s.x0, l.pixels->row(y - l.place.y0) + (s.x0 - l.place.x0),
                          static_cast<size_t>(s.x1 - s.x0), background);
            }
            fillColour(row + x, row + region.x1);
            // Pictures that overlap others, over the colour in their order.
            for (const Stretch& s : overlapping) {
                const PlacedImage& l = *s.layer;
                overRow(row + s.x0, l.pixels->row(y - l.place.y0) + (s.x0 - l.place.x0),
                        static_cast<size_t>(s.x1 - s.x0));
            }
        }
    }
}

}  // namespace form
