#include "form/demo.hpp"

#include <cmath>
#include <vector>

#include "host/codec/png_encode.hpp"
#include "host/color.hpp"
#include "host/image.hpp"
#include "host/picture.hpp"

namespace form {

namespace {

using host::RGB;
using host::Variant;

constexpr std::string_view kOmbre = "OmbrebarLib.Ombre";
constexpr std::string_view kPrg = "VelubarLib.Prg";
// A static Prg's cover, set in so many words: a new Prg's cover and its picture start in
// different colours, and a saved form carries only the picture's.
constexpr uint32_t kButtonFace = 0x8000000F;

Variant colour(uint32_t c) {
    return Variant(static_cast<double>(c));
}

struct Setting {
    std::string_view name;
    Variant value;
};

struct DemoControl {
    std::string_view progId;
    std::string_view name;
    int x, y, w, h;  // pixels at 96 DPI
    std::vector<Setting> settings;
    std::vector<uint32_t> multiGradient;  // colours, when not empty
};

// A small striped tile, stretched behind an inset bar.
host::PictureRef stripes() {
    host::Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, ((x + y) / 4) % 2 ? 0xFF2B2B2Bu : 0xFFE0B040u);
    host::codec::PngEncoder encoder;
    const std::vector<uint8_t>& png = encoder.encode(img);
    return host::Picture::fromBytes(png);
}

host::FontRef captionFont() {
    return std::make_shared<host::Font>("Arial", 10, true, int16_t{204});
}

std::vector<DemoControl> demoControls() {
    return {
        {kOmbre,
         "Loading",
         16,
         16,
         440,
         34,
         {{"Orientation", Variant(int32_t{1})},
          {"BeginColor", colour(RGB(0x10, 0x3C, 0x8C))},
          {"EndColor", colour(RGB(0x4F, 0xC3, 0xF7))},
          {"BackColor", colour(RGB(0xF4, 0xF4, 0xF4))},
          {"ForeColor", colour(RGB(0x20, 0x20, 0x20))},
          {"Font", Variant(captionFont())},
          {"Caption", Variant("Загрузка данных…")},
          {"CaptionVisible", Variant(true)},
          {"Value", Variant(int32_t{40})}},
         {}},
        {kOmbre,
         "Rainbow",
         16,
         62,
         440,
         24,
         {{"Orientation", Variant(int32_t{1})},
          {"BackColor", colour(RGB(0x30, 0x30, 0x30))},
          {"Value", Variant(int32_t{65})}},
         {RGB(0xE5, 0x39, 0x35), RGB(0xFB, 0x8C, 0x00), RGB(0xFD, 0xD8, 0x35),
          RGB(0x43, 0xA0, 0x47), RGB(0x1E, 0x88, 0xE5), RGB(0x8E, 0x24, 0xAA)}},
        {kOmbre,
         "Inset",
         16,
         98,
         440,
         30,
         {{"Orientation", Variant(int32_t{1})},
          {"BackPicture", Variant(stripes())},
          {"Shift", Variant(int32_t{90})},
          {"BeginColor", colour(RGB(0x2E, 0x7D, 0x32))},
          {"EndColor", colour(RGB(0xC6, 0xFF, 0x00))},
          {"BackColor", colour(RGB(0x1B, 0x1B, 0x1B))},
          {"Value", Variant(int32_t{80})}},
         {}},
        {kOmbre,
         "Level",
         480,
         16,
         30,
         232,
         {{"Orientation", Variant(int32_t{0})},
          {"BeginColor", colour(RGB(0xFF, 0xEB, 0x3B))},
          {"EndColor", colour(RGB(0xD5, 0x00, 0x00))},
          {"BackColor", colour(RGB(0xFF, 0xFF, 0xFF))},
          {"Value", Variant(int32_t{55})}},
         {}},
        {kOmbre,
         "Depth",
         524,
         16,
         30,
         232,
         {{"Orientation", Variant(int32_t{0})},
          {"BackColor", colour(RGB(0xEC, 0xEF, 0xF1))},
          {"Value", Variant(int32_t{30})}},
         {RGB(0x00, 0x1F, 0x54), RGB(0x00, 0x7C, 0x91), RGB(0x80, 0xDE, 0xEA)}},
        {kPrg,
         "Copying",
         16,
         148,
         440,
         30,
         {{"BackColor", colour(kButtonFace)},
          {"BeginColor", colour(RGB(0x00, 0x60, 0x30))},
          {"EndColor", colour(RGB(0x66, 0xFF, 0x99))},
          {"value", Variant(int32_t{45})}},
         {}},
        {kPrg,
         "Shrinking",
         16,
         190,
         440,
         30,
         {{"ProgressStyle", Variant(int32_t{1})},
          {"BorderStyle", Variant(int32_t{3})},
          {"BeginColor", colour(RGB(0x8E, 0x24, 0xAA))},
          {"EndColor", colour(RGB(0xFF, 0x80, 0xAB))},
          {"value", Variant(int32_t{70})}},
         {}},
        {kPrg,
         "Backwards",
         16,
         232,
         440,
         30,
         {{"Direction", Variant(int32_t{1})},
          {"BackColor", colour(kButtonFace)},
          {"BorderStyle", Variant(int32_t{1})},
          {"GradOrientation", Variant(int32_t{1})},
          {"BeginColor", colour(RGB(0xFF, 0x6F, 0x00))},
          {"EndColor", colour(RGB(0xFF, 0xE0, 0x82))},
          {"value", Variant(int32_t{35})}},
         {}},
        {kPrg,
         "Tank",
         570,
         16,
         40,
         232,
         {{"PrBarOrientation", Variant(int32_t{1})},
          {"ProgressStyle", Variant(int32_t{1})},
          {"BorderStyle", Variant(int32_t{5})},
          {"BeginColor", colour(RGB(0x0D, 0x47, 0xA1))},
          {"EndColor", colour(RGB(0x90, 0xCA, 0xF9))},
          {"value", Variant(int32_t{60})}},
         {}},
    };
}

constexpr double kTwipsPerPixel = 15;

}  // namespace

void buildDemo(Form& form, const ClassSource& classes) {
    form.width = 632 * kTwipsPerPixel;
    form.height = 280 * kTwipsPerPixel;
    for (const DemoControl& d : demoControls()) {
        InstanceRef inst = form.create(classes, d.progId, std::string(d.name), d.x * kTwipsPerPixel,
                                       d.y * kTwipsPerPixel);
        inst->resize(d.w * kTwipsPerPixel, d.h * kTwipsPerPixel);
        for (const Setting& s : d.settings) {
            if (s.value.isObject())
                inst->setProperty(s.name, s.value);
            else
                inst->letProperty(s.name, s.value);
        }
    }
    paintDemoGradients(form);
}

void paintDemoGradients(Form& form) {
    for (const DemoControl& d : demoControls()) {
        if (d.multiGradient.empty()) continue;
        const InstanceRef inst = form.find(d.name);
        if (!inst) continue;
        auto arr = std::make_shared<host::LongArray>();
        arr->dimensioned = true;
        for (uint32_t c : d.multiGradient) arr->items.push_back(static_cast<int32_t>(c));
        inst->callMethod("MultiGradient", Variant(arr));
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
