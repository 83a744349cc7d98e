// What the GTK bar pays to show a changed picture: the control's pixels made into a texture (one
// copy, no conversion of the pixel format), next to memset of the same pixels.

#include <benchmark/benchmark.h>

#include <cstring>

#include "host/image.hpp"
#include "toolkits/gtk/texture.hpp"

namespace {

void BM_PictureToTexture(benchmark::State& state) {
    const host::Image image(static_cast<int32_t>(state.range(0)),
                            static_cast<int32_t>(state.range(1)), 0xFF336699u);
    for (auto _ : state) {
        GdkTexture* t = ctlgtk::textureOf(image);
        benchmark::DoNotOptimize(t);
        g_object_unref(t);
    }
    state.SetBytesProcessed(state.iterations() * image.strideBytes() * image.height());
}
BENCHMARK(BM_PictureToTexture)->Args({281, 52})->Args({1920, 40})->Args({1920, 1080});

// The reference: memset of the same pixels.
void BM_MemsetSamePixels(benchmark::State& state) {
    host::Image image(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        std::memset(image.data(), static_cast<int>(state.iterations() & 0xFF),
                    static_cast<size_t>(image.strideBytes()) * image.height());
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(state.iterations() * image.strideBytes() * image.height());
}
BENCHMARK(BM_MemsetSamePixels)->Args({281, 52})->Args({1920, 40})->Args({1920, 1080});

}  // namespace
