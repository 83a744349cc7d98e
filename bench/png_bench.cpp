// PNG output of a rendered bar, next to clearing the same number of bytes: the render loop
// writes one such frame per step, so encoding should stay well under a millisecond
// (aim: 350 us for 281x52).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/codec/png_encode.hpp"
#include "host/image.hpp"

namespace {

constexpr int32_t kWidth = 281, kHeight = 52;

// Ten made-up glyphs of 6x10 pixels (about a third of each cell inked), the shapes a caption
// puts on a bar.
bool glyphInk(int glyph, int x, int y) {
    uint32_t h = static_cast<uint32_t>(glyph * 977 + y * 131 + x * 29);
    h ^= h >> 7;
    h *= 2654435761u;
    return x < 5 && y < 9 && (h >> 29) < 3;
}

// A horizontal two-colour gradient with a caption of 14 glyphs in white across the middle.
host::Image barFrame() {
    host::Image image(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t t = static_cast<uint32_t>(x * 255 / (kWidth - 1));
            image.setPixel(x, y, 0xFF000000u | ((255 - t) << 16) | ((64 + t / 2) << 8) | t);
        }
    const char* caption = "Loading 47% 12";
    const int32_t left = (kWidth - 14 * 6) / 2, top = (kHeight - 10) / 2;
    for (int i = 0; caption[i]; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x)
                if (glyphInk(caption[i] % 10, x, y))
                    image.setPixel(left + i * 6 + x, top + y, 0xFFFFFFFF);
    return image;
}

void BM_EncodePng(benchmark::State& state) {
    const host::Image image = barFrame();
    host::codec::PngEncoder encoder;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& png = encoder.encode(image);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMicrosecond);

void BM_MemsetSameBytes(benchmark::State& state) {
    std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
    int value = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), value++ & 0xFF, buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
