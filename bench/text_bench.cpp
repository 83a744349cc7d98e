// Caption drawing: what a label pays when its text or font changes (shape + rasterise) against
// what it pays on every other repaint (composite the cached mask), and what a text seen before
// costs when its mask is shared.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The production layout given a text it never saw: shaped and rasterised, nothing shared.
void BM_NewTextShapeAndRasterise(benchmark::State& state) {
    const auto font = captionFont();
    host::Image image(281, 52, 0xFFFFFFFFu);
    const host::RECT clip{0, 0, image.width(), image.height()};
    host::TextLayout layout;
    uint64_t n = 0;
    for (auto _ : state) {
        const std::string text = "Шаг " + std::to_string(++n);
        const host::TextExtent e = layout.measure(text, font, kTwips96Dpi);
        layout.draw(image, (281 - e.width) / 2, (52 - e.height) / 2, clip, 0x000000);
        benchmark::DoNotOptimize(image.data());
    }
    reportCounts(state, layout);
}
BENCHMARK(BM_NewTextShapeAndRasterise);

// A caption cycling through percentages, as a bar's does: after the first pass every text's
// measurement and mask come from the shared tables.
void BM_CyclingCaption(benchmark::State& state) {
    const auto font = captionFont();
    host::Image image(281, 52, 0xFFFFFFFFu);
    const host::RECT clip{0, 0, image.width(), image.height()};
    host::TextLayout layout;
    int v = 0;
    for (auto _ : state) {
        v = (v + 1) % 101;
        const host::TextExtent e = layout.measure(" " + std::to_string(v) + "%", font, kTwips96Dpi);
        layout.draw(image, (281 - e.width) / 2, (52 - e.height) / 2, clip, 0x000000);
        benchmark::DoNotOptimize(image.data());
    }
    reportCounts(state, layout);
}
BENCHMARK(BM_CyclingCaption);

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

// The memory limit for the figures above: memset of the 281 x 52 pixels they draw into.
void BM_MemsetSamePixels(benchmark::State& state) {
    std::vector<uint32_t> pixels(281 * 52);
    for (auto _ : state) {
        std::memset(pixels.data(), static_cast<int>(state.iterations() & 0xFF), pixels.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetSamePixels);

}  // namespace
