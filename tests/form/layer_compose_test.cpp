/*
 * Checks that composeLayersFast and composeLayersPlain write the same pixels when they lay placed
 * pictures over a background colour within a region. Each test walks a table of layouts, once with
 * ordinary and once with streamed writes to the fast target. Both targets start in a colour that
 * is neither the background nor in the pictures, so a pixel written or left out by mistake shows.
 * The plain result is then checked by itself against what the layout demands, which covers the
 * fast one as well, the two having been found equal.
 */
#include "form/layer_compose.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace form {
namespace {

// A picture of a control: mostly opaque, with a transparent column and a translucent row, and
// pixels that differ from each other, so a pixel taken from the wrong place shows.
host::Image picture(int32_t w, int32_t h, uint32_t seed) {
    // In a picture 40 by 20 the transparent column is 13 and the translucent row is 10. The row is
    // set last, so the pixel where they cross is translucent. The product with the seed wraps
    // around in unsigned arithmetic, which is well defined and gives each layer other colours.
    host::Image img(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p =
                0xFF000000u |
                ((seed * 2654435761u + static_cast<uint32_t>(x * 31 + y * 7)) & 0x00FFFFFFu);
            if (x == w / 3) p = 0;
            if (y == h / 2) p = 0x80402010u;
            img.row(y)[x] = p;
        }
    return img;
}

struct Layout {
    const char* what;
    // Rectangles are half open, x1 and y1 being the first column and row outside. A place may
    // start at negative coordinates: for {-10, -5, 30, 20} and a region starting at 5,3 the first
    // pixel needed is 15,8 of the picture.
    std::vector<host::PixelRect> places;  // in drawing order
    host::PixelRect region;
};

// The fast composition writes what the plain one writes, inside the region and (untouched)
// outside it, for layouts of every kind: apart, touching, overlapping, nested, stacked, reaching
// past the region's edges.
TEST(LayerComposeTest, FastAgreesWithPlain) {
    const host::PixelRect all{0, 0, 120, 80};
    const std::vector<Layout> layouts = {
        {"nothing", {}, all},
        {"one inside", {{10, 10, 50, 30}}, all},
        {"one covering the region", {{0, 0, 120, 80}}, {20, 20, 60, 50}},
        {"two apart in a row", {{5, 5, 40, 25}, {60, 10, 100, 30}}, all},
        {"two touching", {{5, 5, 40, 25}, {40, 5, 80, 25}}, all},
        {"two overlapping", {{5, 5, 50, 40}, {30, 20, 90, 60}}, all},
        {"one inside another", {{0, 0, 100, 70}, {20, 20, 40, 30}}, all},
        {"the lower drawn last", {{20, 20, 40, 30}, {0, 0, 100, 70}}, all},
        {"three stacked and one alone",
         {{10, 10, 60, 50}, {20, 15, 70, 55}, {30, 5, 50, 45}, {80, 0, 115, 79}},
         all},
        {"rows of different pictures", {{0, 0, 30, 20}, {0, 20, 30, 40}, {40, 10, 70, 60}}, all},
        {"past the region's edges", {{-10, -5, 30, 20}, {100, 60, 140, 95}}, {5, 3, 110, 70}},
        {"a region of one pixel", {{10, 10, 50, 30}, {20, 20, 60, 40}}, {25, 25, 26, 26}},
    };
    const uint32_t background = 0xFFD4D0C8u, before = 0xFF123456u;
    // Also into a target that streams its writes, as a form too big for the cache does.
    for (const bool streamed : {false, true})
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.what) + (streamed ? ", streamed" : ""));
            std::vector<host::Image> pictures;
            // The layers keep pointers to the elements of this vector. Without the reservation a
            // later push_back could move the pictures and leave those pointers dangling.
            pictures.reserve(layout.places.size());
            std::vector<PlacedImage> layers;
            for (size_t i = 0; i < layout.places.size(); ++i) {
                const host::PixelRect& p = layout.places[i];
                pictures.push_back(picture(p.width(), p.height(), static_cast<uint32_t>(i + 1)));
                layers.push_back({&pictures.back(), p});
            }
            host::Image fast(all.width(), all.height(), before);
            // Only the fast target streams; the plain one remains the reference in ordinary
            // stores.
            fast.setStreams(streamed);
            host::Image plain(all.width(), all.height(), before);
            composeLayersFast(fast, layout.region, background, layers);
            composeLayersPlain(plain, layout.region, background, layers);
            // The whole target is compared and not just the region, so a fast write beyond the
            // region's edge fails here too.
            for (int32_t y = 0; y < all.height(); ++y)
                for (int32_t x = 0; x < all.width(); ++x)
                    ASSERT_EQ(fast.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            const host::PixelRect& r = layout.region;
            // A region starting at column 0 has no pixel to its left to look at. For the region
            // {5, 3, 110, 70} the pixel checked is 4,3, which the picture placed over it must not
            // have reached.
            if (r.x0 > 0) {
                EXPECT_EQ(plain.pixel(r.x0 - 1, r.y0), before) << "outside the region";
            }
            EXPECT_NE(plain.pixel(r.x0, r.y0), before) << "inside the region";
        }
}

