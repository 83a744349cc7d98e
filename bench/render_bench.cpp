// Rendering a 281 x 52 pixel control (a gradient picture box with a 3D edge, a cover panel and
// a caption), Ombre and Prg at that size, next to memset of the same pixels (the memory limit) and
// PNG encoding.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/codec/png_encode.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/render/renderer.hpp"
#include "host/user_control.hpp"
#include "ombre/ombre.hpp"
#include "prg/prg.hpp"
#include "quiet_site.hpp"

namespace {

// In pixels; the extents below multiply by 15 to get twips, 4215 x 780.
constexpr int kW = 281, kH = 52;

// A small control tree built entirely in the constructor: bar sits in the control, cover and
// caption sit in bar. The pointers are addresses of what add() returned, and Scene never deletes
// them.
class Scene : public host::UserControl {
  public:
    explicit Scene(host::Site& site) : host::UserControl(site, "Scene") {
        setExtent(kW * 15, kH * 15);
        bar = &add<host::PictureBox>("Bar");
        bar->setBorderStyle(1);
        bar->Move(0, 0, kW * 15, kH * 15);
        // From here on, bar's drawing and the positions of its children use a 512 x 512 scale
        // instead of twips.
        bar->setScaleWidth(512);
        bar->setScaleHeight(512);
        // Each band is 2 units wide: k = 0 fills 0 to 2 and k = 255 fills 510 to 512, so the 256
        // bands meet without gaps. With 512 units over about 281 pixels, a band is roughly one
        // pixel wide.
        for (int k = 0; k < 256; ++k)
            bar->Line(2 * k, 0, 2 * k + 2, 512, host::RGB(static_cast<uint8_t>(k), 64, 200),
                      host::PictureBox::LineMode::BoxFill);
        cover = &bar->add<host::PictureBox>("Cover");
        cover->setBorderStyle(0);
        cover->setBackColor(0x8000000F);
        // Starts at 256, half of the 512 scale, and runs far past the right edge, so the left half
        // of the gradient stays visible, matching the 50% caption.
        cover->Move(256, 0, 4096, 512);
        caption = &bar->add<host::Label>("Caption");
        caption->setBackStyle(0);
        caption->setAutoSize(true);
        caption->Font()->setBold(true);
        caption->setCaption(" 50%");
        caption->Move(230, 180);
    }
    const host::ClassInfo& classInfo() const override {
        // Static, because the caller gets a reference that must outlive the call.
        static const host::ClassInfo info{"Scene", "Bench.Scene", {}, {}, {}};
        return info;
    }
    host::PictureBox* bar;
    host::PictureBox* cover;
    host::Label* caption;
};

// Nothing changes between draws, and the target is allocated once, so the loop times repeated
// drawing alone.
void BM_RenderCaptionUnchanged(benchmark::State& state) {
    bench::QuietSite site;
    Scene scene(site);
    host::Image target(kW, kH);
    const host::PixelRect all{0, 0, kW, kH};
    for (auto _ : state) {
        host::render(scene, target, all);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_RenderCaptionUnchanged);

void BM_RenderAfterCaptionChange(benchmark::State& state) {
    bench::QuietSite site;
    Scene scene(site);
    host::Image target(kW, kH);
    const host::PixelRect all{0, 0, kW, kH};
    int v = 0;
    for (auto _ : state) {
        // Consecutive texts always differ (\" 0%\", \" 1%\", up to \" 99%\", then \" 0%\" again),
        // so no iteration sets the caption it already has. Building the string is part of the
        // measured time.
        scene.caption->setCaption(std::string(" ").append(std::to_string(v++ % 100)).append("%"));
        host::render(scene, target, all);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_RenderAfterCaptionChange);

// The two controls at the same size, drawn whole: Ombre (0) and Prg (1), each with a caption.
struct Controls {
    // Declared first so that it outlives both controls, which are constructed with it.
    bench::QuietSite site;
    ombre::Ombre ombre{site};
    prg::Prg prg{site};
    Controls() {
        // Each control goes through initialize and initNew before its extent and properties are
        // set, the same order the Prg benchmarks use.
        ombre.initialize();
        ombre.initNew();
        ombre.setExtent(kW * 15, kH * 15);
        ombre.let_Caption("Загрузка");
        ombre.let_Value(50);
        prg.initialize();
        prg.initNew();
        prg.setExtent(kW * 15, kH * 15);
        prg.let_value(50);
        prg.let_Caption("Загрузка");
    }
    // Zero picks Ombre, anything else Prg. The casts give both branches one type, which the
    // conditional operator needs; the reference is valid only as long as this Controls object.
    host::UserControl& pick(int64_t which) {
        return which ? static_cast<host::UserControl&>(prg)
                     : static_cast<host::UserControl&>(ombre);
    }
};

// Second argument: 1 leaves out what is painted over (as production does), 0 the plain path.
void BM_ControlRenderUnchanged(benchmark::State& state) {
    Controls c;
    host::UserControl& control = c.pick(state.range(0));
    const host::RenderPath path =
        state.range(1) ? host::RenderPath::SkipHidden : host::RenderPath::Plain;
    host::Image target(kW, kH);
    const host::PixelRect all{0, 0, kW, kH};
    // One draw before timing starts, so that first-time work does not count towards the repeated
    // draws.
    host::render(control, target, all, path);
    for (auto _ : state) {
        host::render(control, target, all, path);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetLabel(std::string(state.range(0) ? "Prg" : "Ombre") +
                   (state.range(1) ? "" : ", plain path"));
}
// Pairs of control and path: Ombre and Prg with hidden parts skipped, then both again on the plain
// path.
BENCHMARK(BM_ControlRenderUnchanged)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});

// A caption change each time, then the whole control drawn.
void BM_ControlRenderAfterCaptionChange(benchmark::State& state) {
    Controls c;
    host::UserControl& control = c.pick(state.range(0));
    host::Image target(kW, kH);
    const host::PixelRect all{0, 0, kW, kH};
    int v = 0;
    for (auto _ : state) {
        v = (v + 1) % 100;
        std::string caption = "Шаг " + std::to_string(v);
        // The caption is set through the concrete type, while drawing goes through the base
        // reference. Only one branch runs, so the string is moved once.
        if (state.range(0))
            c.prg.let_Caption(std::move(caption));
        else
            c.ombre.let_Caption(std::move(caption));
        host::render(control, target, all);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetLabel(state.range(0) ? "Prg" : "Ombre");
}
BENCHMARK(BM_ControlRenderAfterCaptionChange)->Arg(0)->Arg(1);

void BM_MemsetSamePixels(benchmark::State& state) {
    // 281 * 52 = 14612 pixels of 4 bytes, 58448 bytes for each memset.
    std::vector<uint32_t> pixels(kW * kH);
    for (auto _ : state) {
        std::memset(pixels.data(), static_cast<int>(state.iterations() & 0xFF), pixels.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetSamePixels);

void BM_PngEncode(benchmark::State& state) {
    bench::QuietSite site;
    Scene scene(site);
    // Rendered once outside the loop, so only encoding is timed. The encoder is reused too, and
    // the counter reports the size from the last iteration.
    const host::Image frame = host::render(scene);
    host::codec::PngEncoder encoder;
    size_t bytes = 0;
    for (auto _ : state) bytes = encoder.encode(frame).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngEncode);

}  // namespace
