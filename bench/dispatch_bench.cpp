// Late-bound property puts against a direct call, on a class with a control-sized member table.
//
// Aims: a Long put by DISPID within 50 ns, by name (getIDOfName + invoke) within 150 ns, and no
// heap allocation on either path. Every allocation in the program is counted; a benchmark whose
// loop allocated reports it as an error.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "counted_alloc.hpp"
#include "host/dispatch.hpp"

namespace {

using namespace host;

// Shaped like a progress bar: twenty members, the Value the benchmarks put near the end of the
// table so both look-ups walk most of it.
class Meter : public Dispatchable {
  public:
    const ClassInfo& classInfo() const override;

    virtual int32_t value() const { return value_; }
    virtual void setValue(int32_t v) {
        if (v < min_ || v > max_) raise(err::InvalidPropertyValue);
        value_ = v;
    }

    int32_t min() const { return min_; }
    void setMin(int32_t v) { min_ = v; }
    int32_t max() const { return max_; }
    void setMax(int32_t v) { max_ = v; }
    int16_t small() const { return small_; }
    void setSmall(int16_t v) { small_ = v; }
    bool flag() const { return flag_; }
    void setFlag(bool v) { flag_ = v; }
    OLE_COLOR color() const { return color_; }
    void setColor(OLE_COLOR v) { color_ = v; }
    const std::string& text() const { return text_; }
    void setText(const std::string& v) { text_ = v; }
    FontRef font() const { return font_; }
    void setFont(FontRef v) { font_ = std::move(v); }
    int32_t percent() const { return max_ > min_ ? (value_ - min_) * 100 / (max_ - min_) : 0; }
    void refresh() {}

  private:
    int32_t value_ = 0, min_ = 0, max_ = 1 << 20;
    int16_t small_ = 0;
    bool flag_ = false;
    OLE_COLOR color_ = 0;
    std::string text_;
    FontRef font_;
};

using namespace member_flags;
constexpr MemberInfo kMeterMembers[] = {
    property<&Meter::small, &Meter::setSmall>("Appearance", 1),
    property<&Meter::color, &Meter::setColor>("BackColor", -501),
    property<&Meter::small, &Meter::setSmall>("BorderStyle", -504),
    property<&Meter::text, &Meter::setText>("Caption", -518),
    property<&Meter::flag, &Meter::setFlag>("Enabled", -514),
    property<&Meter::font, &Meter::setFont>("Font", DISPID_FONT),
    property<&Meter::color, &Meter::setColor>("ForeColor", -513),
    property<&Meter::max, &Meter::setMax>("Max", 2),
    property<&Meter::min, &Meter::setMin>("Min", 3),
    property<&Meter::small, &Meter::setSmall>("MousePointer", 4),
    property<&Meter::small, &Meter::setSmall>("Orientation", 5),
    property<&Meter::percent>("Percent", 6),
    property<&Meter::small, &Meter::setSmall>("Scrolling", 7),
    property<&Meter::flag, &Meter::setFlag>("ShowText", 8),
    property<&Meter::flag, &Meter::setFlag>("Smooth", 9),
    property<&Meter::small, &Meter::setSmall>("Style", 10),
    property<&Meter::small, &Meter::setSmall>("TextPosition", 11),
    property<&Meter::flag, &Meter::setFlag>("Visible", 12),
    property<&Meter::value, &Meter::setValue>("Value", DISPID_VALUE, {}, DefaultMember | Bindable),
    method<&Meter::refresh>("Refresh", -550, {}),
};
constexpr ClassInfo kMeterInfo{"Meter", "BenchLib.Meter", kMeterMembers, {}, {}};
const ClassInfo& Meter::classInfo() const {
    return kMeterInfo;
}

// Runs `put(i)` in the timed loop and reports the heap allocations it made; returns the last
// value put.
template <class Put>
int32_t runCounted(benchmark::State& state, Put put) {
    int32_t i = 0, last = -1;
    const uint64_t before = bench::allocations();
    for (auto _ : state) {
        put(i);
        last = i;
        i = (i + 1) & 0xFFFF;
    }
    if (bench::reportAllocations(state, before) != 0)
        state.SkipWithError("the put allocated on the heap");
    return last;
}

void checkPut(benchmark::State& state, const Meter& meter, int32_t last) {
    if (last >= 0 && meter.value() != last) state.SkipWithError("the value was not put");
}

void BM_PutLongByDispid(benchmark::State& state) {
    auto meter = std::make_unique<Meter>();
    Dispatchable& object = *meter;
    Variant arg;
    ErrorInfo error;
    const int32_t last = runCounted(state, [&](int32_t i) {
        arg = Variant(i);
        const HRESULT hr = invoke(object, DISPID_VALUE, InvokeKind::Let,
                                  std::span<Variant>(&arg, 1), nullptr, &error);
        if (hr != S_OK) state.SkipWithError("invoke failed");
    });
    checkPut(state, *meter, last);
}
BENCHMARK(BM_PutLongByDispid);

void BM_PutLongByName(benchmark::State& state) {
    auto meter = std::make_unique<Meter>();
    Dispatchable& object = *meter;
    // Not a literal the compiler could match at build time.
    const std::string name = state.range(0) ? "value" : "Value";
    Variant arg;
    ErrorInfo error;
    const int32_t last = runCounted(state, [&](int32_t i) {
        arg = Variant(i);
        const DISPID id = getIDOfName(object.classInfo(), name);
        const HRESULT hr =
            invoke(object, id, InvokeKind::Let, std::span<Variant>(&arg, 1), nullptr, &error);
        if (hr != S_OK) state.SkipWithError("invoke failed");
    });
    checkPut(state, *meter, last);
}
BENCHMARK(BM_PutLongByName)->ArgName("folded")->Arg(0)->Arg(1);

void BM_DirectVirtualSetter(benchmark::State& state) {
    auto meter = std::make_unique<Meter>();
    Meter* target = meter.get();
    const int32_t last = runCounted(state, [&](int32_t i) {
        benchmark::DoNotOptimize(target);  // keeps the call virtual
        target->setValue(i);
    });
    checkPut(state, *meter, last);
}
BENCHMARK(BM_DirectVirtualSetter);

}  // namespace