struct InTargetLayout {
    const char* what;
    std::vector<host::PixelRect> places;  // in drawing order
    // Runs parallel to places, one entry for each. A picture marked true must not overlap another,
    // and the test makes its pixels opaque before it is used.
    std::vector<bool> inTarget;           // those drawn in the target: opaque and alone
    host::PixelRect region;
};

// Pictures already in the target stay exactly as they are, the others are composed around them
// as without them, and the fast form agrees with the plain one.
TEST(LayerComposeTest, PicturesInTheTargetStayAsTheyAre) {
    // The region may cut through a picture in the target: with {20, 0, 120, 25} the picture at
    // {10, 10, 50, 30} has columns 10 to 19 and rows 25 to 29 outside, and these must stay as
    // well.
    const host::PixelRect all{0, 0, 120, 80};
    const std::vector<InTargetLayout> layouts = {
        {"one, inside the region", {{10, 10, 50, 30}}, {true}, all},
        {"one, the region cutting through it", {{10, 10, 50, 30}}, {true}, {20, 0, 120, 25}},
        {"one covering the region", {{0, 0, 120, 80}}, {true}, {20, 20, 60, 50}},
        {"beside one drawn over the colour",
         {{5, 5, 40, 25}, {60, 10, 100, 30}},
         {true, false},
         all},
        {"touching another", {{5, 5, 40, 25}, {40, 5, 80, 25}}, {false, true}, all},
        {"beside an overlapping pair",
         {{5, 5, 50, 40}, {30, 20, 70, 60}, {80, 0, 115, 79}},
         {false, false, true},
         all},
        {"two, in rows", {{0, 0, 30, 20}, {0, 20, 30, 40}}, {true, true}, {0, 10, 120, 30}},
    };
    const uint32_t background = 0xFFD4D0C8u, before = 0xFF123456u;
    for (const bool streamed : {false, true})
        for (const InTargetLayout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.what) + (streamed ? ", streamed" : ""));
            host::Image fast(all.width(), all.height(), before);
            fast.setStreams(streamed);
            host::Image plain(all.width(), all.height(), before);
            std::vector<host::Image> own, fastViews, plainViews;
            // As in the test above, layers point into these vectors, so none may reallocate while
            // the loop fills them.
            own.reserve(layout.places.size());
            fastViews.reserve(layout.places.size());
            plainViews.reserve(layout.places.size());
            std::vector<PlacedImage> fastLayers, plainLayers;
            for (size_t i = 0; i < layout.places.size(); ++i) {
                const host::PixelRect& p = layout.places[i];
                own.push_back(picture(p.width(), p.height(), static_cast<uint32_t>(i + 1)));
                if (!layout.inTarget[i]) {
                    // A picture not in the target is only read, so both compositions can take the
                    // same one.
                    fastLayers.push_back({&own.back(), p});
                    plainLayers.push_back({&own.back(), p});
                    continue;
                }
                // Each target needs its own view, because a view stands for pixels of the one
                // target it was made from.
                for (host::Image* target : {&fast, &plain}) {
                    std::vector<host::Image>& views = target == &fast ? fastViews : plainViews;
                    // The view shares the target's pixels, so the loop below draws the picture
                    // straight into its place before anything is composed.
                    views.push_back(host::Image::view(*target, p.x0, p.y0, p.width(), p.height()));
                    // Setting the alpha bits makes every pixel opaque and keeps its colour: the
                    // transparent column becomes 0xFF000000 and the translucent row 0xFF402010.
                    for (int32_t y = 0; y < p.height(); ++y)
                        for (int32_t x = 0; x < p.width(); ++x)
                            views.back().setPixel(x, y, own.back().pixel(x, y) | 0xFF000000u);
                    (target == &fast ? fastLayers : plainLayers)
                        .push_back({&views.back(), p, true});
                }
            }
            composeLayersFast(fast, layout.region, background, fastLayers);
            composeLayersPlain(plain, layout.region, background, plainLayers);
            for (int32_t y = 0; y < all.height(); ++y)
                for (int32_t x = 0; x < all.width(); ++x)
                    ASSERT_EQ(fast.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            for (size_t i = 0; i < layout.places.size(); ++i) {
                if (!layout.inTarget[i]) continue;
                const host::PixelRect& p = layout.places[i];
                // The full place is checked, including what lies outside the region, against the
                // pixels first drawn there.
                for (int32_t y = p.y0; y < p.y1; ++y)
                    for (int32_t x = p.x0; x < p.x1; ++x)
                        ASSERT_EQ(plain.pixel(x, y), own[i].pixel(x - p.x0, y - p.y0) | 0xFF000000u)
                            << "picture " << i << " at " << x << "," << y;
            }
            const host::PixelRect& r = layout.region;
            // The last pixel of the region shows the background only if no picture lies over it.
            // For the region {20, 20, 60, 50} that pixel is 59,49, which the covering picture
            // holds, so the check is left out there.
            bool cornerCovered = false;
            for (const host::PixelRect& p : layout.places)
                cornerCovered = cornerCovered || p.contains(r.x1 - 1, r.y1 - 1);
            if (!cornerCovered) {
                EXPECT_EQ(plain.pixel(r.x1 - 1, r.y1 - 1), background) << "the colour around them";
            }
        }
}

}  // namespace
}  // namespace form
