#include "form/demo.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "form/class_source.hpp"
#include "form/form_file.hpp"
#include "host/color.hpp"

namespace form {

namespace {

using host::RGB;

// The demo shows both controls; a set-up without one of them is told so before the form file
// is read, as the class missing from the registries rather than as a fault of the file.
constexpr std::string_view kDemoClasses[] = {"OmbrebarLib.Ombre", "VelubarLib.Prg"};

struct Gradient {
    std::string_view bar;
    std::vector<uint32_t> colours;
};

std::vector<Gradient> gradients() {
    return {{"Rainbow",
             {RGB(0xE5, 0x39, 0x35), RGB(0xFB, 0x8C, 0x00), RGB(0xFD, 0xD8, 0x35),
              RGB(0x43, 0xA0, 0x47), RGB(0x1E, 0x88, 0xE5), RGB(0x8E, 0x24, 0xAA)}},
            {"Depth", {RGB(0x00, 0x1F, 0x54), RGB(0x00, 0x7C, 0x91), RGB(0x80, 0xDE, 0xEA)}}};
}

}  // namespace

void buildDemo(Form& form, const ClassSource& classes) {
    for (std::string_view progId : kDemoClasses)
        if (!classes.find(progId)) unknownClass(classes, progId);
    const std::string label = "demo.form (built in)";
    form = buildForm(parseFormDocument(kDemoFormText, label, classes), classes, form.environment(),
                     label);
    paintDemoGradients(form);
}

void paintDemoGradients(Form& form) {
    for (const Gradient& g : gradients()) {
        const InstanceRef inst = form.find(g.bar);
        if (!inst) continue;
        auto arr = std::make_shared<host::LongArray>();
        arr->dimensioned = true;
        for (uint32_t c : g.colours) arr->items.push_back(static_cast<int32_t>(c));
        inst->callMethod("MultiGradient", host::Variant(arr));
    }
}

void animateDemo(Form& form, double seconds) {
    int k = 0;
    for (const InstanceRef& inst : form.instances()) {
        // Each bar runs its own cycle of a few seconds, up and back down.
        const double period = 4.0 + 1.3 * (k % 5);
        double phase = std::fmod(seconds / period + 0.17 * k, 1.0);
        phase = phase < 0.5 ? phase * 2 : 2 - phase * 2;
        ++k;
        inst->letProperty("Value", host::Variant(static_cast<int32_t>(std::lround(phase * 100))));
    }
}

}  // namespace form
