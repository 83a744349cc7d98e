// Prg: a value change through dispatch under each style (moves constituents, paints nothing),
// and the gradient painter at two sizes next to memset of the same pixels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "counted_alloc.hpp"
#include "host/dispatch.hpp"
#include "host/gdi.hpp"
#include "prg/prg.hpp"
#include "quiet_site.hpp"

namespace {

struct Size {
    double w, h;  // twips
};
// At 15 twips a pixel these are 281 x 52 and 1920 x 40 pixels. Benchmarks choose an entry by
// index, so the order matters to their arguments.
constexpr Size kSizes[] = {{4215, 780}, {28800, 600}};

// The site is declared before the bar built on it, so it is constructed first and destroyed last.
struct Bar {
    bench::QuietSite site;
    prg::Prg bar{site};
    explicit Bar(const Size& s) {
        bar.initialize();
        bar.initNew();
        bar.setExtent(s.w, s.h);
        bar.let_value(50);
        bar.let_BeginColor(0x000000);
        bar.let_EndColor(0xFFFFFF);
        bar.RedrawGradient();
    }
    // Read from the picture box rather than worked out from the extent, so the label gives the
    // same rectangle that BM_Memset sizes its buffer by.
    std::string label() const {
        const host::PixelRect r = bar.ProgressPic->clientPixelRect();
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " px";
    }
};

void BM_ValueByDispid(benchmark::State& state) {
    Bar b(kSizes[0]);
    b.bar.let_ProgressStyle(static_cast<int32_t>(state.range(0)));
    host::Variant v[2] = {host::Variant(int16_t{20}), host::Variant(int16_t{80})};
    // Both captions shaped once before counting: a text never shown before is laid out (and
    // allocates) the first time only.
    for (host::Variant& each : v)
        host::invoke(b.bar, 0x6803000A, host::InvokeKind::Let, {&each, 1}, nullptr, nullptr);
    const uint64_t fills = host::gdiCounters().fills, allocs = bench::allocations();
    int i = 0;
    for (auto _ : state) {
        host::invoke(b.bar, 0x6803000A, host::InvokeKind::Let, {&v[i ^= 1], 1}, nullptr, nullptr);
    }
    // Counted first: adding a counter allocates.
    bench::reportAllocations(state, allocs);
    state.counters["fills"] = static_cast<double>(host::gdiCounters().fills - fills);
    state.SetLabel(state.range(0) == prg::StaticStyle ? "StaticStyle" : "DynamicStyle");
}
BENCHMARK(BM_ValueByDispid)->Arg(prg::StaticStyle)->Arg(prg::DynamicStyle);

void BM_RedrawGradient(benchmark::State& state) {
    Bar b(kSizes[state.range(0)]);
    const uint64_t fills = host::gdiCounters().fills, allocs = bench::allocations();
    for (auto _ : state) {
        b.bar.RedrawGradient();
        benchmark::DoNotOptimize(b.bar.ProgressPic->persistentImage());  // completes the fills
    }
    state.counters["fills"] = benchmark::Counter(
        static_cast<double>(host::gdiCounters().fills - fills), benchmark::Counter::kAvgIterations);
    bench::reportAllocations(state, allocs);
    state.SetLabel(b.label());
}
// The arguments index kSizes; a size added there needs a wider range here and in BM_Memset.
BENCHMARK(BM_RedrawGradient)->DenseRange(0, 1);

// The same with the begin colour changed before each repaint, as a colour change repaints:
// nothing the last repaint worked out for its colours serves the next.
void BM_RedrawGradientNewColours(benchmark::State& state) {
    Bar b(kSizes[state.range(0)]);
    const host::OLE_COLOR begins[2] = {0x000000, 0x30A050};
    int i = 0;
    for (auto _ : state) {
        b.bar.BegColorShape->setFillColor(begins[i ^= 1]);
        b.bar.RedrawGradient();
        benchmark::DoNotOptimize(b.bar.ProgressPic->persistentImage());
    }
    state.SetLabel(b.label());
}
BENCHMARK(BM_RedrawGradientNewColours)->DenseRange(0, 1);

void BM_Memset(benchmark::State& state) {
    Bar b(kSizes[state.range(0)]);
    const host::PixelRect r = b.bar.ProgressPic->clientPixelRect();
    std::vector<uint32_t> pixels(static_cast<size_t>(r.width()) * r.height());
    for (auto _ : state) {
        std::memset(pixels.data(), static_cast<int>(state.iterations() & 0xFF), pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetLabel(b.label());
}
BENCHMARK(BM_Memset)->DenseRange(0, 1);

}  // namespace
