// Form files: loading and saving a form of 100 controls, whole and in parts (the text alone,
// and the atomic save, whose fsync calls are most of its time on a real disk).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "form/form_file.hpp"
#include "form/linked/classes.hpp"

namespace {

// Times a form of many controls on its way to text or disk and back. Each benchmark builds the
// same form with makeForm before its loop, so that work is not in the result. Those that touch the
// disk do so in a Folder, which removes its files when the benchmark function ends.
constexpr int kControls = 100;

form::Form makeForm() {
    form::Form f;
    f.width = 12000;
    f.height = 12000;
    const form::ClassSource& classes = form::standardClasses();
    for (int i = 0; i < kControls; ++i) {
        // Four columns of 25 rows. The last bar, i = 99, sits at x 9000, y 10800 and, at 2900 by
        // 420, ends at 11900 and 11220, inside the form's 12000 by 12000.
        form::InstanceRef bar = f.create(classes, "OmbrebarLib.Ombre", "Bar" + std::to_string(i),
                                         (i % 4) * 3000, (i / 4) * 450);
        bar->resize(2900, 420);
        host::Dispatchable& o = bar->object();
        host::letProperty(o, "Value", host::Variant(int32_t{i}));
        // Cyrillic text puts characters outside ASCII through the writer and the parser.
        host::letProperty(o, "Caption", host::Variant("Шаг " + std::to_string(i)));
        // A different colour for each bar; the largest, 99 * 0x010203 = 0x63C729, still fits in 24
        // bits.
        host::letProperty(o, "BeginColor", host::Variant(int32_t{i * 0x010203}));
        // The font is an object, so it is put with setProperty rather than letProperty. Each bar
        // gets a Font of its own.
        host::setProperty(o, "Font", host::Variant(std::make_shared<host::Font>("DejaVu Sans", 9)));
    }
    return f;
}

class Folder {
  public:
    Folder() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char name[] = "/tmp/form-bench-XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec instead of throwing it out of the
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void BM_SerializeForm(benchmark::State& state) {
    form::Form f = makeForm();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = form::serializeFormDocument(form::documentOf(f));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_SerializeForm)->Unit(benchmark::kMillisecond);

void BM_SaveForm(benchmark::State& state) {
    form::Form f = makeForm();
    Folder dir;
    const std::string path = dir.file("form.json");
    // Every pass saves to the same path, so after the first one an existing file is replaced.
    for (auto _ : state) form::saveForm(f, path);
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_SaveForm)->Unit(benchmark::kMillisecond);

void BM_ParseForm(benchmark::State& state) {
    form::Form f = makeForm();
    const std::string text = form::serializeFormDocument(form::documentOf(f));
    for (auto _ : state) {
        // Parses from memory; no file named form.json is made in this benchmark.
        form::FormDocument doc =
            form::parseFormDocument(text, "form.json", form::standardClasses());
        benchmark::DoNotOptimize(doc.controls.data());
    }
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_ParseForm)->Unit(benchmark::kMillisecond);

// Reading, checking, creating every control, loading its bag and laying it out.
void BM_LoadForm(benchmark::State& state) {
    form::Form f = makeForm();
    Folder dir;
    const std::string path = dir.file("form.json");
    form::saveForm(f, path);
    const form::Environment settings;
    for (auto _ : state) {
        // loaded goes out of scope on each pass, so destroying the controls is part of the
        // measured time.
        form::Form loaded = form::loadForm(path, form::standardClasses(), settings);
        benchmark::DoNotOptimize(loaded.instances().data());
    }
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_LoadForm)->Unit(benchmark::kMillisecond);

}  // namespace
