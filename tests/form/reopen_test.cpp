// A form configured in code, saved and reopened, draws the same pixels as before, with the
// controls linked in and through their modules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form_file.hpp"
#include "form/linked/classes.hpp"
#include "host/dispatch.hpp"
#include "registered.hpp"

namespace form {
namespace {

using host::Variant;

enum class Source { Linked, Modules };

// GoogleTest finds this overload by argument-dependent lookup and prints the word instead of the
// number of the enumerator.
void PrintTo(Source s, std::ostream* os) {
    *os << (s == Source::Linked ? "linked" : "modules");
}

const ClassSource& classesOf(Source s) {
    return s == Source::Linked ? standardClasses() : testing::registeredClasses();
}

struct Setting {
    const char* name;
    Variant value;
};

// Colours away from the reader's and writer's differing defaults, which are the stored format.
Variant colour(uint32_t c) {
    return Variant(static_cast<int32_t>(c));
}

// Sized before or after the settings: a reopened control is always loaded first and sized
// afterwards, so both orders must come back the same.
void configure(Instance& c, double width, double height, bool sizeFirst,
               const std::vector<Setting>& settings) {
    if (sizeFirst) c.resize(width, height);
    // Settings are applied in the order listed, so a property whose setter depends on another sees
    // the same sequence on every run.
    for (const Setting& s : settings) host::letProperty(c.object(), s.name, s.value);
    if (!sizeFirst) c.resize(width, height);
}

// Makes 2 x 2 x 2 x 8 = 64 Prg and 2 x 2 x 2 = 8 Ombre controls. Both kinds share the counter, so
// names run from Prg1 to Prg64 and then from Ombre65 to Ombre72.
void buildTheForm(Form& form, const ClassSource& classes) {
    int n = 0;
    auto name = [&n](const char* base) { return std::string(base) + std::to_string(++n); };
    for (int32_t style : {0, 1})
        for (int32_t orientation : {0, 1})
            for (int32_t direction : {0, 1})
                for (int32_t border = 0; border < 8; ++border) {
                    InstanceRef p = form.create(classes, "VelubarLib.Prg", name("Prg"));
                    // The border number also picks size and order, to cover the pairs without more
                    // loops. Borders 0 to 3 give one size set first, the other set first, one set
                    // last and the other set last; 4 to 7 repeat this with GradOrientation 1.
                    // BeginColor's low byte climbs from 0x8C to 0xFC without carrying into the
                    // next byte, and value runs from 15 to 85.
                    const bool designSize = border % 2 == 0;
                    const double w = designSize ? 4215 : (orientation ? 900 : 5400);
                    const double h = designSize ? 780 : (orientation ? 2400 : 450);
                    configure(*p, w, h, border % 4 < 2,
                              {{"BorderColor", colour(0x336699)},
                               {"BackColor", colour(0xE0E0E0)},
                               {"ForeColor", colour(0x202080)},
                               {"BeginColor", colour(0x103C8C + 0x10 * border)},
                               {"EndColor", colour(0x4FC3F7)},
                               {"GradOrientation", Variant(border / 4)},
                               {"ProgressStyle", Variant(style)},
                               {"PrBarOrientation", Variant(orientation)},
                               {"Direction", Variant(direction)},
                               {"BorderStyle", Variant(border)},
                               {"value", Variant(int32_t{15 + 10 * border})}});
                }
    for (int32_t orientation : {0, 1})
        for (int32_t shift : {0, 60})
            for (bool captionVisible : {true, false}) {
                InstanceRef o = form.create(classes, "OmbrebarLib.Ombre", name("Ombre"));
                const bool designSize = shift == 0;
                // A shift of 0 goes with 3525 x 1200 and a shift of 60 with a size that depends on
                // orientation; captionVisible also decides whether the size is set first. Value is
                // 35 or 55. The Cyrillic caption takes text outside ASCII through the round trip.
                configure(*o, designSize ? 3525 : (orientation ? 4200 : 600),
                          designSize ? 1200 : (orientation ? 450 : 2400), captionVisible,
                          {{"BeginColor", colour(0x2E7D32)},
                           {"EndColor", colour(0xC6FF00)},
                           {"BackColor", colour(0x1B1B1B)},
                           {"ForeColor", colour(0xFAFAFA)},
                           {"Caption", Variant("Загрузка")},
                           {"Orientation", Variant(orientation)},
                           {"Shift", Variant(shift)},
                           {"CaptionVisible", Variant(captionVisible)},
                           {"Value", Variant(int32_t{35 + 20 * shift / 60})}});
            }
}

class ReopenTest : public ::testing::TestWithParam<Source> {};

TEST_P(ReopenTest, AFormConfiguredInCodeReopensDrawingTheSamePixels) {
    const ClassSource& classes = classesOf(GetParam());
    Form form;
    buildTheForm(form, classes);
    // The document is handed straight from documentOf to buildForm, with no file between. Sharing
    // the environment keeps screen settings equal, so a difference in pixels comes from what was
    // stored or how it was loaded.
    Form reopened = buildForm(documentOf(form), classes, form.environment(), "reopened");
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    // Pairing by index also relies on the document keeping the order of the controls.
    ASSERT_EQ(reopened.instances().size(), form.instances().size());
    for (size_t i = 0; i < form.instances().size(); ++i) {
        Instance& before = *form.instances()[i];
        Instance& after = *reopened.instances()[i];
        SCOPED_TRACE(before.name());
        EXPECT_EQ(after.width(), before.width());
        EXPECT_EQ(after.height(), before.height());
        const host::Image want = before.render();
        const host::Image got = after.render();
        // These are assertions because the loops below run over the size of want and read got at
        // the same coordinates.
        ASSERT_EQ(got.width(), want.width());
        ASSERT_EQ(got.height(), want.height());
        // Counting first gives one failure with a total for each control instead of one for every
        // pixel.
        int64_t differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) differing += got.pixel(x, y) != want.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSources, ReopenTest,
                         ::testing::Values(Source::Linked, Source::Modules));

}  // namespace
}  // namespace form
