// Caption drawing: what a label pays when its text or font changes (shape + rasterise) against
// what it pays on every other repaint (composite the cached mask).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "host/text.hpp"

namespace {

constexpr float kTwips96Dpi = 15;
const std::string kCaption = " 50%";

std::shared_ptr<host::Font> captionFont() {
    return std::make_shared<host::Font>("MS Sans Serif", 8.25, true);
}

void reportCounts(benchmark::State& state, const host::TextLayout& layout) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["shapes/iter"] = static_cast<double>(layout.shapeCount()) / n;
    state.counters["rasters/iter"] = static_cast<double>(layout.rasterCount()) / n;
}

// A new font version every iteration: the layout re-shapes, then the draw re-rasterises.
void BM_ShapeAndRasterise(benchmark::State& state) {
    const auto font = captionFont();
    host::Image image(281, 52, 0xFFFFFFFFu);
    const host::RECT clip{0, 0, image.width(), image.height()};
    host::TextLayout layout(host::TextLayout::Shaping::Plain);  // shared results would skip it
    for (auto _ : state) {
        font->setSize(8.25);
        const host::TextExtent e = layout.measure(kCaption, font, kTwips96Dpi);
        layout.draw(image, (281 - e.width) / 2, (52 - e.height) / 2, clip, 0x000000);
        benchmark::DoNotOptimize(image.data());
    }
    reportCounts(state, layout);
}
BENCHMARK(BM_ShapeAndRasterise);

// Shaping alone, for comparison: measuring after a font change, without drawing.
void BM_ShapeOnly(benchmark::State& state) {
    const auto font = captionFont();
    host::TextLayout layout(host::TextLayout::Shaping::Plain);
    for (auto _ : state) {
        font->setSize(8.25);
        benchmark::DoNotOptimize(layout.measure(kCaption, font, kTwips96Dpi));
    }
    reportCounts(state, layout);
}
BENCHMARK(BM_ShapeOnly);

// A caption cycling between two texts, measured from the results shared across layouts.
void BM_SharedMeasure(benchmark::State& state) {
    const auto font = captionFont();
    const std::string texts[2] = {" 20%", " 80%"};
    host::TextLayout layout;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(layout.measure(texts[i ^= 1], font, kTwips96Dpi));
    reportCounts(state, layout);
}
BENCHMARK(BM_SharedMeasure);

// The repaint path: the same text and font (a cache hit) drawn in alternating colours.
void BM_CachedDraw(benchmark::State& state) {
    const auto font = captionFont();
    host::Image image(281, 52, 0xFFFFFFFFu);
    const host::RECT clip{0, 0, image.width(), image.height()};
    host::TextLayout layout;
    uint32_t frame = 0;
    for (auto _ : state) {
        const host::TextExtent e = layout.measure(kCaption, font, kTwips96Dpi);
        const host::COLORREF color = (++frame & 1) ? 0x000000 : 0xFFFFFF;
        layout.draw(image, (281 - e.width) / 2, (52 - e.height) / 2, clip, color);
        benchmark::DoNotOptimize(image.data());
    }
    reportCounts(state, layout);
}
BENCHMARK(BM_CachedDraw);

}  // namespace
