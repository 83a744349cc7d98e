// Property bags of any entries, types and values loaded into each control, which is then sized,
// drawn and saved: run-time errors are allowed, crashes, leaks and unbounded memory are not.

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "form/form.hpp"
#include "form/form_file.hpp"
#include "form/linked/classes.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"

namespace {

// An entry's name is drawn from this table by index and its value is drawn separately, so one bag
// can be offered the same key twice, or a key with a value of a type that does not suit it.
const char* const kKeys[] = {"BackColor",     "BackPicture", "BeginColor",     "BorderColor",
                             "BorderStyle",   "Caption",     "CaptionVisible", "Color",
                             "Direction",     "Enabled",     "EndColor",       "FillColor",
                             "FillStyle",     "Font",        "ForeColor",      "GradOrientation",
                             "Max",           "Min",         "MouseIcon",      "MousePointer",
                             "Orientation",   "Percent",     "Picture",        "PrBarOrientation",
                             "ProgressStyle", "Shift",       "ShowPercent",    "Value",
                             "Unknown"};

// The first draw picks the kind: 0 to 8 have their own case and 9 falls to the default. Once the
// input runs out the draw gives the low end of its range, 0, so remaining entries get empty
// variants.
host::Variant value(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
            return host::Variant();
        case 1:
            return host::Variant(in.ConsumeIntegral<int16_t>());
        case 2:
            return host::Variant(in.ConsumeIntegral<int32_t>());
        case 3:
            // Spans the finite range of the type; NaN and infinity are not produced.
            return host::Variant(in.ConsumeFloatingPoint<float>());
        case 4:
            return host::Variant(in.ConsumeFloatingPoint<double>());
        case 5:
            return host::Variant(in.ConsumeBool());
        case 6:
            return host::Variant(in.ConsumeRandomLengthString(64));
        case 7: {
            auto font = std::make_shared<host::Font>(in.ConsumeRandomLengthString(40),
                                                     in.ConsumeFloatingPointInRange(1.0, 100.0));
            font->setWeight(in.ConsumeIntegralInRange<int16_t>(0, 1000));
            return host::Variant(font);
        }
        case 8: {
            const std::vector<uint8_t> bytes =
                in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 512));
            // A refused picture has to be caught here: the bag is filled outside the caller's try
            // block, so an escaping error would end the run as a crash.
            try {
                return host::Variant(host::Picture::fromBytes(bytes));
            } catch (const host::RuntimeError&) {
                return host::Variant::nothing();
            }
        }
        default:
            return host::Variant::nothing();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const char* progId = in.ConsumeBool() ? "OmbrebarLib.Ombre" : "VelubarLib.Prg";
    host::PropertyBag bag;
    const size_t entries = in.ConsumeIntegralInRange<size_t>(0, 12);
    // Zero entries is a valid draw, and the control then loads an empty bag.
    for (size_t i = 0; i < entries; ++i)
        bag.add(kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)], value(in));
    const double width = in.ConsumeFloatingPointInRange(0.0, 30000.0);
    const double height = in.ConsumeFloatingPointInRange(0.0, 30000.0);
    try {
        // Declared before the reference to its control, so the form is destroyed after that
        // reference, also when an error unwinds the block.
        form::Form form;
        form::InstanceRef bar = form.create(form::standardClasses(), progId, "Fuzz");
        bar->load(bag);
        bar->resize(width, height);
        // The product is taken in 64 bits so large sides cannot overflow it. 2000 by 2000 is
        // exactly the limit and is drawn; 2001 by 2000 skips drawing but is still saved.
        if (bar->pixelRect().width() * int64_t{bar->pixelRect().height()} <= 4'000'000)
            (void)bar->render();
        host::PropertyBag saved;
        bar->save(saved);
    } catch (const host::RuntimeError&) {
    }
    return 0;
}
