// The cost of the module boundary: the same work on an Ombre linked into the container and on
// one in its module, reached through the registry and the binary interface.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "form/form.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "modules/client/loader.hpp"

namespace {

// A registry of this build's modules for the run of the program.
class Registry {
  public:
    Registry() {
        char name[] = "/tmp/module-bench-XXXXXX";
        if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
        folder_ = name;
        const std::string file = folder_ + "/registry";
        ::setenv("CTL_REGISTRY", file.c_str(), 1);
        if (ctl::client::loadModule(OMBREBAR_MODULE, "bench")->registerServer() != ctl::S_OK)
            throw std::runtime_error("cannot register the module");
        classes_ = std::make_unique<form::RegisteredClasses>(file);
    }
    ~Registry() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const form::ClassSource& classes() const { return *classes_; }

  private:
    std::string folder_;
    std::unique_ptr<form::RegisteredClasses> classes_;
};

const form::ClassSource& source(int64_t modules) {
    static const Registry registry;
    return modules ? registry.classes() : form::standardClasses();
}

void label(benchmark::State& state) {
    state.SetLabel(state.range(0) ? "module" : "linked");
}

// A Value put by DISPID that moves the cover.
void BM_ValueByDispid(benchmark::State& state) {
    form::Form f;
    form::InstanceRef bar = f.create(source(state.range(0)), "OmbrebarLib.Ombre", "Bar1");
    bar->resize(4215, 780);
    const host::DISPID id = host::getIDOfName(bar->classInfo(), "Value");
    int32_t v = 0;
    for (auto _ : state) {
        host::Variant arg(int32_t{v = (v + 37) % 101});
        host::ErrorInfo error;
        if (bar->invoke(id, host::InvokeKind::Let, {&arg, 1}, nullptr, &error) != 0)
            state.SkipWithError(error.description.c_str());
    }
    label(state);
}
BENCHMARK(BM_ValueByDispid)->Arg(0)->Arg(1);

// A Value change and the form's picture brought up to date (dirty region, region redraw).
void BM_ValueAndCanvasUpdate(benchmark::State& state) {
    form::Form f;
    f.width = 4500;
    f.height = 1200;
    form::InstanceRef bar = f.create(source(state.range(0)), "OmbrebarLib.Ombre", "Bar1");
    bar->resize(4215, 780);
    form::FormCanvas canvas(f);
    canvas.update();
    int32_t v = 0;
    for (auto _ : state) {
        host::letProperty(bar->object(), "Value", host::Variant(int32_t{v = (v + 37) % 101}));
        benchmark::DoNotOptimize(canvas.update());
    }
    label(state);
}
BENCHMARK(BM_ValueAndCanvasUpdate)->Arg(0)->Arg(1);

// A whole frame of the control.
void BM_RenderWhole(benchmark::State& state) {
    form::Form f;
    form::InstanceRef bar = f.create(source(state.range(0)), "OmbrebarLib.Ombre", "Bar1");
    bar->resize(4215, 780);
    for (auto _ : state) benchmark::DoNotOptimize(bar->render());
    label(state);
}
BENCHMARK(BM_RenderWhole)->Arg(0)->Arg(1);

}  // namespace
