// The widget draws exactly what formhost renders of the same form, at the display's scale.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "form/form_file.hpp"
#include "form/registered.hpp"
#include "host/codec/png_decode.hpp"
#include "host/color.hpp"
#include "support/formhost_render.hpp"
#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/gtk_harness.hpp"

namespace {

host::Image readPng(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return host::codec::decodePng(bytes);
}

// Pixels that differ; -1 when the sizes do.
long differences(const host::Image& a, const host::Image& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.empty()) return -1;
    long n = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) n += a.row(y)[x] != b.row(y)[x];
    return n;
}

TEST(GtkRender, WidgetMatchesFormhostAtTheDisplayScale) {
    ctlgtk::setThemeColors(false);  // formhost draws with the classic system colours
    // The bars in their modules take the container's table: a theme an earlier widget put in
    // it goes too.
    host::setSystemColors(host::classicSystemColors());
    const testing_support::FormhostRender formhost("gtk");
    for (const testing_support::RenderCase& c : testing_support::renderCases()) {
        SCOPED_TRACE(std::string(c.progId) + "." + c.member);
        const std::string formFile = formhost.formFile(c);
        int scale = 1;
        {
            // A bar made and resized in a window (not to its design size), stored as a form.
            GtkWidget* made = ctlgtk::newBar(form::testing::registeredClasses(), c.progId);
            CtlBar* bar = CTL_BAR(made);
            ctlgtk::setControlProperty(bar, c.member, c.value);
            int w = 0, h = 0;
            gtk_widget_measure(made, GTK_ORIENTATION_HORIZONTAL, -1, nullptr, &w, nullptr, nullptr);
            gtk_widget_measure(made, GTK_ORIENTATION_VERTICAL, -1, nullptr, &h, nullptr, nullptr);
            gtk_widget_set_size_request(made, w + 37, h + 3);
            GtkWindow* win = gtktest::showIn(made);
            scale = gtk_widget_get_scale_factor(made);
            EXPECT_EQ(gtk_widget_get_width(made), w + 37);
            form::saveForm(ctlgtk::formOf(bar), formFile);
            gtk_window_destroy(win);
        }
        if (!formhost.render(c, 96 * scale)) continue;

        // Shown at its natural size: the size the stored form gives it.
        GtkWidget* shown = ctlgtk::newBar(
            form::loadForm(formFile, form::testing::registeredClasses(), ctlgtk::environmentFor()));
        GtkWindow* win = gtktest::showIn(shown);
        EXPECT_EQ(gtk_widget_get_scale_factor(shown), scale);
        const host::Image want = readPng(formhost.png(c)), got = gtktest::renderedPixels(shown);
        EXPECT_EQ(got.width(), want.width());
        EXPECT_EQ(got.height(), want.height());
        EXPECT_EQ(differences(got, want), 0);
        gtk_window_destroy(win);
    }
    ctlgtk::setThemeColors(true);
}

}  // namespace
