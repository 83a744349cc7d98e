// Ombre: a value change (moves one panel, paints nothing), the two-colour painter and a full
// layout at several sizes, next to memset of the same pixels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "counted_alloc.hpp"
#include "host/gdi.hpp"
#include "host/property_bag.hpp"
#include "ombre/ombre.hpp"
#include "quiet_site.hpp"

namespace {

// Times a single control on a bare site, with no form or canvas around it. Each benchmark builds a
// Bar of one of the sizes; those that report work read the fill and allocation counters just
// before the loop and hand them to countWork after it, so setup is left out of the counts. The
// plain memset at the same sizes gives the scale for the painting times.
struct Size {
    int w, h, orientation;
};
// Width and height are in pixels. DenseRange(0, 3) below uses every index of this table, so a
// change in its length needs those ranges changed too.
constexpr Size kSizes[] = {{209, 25, 1}, {281, 52, 1}, {1920, 40, 1}, {40, 600, 0}};

// site is declared before bar because bar is constructed on it and must be destroyed first.
struct Bar {
    bench::QuietSite site;
    ombre::Ombre bar{site};
    explicit Bar(const Size& s) {
        // Fills the state directly instead of through the let_ methods.
        ombre::State& st = bar.mutableState();
        st.Min = 0, st.Max = 100, st.Value = 50;
        st.Orientation = host::Variant(int32_t{s.orientation});
        bar.Picture2->setBackColor(0xFFFFFF);
        bar.Shape1->setBackColor(0x000000);
        // Twips at 15 per pixel, so 209 by 25 becomes 3135 by 375. It comes last, when orientation
        // and colours are already in place.
        bar.setExtent(s.w * 15.0, s.h * 15.0);
    }
};

// Fills and heap allocations per iteration of the loop that ran since `fills` and `allocs`.
// Allocations are read first: adding a counter allocates.
void countWork(benchmark::State& state, uint64_t fills, uint64_t allocs) {
    bench::reportAllocations(state, allocs);
    state.counters["fills"] = benchmark::Counter(
        static_cast<double>(host::gdiCounters().fills - fills), benchmark::Counter::kAvgIterations);
}

void BM_ValueByDispidMovesCover(benchmark::State& state) {
    Bar b(kSizes[0]);
    host::Variant v[2] = {host::Variant(int32_t{20}), host::Variant(int32_t{80})};
    const uint64_t fills = host::gdiCounters().fills, allocs = bench::allocations();
    int i = 0;
    for (auto _ : state) {
        // i ^= 1 picks 80 first, then 20, and so on. Bar starts at 50, so every put, the first
        // included, is a real change.
        host::invoke(b.bar, 0x68030009, host::InvokeKind::Let, {&v[i ^= 1], 1}, nullptr, nullptr);
    }
    countWork(state, fills, allocs);
}
BENCHMARK(BM_ValueByDispidMovesCover);

// The same through the name, as a late-bound caller without cached DISPIDs does.
void BM_ValueByNameMovesCover(benchmark::State& state) {
    Bar b(kSizes[0]);
    const std::string name = "value";  // not a literal the compiler could match at build time
    host::Variant v[2] = {host::Variant(int32_t{20}), host::Variant(int32_t{80})};
    const uint64_t fills = host::gdiCounters().fills, allocs = bench::allocations();
    int i = 0;
    for (auto _ : state) {
        // Looked up on every pass, which is the whole difference from the DISPID benchmark above.
        const host::DISPID id = host::getIDOfName(b.bar.classInfo(), name);
        host::invoke(b.bar, id, host::InvokeKind::Let, {&v[i ^= 1], 1}, nullptr, nullptr);
    }
    countWork(state, fills, allocs);
}
BENCHMARK(BM_ValueByNameMovesCover);

void BM_ValueByDispidSamePercent(benchmark::State& state) {
    Bar b(kSizes[0]);
    b.bar.let_Max(1000);
    // Out of 1000 these are 50% and 50.1%, the same whole percent, so the value changes while the
    // percentage does not. Only the first put differs, as it comes from 50, or 5%.
    host::Variant v[2] = {host::Variant(int32_t{500}), host::Variant(int32_t{501})};
    const uint64_t fills = host::gdiCounters().fills, allocs = bench::allocations();
    int i = 0;
    for (auto _ : state)
        host::invoke(b.bar, 0x68030009, host::InvokeKind::Let, {&v[i ^= 1], 1}, nullptr, nullptr);
    countWork(state, fills, allocs);
}
BENCHMARK(BM_ValueByDispidSamePercent);

void BM_PaintGradient(benchmark::State& state) {
    const Size& s = kSizes[state.range(0)];
    Bar b(s);
    // The size's first paint, completed: what a repaint of the same size reuses.
    b.bar.PaintGradient(*b.bar.Picture1, 0xFFFFFF, 0, s.orientation);
    benchmark::DoNotOptimize(b.bar.Picture1->persistentImage());
    const uint64_t fills = host::gdiCounters().fills, allocs = bench::allocations();
    for (auto _ : state) {
        b.bar.PaintGradient(*b.bar.Picture1, 0xFFFFFF, 0, s.orientation);
        benchmark::DoNotOptimize(b.bar.Picture1->persistentImage());  // completes the fills
    }
    countWork(state, fills, allocs);
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}
BENCHMARK(BM_PaintGradient)->DenseRange(0, 3);

void BM_UserControlResize(benchmark::State& state) {
    const Size& s = kSizes[state.range(0)];
    Bar b(s);
    int flip = 0;
    for (auto _ : state) {
        // The width alternates by one twip: at 209 pixels it goes from 3135 to 3136 and back. The
        // first pass adds the twip, since Bar has already set the plain width.
        b.bar.setExtent(s.w * 15.0 + (flip ^= 1), s.h * 15.0);  // a real size change each time
        benchmark::DoNotOptimize(b.bar.Picture1->persistentImage());
    }
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}
BENCHMARK(BM_UserControlResize)->DenseRange(0, 3);

void BM_Memset(benchmark::State& state) {
    const Size& s = kSizes[state.range(0)];
    std::vector<uint32_t> pixels(static_cast<size_t>(s.w) * s.h);
    for (auto _ : state) {
        // Four bytes a pixel, so 209 by 25 is 20900 bytes. ClobberMemory below keeps the compiler
        // from dropping writes that nobody reads.
        std::memset(pixels.data(), state.iterations() & 0xFF, pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}
BENCHMARK(BM_Memset)->DenseRange(0, 3);

}  // namespace

namespace {

// Persistence of one instance: the 22 entries written, and read back into a new instance.
void BM_SaveToBag(benchmark::State& state) {
    Bar b(kSizes[1]);
    b.bar.let_Caption("Загрузка");
    host::PropertyBag bag;
    for (auto _ : state) {
        // Emptied on each pass, so every save starts from the same bag and the entry count read
        // after the loop is that of one save.
        bag.clear();
        b.bar.save(bag);
        benchmark::DoNotOptimize(bag.size());
    }
    state.counters["entries"] = static_cast<double>(bag.size());
}
BENCHMARK(BM_SaveToBag);

void BM_LoadFromBag(benchmark::State& state) {
    Bar b(kSizes[1]);
    b.bar.let_Caption("Загрузка");
    host::PropertyBag bag;
    b.bar.save(bag);
    bench::QuietSite site;
    for (auto _ : state) {
        // A new instance each time, so its construction and destruction are timed along with the
        // load; the site is shared and outlives them all.
        ombre::Ombre fresh(site);
        fresh.load(bag);
        benchmark::DoNotOptimize(fresh.get_Value());
    }
}
BENCHMARK(BM_LoadFromBag);

}  // namespace
