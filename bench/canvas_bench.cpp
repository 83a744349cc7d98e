// The form canvas as forms grow: one bar's value change brought onto the form's picture with 1,
// 10, 100 and 1000 bars on the form, the whole form drawn again at those sizes, and at 1920x40
// the canvas path against the bar's own redraw of its changed region; each next to memset of
// the same pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "form/form.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "host/stream_pixels.hpp"

namespace {

constexpr host::DISPID kValue = 0x68030009;  // Ombre's Value
constexpr int kColumns = 10;
constexpr int kBarWidth = 281, kBarHeight = 52, kGap = 8;  // pixels

// `bars` Ombre bars in rows of ten, the form just large enough for them.
struct BarForm {
    form::Form form;
    explicit BarForm(int bars, int barWidth = kBarWidth, int barHeight = kBarHeight) {
        const int columns = bars < kColumns ? bars : kColumns;
        const int rows = (bars + kColumns - 1) / kColumns;
        form.width = 15.0 * (columns * (barWidth + kGap) + kGap);
        form.height = 15.0 * (rows * (barHeight + kGap) + kGap);
        for (int i = 0; i < bars; ++i) {
            const double x = 15.0 * (kGap + (i % kColumns) * (barWidth + kGap));
            const double y = 15.0 * (kGap + (i / kColumns) * (barHeight + kGap));
            form::InstanceRef bar = form.create(form::standardClasses(), "OmbrebarLib.Ombre",
                                                "Bar" + std::to_string(i), x, y);
            bar->resize(15.0 * barWidth, 15.0 * barHeight);
        }
    }
    // The last bar: the one a search over the layers would find last.
    form::Instance& last() { return *form.instances().back(); }
};

void putValue(benchmark::State& state, form::Instance& bar, int32_t v) {
    host::Variant arg(v);
    host::ErrorInfo error;
    if (bar.invoke(kValue, host::InvokeKind::Let, {&arg, 1}, nullptr, &error) != 0)
        state.SkipWithError(error.description.c_str());
}

void BM_ValueAndCanvasUpdate(benchmark::State& state) {
    BarForm f(static_cast<int>(state.range(0)));
    form::FormCanvas canvas(f.form);
    canvas.update();
    int32_t v = 20;
    for (auto _ : state) {
        putValue(state, f.last(), v = 100 - v);  // 20 <-> 80
        benchmark::DoNotOptimize(canvas.update());
    }
    state.counters["bars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ValueAndCanvasUpdate)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// Every bar's value changed, then one canvas update: the changed regions stay apart, so the
// background and what did not change between them are not composed again.
void BM_AllValuesAndCanvasUpdate(benchmark::State& state) {
    BarForm f(static_cast<int>(state.range(0)));
    form::FormCanvas canvas(f.form);
    canvas.update();
    int32_t v = 20;
    for (auto _ : state) {
        v = 100 - v;
        for (const form::InstanceRef& bar : f.form.instances()) putValue(state, *bar, v);
        benchmark::DoNotOptimize(canvas.update());
    }
    state.counters["bars"] = static_cast<double>(state.range(0));
    state.counters["rects"] = static_cast<double>(canvas.changedRects().size());
}
BENCHMARK(BM_AllValuesAndCanvasUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void redrawWholeForm(benchmark::State& state, form::FormCanvas::Visit visit) {
    BarForm f(static_cast<int>(state.range(0)));
    form::FormCanvas canvas(f.form, visit);
    canvas.update();
    for (auto _ : state) {
        canvas.redrawAll();
        benchmark::DoNotOptimize(canvas.image().data());
    }
    state.counters["bars"] = static_cast<double>(state.range(0));
    state.counters["pixels"] =
        static_cast<double>(canvas.image().width()) * canvas.image().height();
}
void BM_RedrawWholeForm(benchmark::State& state) {
    redrawWholeForm(state, form::FormCanvas::Visit::Changed);
}
BENCHMARK(BM_RedrawWholeForm)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The plain way beside it: every layer drawn, then the whole form composed at once.
void BM_RedrawWholeFormPlain(benchmark::State& state) {
    redrawWholeForm(state, form::FormCanvas::Visit::Every);
}
BENCHMARK(BM_RedrawWholeFormPlain)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// The reference for the whole form: memset of its pixels.
void BM_MemsetForm(benchmark::State& state) {
    BarForm f(static_cast<int>(state.range(0)));
    form::FormCanvas canvas(f.form);
    canvas.update();
    std::vector<uint32_t> pixels(static_cast<size_t>(canvas.image().width()) *
                                 canvas.image().height());
    for (auto _ : state) {
        std::memset(pixels.data(), static_cast<int>(state.iterations() & 0xFF), pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels.size());
}
BENCHMARK(BM_MemsetForm)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What the memory allows a whole redraw of these bars: the same pixels read and written with no
// drawing work at all. Each bar's left half copied row by row from a picture of the bar's size
// (as a bar at its design value shows its retained gradient there), its right half filled, bar
// by bar along each row of bars, then the gaps filled. Unlike memset, the writes go through the
// cache, as the controls' own do. With a second argument of 1, every row of a bar is copied from
// the first row of its picture: what the same writes cost with the pictures' reads (nearly) gone,
// as if a picture whose rows are all alike were known to be so.
void copyFloorForm(benchmark::State& state, bool streamed) {
    const int bars = static_cast<int>(state.range(0));
    const bool oneRow = state.range(1) != 0;
    BarForm f(bars);
    form::FormCanvas canvas(f.form);
    canvas.update();
    host::Image form(canvas.image().width(), canvas.image().height());
    std::vector<host::Image> pictures;
    for (int i = 0; i < bars; ++i) pictures.emplace_back(kBarWidth, kBarHeight, 0xFF102030u + i);
    const int copied = (kBarWidth + 1) / 2;
    const uint32_t back = 0xFFD4D0C8u, cover = 0xFFFFFF00u;
    auto fillRow = [&](uint32_t* row, int n) {
        if (streamed)
            host::fillPixelsStream(row, static_cast<size_t>(n), back);
        else
            host::fillPixels(row, static_cast<size_t>(n), back);
    };
    for (auto _ : state) {
        for (int first = 0; first < bars; first += kColumns) {
            const int y0 = kGap + (first / kColumns) * (kBarHeight + kGap);
            for (int i = first; i < std::min(bars, first + kColumns); ++i) {
                uint32_t* at = form.row(y0) + kGap + (i % kColumns) * (kBarWidth + kGap);
                for (int y = 0; y < kBarHeight; ++y, at += form.width()) {
                    if (streamed) {
                        host::copyPixelsStream(at, pictures[i].row(oneRow ? 0 : y), copied);
                        host::fillPixelsStream(at + copied, kBarWidth - copied, cover);
                    } else {
                        std::memcpy(at, pictures[i].row(oneRow ? 0 : y), copied * 4);
                        host::fillPixels(at + copied, kBarWidth - copied, cover);
                    }
                }
            }
            for (int y = y0 - kGap; y < y0; ++y) fillRow(form.row(y), form.width());
            for (int y = y0; y < y0 + kBarHeight; ++y)
                for (int x = 0; x < form.width(); x += kBarWidth + kGap)
                    host::fillPixels(form.row(y) + x, std::min(kGap, form.width() - x), back);
        }
        for (int y = form.height() - kGap; y < form.height(); ++y)
            fillRow(form.row(y), form.width());
        if (streamed) host::streamFence();
        benchmark::DoNotOptimize(form.data());
        benchmark::ClobberMemory();
    }
    state.counters["bars"] = static_cast<double>(bars);
}
void BM_CopyFloorForm(benchmark::State& state) {
    copyFloorForm(state, false);
}
BENCHMARK(BM_CopyFloorForm)
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same in streaming stores, as the whole redraw of a picture larger than the cache writes:
// the rows of bars and the gaps' full lines written without reading them first.
void BM_StreamFloorForm(benchmark::State& state) {
    copyFloorForm(state, true);
}
BENCHMARK(BM_StreamFloorForm)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// At 1920x40: the value change through the canvas, against the bar redrawing its changed region
// into its own image, which is what the canvas adds composition to.
void BM_WideValueAndCanvasUpdate(benchmark::State& state) {
    BarForm f(1, 1920, 40);
    form::FormCanvas canvas(f.form);
    canvas.update();
    int32_t v = 20;
    for (auto _ : state) {
        putValue(state, f.last(), v = 100 - v);
        benchmark::DoNotOptimize(canvas.update());
    }
}
BENCHMARK(BM_WideValueAndCanvasUpdate);

void BM_WideValueAndOwnRedraw(benchmark::State& state) {
    BarForm f(1, 1920, 40);
    form::Instance& control = f.last();
    host::Image own = control.render();
    control.takeDirtyRegion();
    int32_t v = 20;
    for (auto _ : state) {
        putValue(state, f.last(), v = 100 - v);
        control.render(own, control.takeDirtyRegion());
        benchmark::DoNotOptimize(own.data());
    }
}
BENCHMARK(BM_WideValueAndOwnRedraw);

void BM_WideMemset(benchmark::State& state) {
    std::vector<uint32_t> pixels(1920 * 40);
    for (auto _ : state) {
        std::memset(pixels.data(), static_cast<int>(state.iterations() & 0xFF), pixels.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WideMemset);

}  // namespace
