// A form moved to a screen of another density: every control lays out again, and draws what it
// draws when it is made at that density, linked in or from its module.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form/demo.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "form_fixture.hpp"
#include "registered.hpp"

namespace form {
namespace {

using testing::differingPixels;

host::ScreenMetrics atDpi(int dpi) {
    host::ScreenMetrics s;
    s.twipsPerPixelX = s.twipsPerPixelY = 1440.0f / static_cast<float>(dpi);
    return s;
}

Form demoAt(const ClassSource& classes, int dpi) {
    auto env = std::make_shared<Environment>();
    env->screen = atDpi(dpi);
    Form form(env);
    buildDemo(form, classes);
    return form;
}

TEST(ScreenChange, ControlsLayOutAgainAsIfMadeAtTheNewDensity) {
    // Prg grows a bar whose caption measures taller, in the picture's units, than the control
    // at every layout after the first, whatever the density.
    const std::set<std::string> relayoutGrows = {"Copying", "Shrinking"};
    struct Source {
        const char* name;
        const ClassSource& classes;
    };
    for (const Source& source :
         {Source{"linked", standardClasses()}, Source{"modules", testing::registeredClasses()}}) {
        SCOPED_TRACE(source.name);
        Form form = demoAt(source.classes, 96);
        FormCanvas canvas(form);
        canvas.update();
        // Up and down, integral twips per pixel or not, and back to where it started.
        for (int dpi : {192, 144, 120, 96}) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi");
            form.changeScreen(atDpi(dpi), [](Instance& i, const host::RuntimeError& e) {
                ADD_FAILURE() << i.name() << ": " << e.description();
            });
            // Many-colour gradients are not remembered: the container paints them again.
            paintDemoGradients(form);
            // The canvas on screen follows: its next update draws the form anew.
            const host::PixelRect changed = canvas.update();
            EXPECT_EQ(changed,
                      (host::PixelRect{0, 0, canvas.image().width(), canvas.image().height()}));
            EXPECT_EQ(differingPixels(canvas.image(), renderForm(form)), 0);

            Form fresh = demoAt(source.classes, dpi);
            for (const InstanceRef& moved : form.instances()) {
                SCOPED_TRACE(moved->name());
                const host::PixelRect place = moved->place();
                const float tpp = 1440.0f / static_cast<float>(dpi);
                EXPECT_EQ(place.width(), host::pixelEdge(moved->left + moved->width(), tpp) -
                                             host::pixelEdge(moved->left, tpp));
                if (relayoutGrows.count(moved->name())) continue;
                EXPECT_EQ(differingPixels(moved->render(), fresh.find(moved->name())->render()), 0);
            }
        }
    }
}

}  // namespace
}  // namespace form
