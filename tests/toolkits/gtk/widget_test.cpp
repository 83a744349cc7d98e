// What a user and an application do with a bar in a GTK window: click it, type into it, move
// the focus with Tab, point at it, and give it a dark theme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "form/linked/classes.hpp"
#include "host/color.hpp"
#include "host/dispatch.hpp"
#include "host/font.hpp"
#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/gtk_harness.hpp"

namespace {

// Real input through the X server, to the window named `title`.
void xdotool(const std::string& title, const std::string& actions) {
    // The ^ and $ anchors keep a title such as gtk-click from matching a longer one. search --sync
    // waits for the window to exist and windowfocus --sync for it to take the focus, so keys in
    // the actions cannot go out too early. In those actions %1 is the first window found.
    const std::string cmd =
        "xdotool search --sync --name '^" + title + "$' windowfocus --sync " + actions;
    // ASSERT_EQ returns from this helper only. A failed command is recorded as a test failure, but
    // the calling test goes on to its next line.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// "Name arg arg ..." for every event but MouseMove.
void record(CtlBar*, const char* name, gpointer args, gpointer seen) {
    // How many moves arrive depends on the pointer's path. Dropping them lets the tests index seen
    // and compare exact counts.
    if (std::string(name) == "MouseMove") return;
    std::string line = name;
    for (const host::Variant& a : *static_cast<std::span<host::Variant>*>(args))
        line += " " + a.toString();
    // The vector is the user data given to g_signal_connect, so it has to live as long as the bar
    // can emit events.
    static_cast<std::vector<std::string>*>(seen)->push_back(line);
}

// Searching backwards from position 0 can match only at index 0, so this is a plain prefix test.
// An empty prefix matches everything.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST(GtkWidget, ClickAndKeyReachTheControlsEvents) {
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "OmbrebarLib.Ombre");
    ASSERT_TRUE(OMBRE_IS_BAR(w));
    std::vector<std::string> seen;
    g_signal_connect(w, "control-event", G_CALLBACK(record), &seen);
    GtkWindow* win = gtktest::showIn(w, "gtk-click");

    xdotool("gtk-click", "mousemove --window %1 10 5 click 1");
    // The input comes back through the X server, so the events reach the handler only while the
    // main loop runs. The ASSERT after it guards the two index reads.
    EXPECT_TRUE(gtktest::runUntil([&] { return seen.size() >= 2; }));
    ASSERT_GE(seen.size(), 2u);
    // The prefix covers the button and the shift state and leaves the coordinates that follow
    // uncompared. The trailing space makes 0 a whole argument.
    EXPECT_TRUE(startsWith(seen[0], "MouseDown 1 0 ")) << seen[0];
    EXPECT_TRUE(startsWith(seen[1], "MouseUp 1 0 ")) << seen[1];
    EXPECT_TRUE(gtk_widget_has_focus(w)) << "a click focuses the bar";

    seen.clear();
    xdotool("gtk-click", "key a");
    EXPECT_TRUE(gtktest::runUntil([&] { return seen.size() >= 3; }));
    // The count is exact, so an extra event fails too. The key a gives code 65, the capital
    // letter's, in KeyDown and KeyUp, but character 97 in KeyPress.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "KeyDown 65 0");
    EXPECT_EQ(seen[1], "KeyPress 97");
    EXPECT_EQ(seen[2], "KeyUp 65 0");
    gtk_window_destroy(win);
}

TEST(GtkWidget, ADragEndsWithMouseUpWhereverTheButtonIsReleased) {
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "OmbrebarLib.Ombre");
    // The requested size keeps the press at 10,5 and the first move to 200,30 on the bar, while
    // 420,90 lies beyond it in both directions.
    gtk_widget_set_size_request(w, 300, 40);
    std::vector<std::string> seen;
    g_signal_connect(w, "control-event", G_CALLBACK(record), &seen);
    GtkWindow* win = gtktest::showIn(w, "gtk-drag");
    xdotool("gtk-drag",
            "mousemove --window %1 10 5 mousedown 1 mousemove --window %1 200 30 "
            "mousemove --window %1 420 90 mouseup 1");  // outside the window
    EXPECT_TRUE(gtktest::runUntil([&] { return seen.size() >= 2; }));
    // Exactly two events: the release outside must still reach the bar, and leaving it must add
    // nothing but the moves that record drops.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(startsWith(seen[0], "MouseDown 1 0 ")) << seen[0];
    EXPECT_TRUE(startsWith(seen[1], "MouseUp 1 0 ")) << seen[1];
    gtk_window_destroy(win);
}

TEST(GtkWidget, TabMovesTheFocusToTheNextBar) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    GtkWidget* first = ctlgtk::newBar(form::standardClasses(), "OmbrebarLib.Ombre");
    GtkWidget* second = ctlgtk::newBar(form::standardClasses(), "VelubarLib.Prg");
    gtk_box_append(GTK_BOX(box), first);
    gtk_box_append(GTK_BOX(box), second);
    std::vector<std::string> seen;
    // Only the first bar is watched, because it holds the focus when Tab is pressed and would be
    // the one to report the key.
    g_signal_connect(first, "control-event", G_CALLBACK(record), &seen);
    GtkWindow* win = gtktest::showIn(box, "gtk-tab");
    gtk_widget_grab_focus(first);
    ASSERT_TRUE(gtk_widget_has_focus(first));

    xdotool("gtk-tab", "key Tab");
    EXPECT_TRUE(gtktest::runUntil([&] { return gtk_widget_has_focus(second); }));
    // The message is built only when the expectation fails, and then seen has at least one entry,
    // so front() is valid.
    EXPECT_TRUE(seen.empty()) << "Tab is the window's, not the control's: " << seen.front();
    gtk_window_destroy(win);
}

TEST(GtkWidget, ShowsTheControlsMousePointer) {
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "OmbrebarLib.Ombre");
    // The pointer is chosen before the window is shown. Value 2 has to come out as the cursor
    // named crosshair.
    ctlgtk::setControlProperty(CTL_BAR(w), "MousePointer", host::Variant(int32_t{2}));
    GtkWindow* win = gtktest::showIn(w, "gtk-cursor");
    xdotool("gtk-cursor", "mousemove --window %1 12 6");
    // The wait is for a cursor to be set on the widget at all. The name is read only after the
    // null check below.
    EXPECT_TRUE(gtktest::runUntil([&] { return gtk_widget_get_cursor(w) != nullptr; }));
    GdkCursor* c = gtk_widget_get_cursor(w);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(gdk_cursor_get_name(c), "crosshair");
    gtk_window_destroy(win);
}

TEST(GtkWidget, MakesItsTextureAgainOnlyWhenTheControlChanges) {
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "VelubarLib.Prg");
    GtkWindow* win = gtktest::showIn(w);
    CtlBar* bar = CTL_BAR(w);
    // The extra reference keeps the old texture alive after the bar lets go of it. Without it a
    // new texture could get the same address and the pointer comparisons would mean nothing.
    GdkTexture* before = GDK_TEXTURE(g_object_ref(ctlgtk::currentTexture(bar)));
    // Frames drawn for other reasons reuse the picture.
    gtk_widget_queue_draw(w);
    // FALSE makes each turn non-blocking, so the loop ends even when no event is pending.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    EXPECT_EQ(ctlgtk::currentTexture(bar), before);

    // No main loop turn lies between this change and the next read, so currentTexture itself has
    // to give the new picture.
    ctlgtk::setControlProperty(bar, "value", host::Variant(int32_t{60}));
    GdkTexture* after = ctlgtk::currentTexture(bar);
    EXPECT_NE(after, before);
    EXPECT_EQ(gdk_texture_get_width(after), gdk_texture_get_width(before));
    // Balances the g_object_ref above.
    g_object_unref(before);
    gtk_window_destroy(win);
}

// Dark means that the channels average below 128. For example 10, 20 and 30 sum to 60, under the
// limit of 384, while three channels of exactly 128 are not dark.
bool dark(host::COLORREF c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return r + g + b < 3 * 128;
}

TEST(GtkWidget, ADarkThemeGivesDarkDefaults) {
    GtkSettings* settings = gtk_settings_get_default();
    // Set before the bar is made, because the first three checks look at the colours right after
    // its creation, with no window and no main loop turn.
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "VelubarLib.Prg");
    EXPECT_TRUE(dark(host::translateColor(host::systemColor(15))));  // button face
    EXPECT_TRUE(dark(host::translateColor(host::systemColor(5))));   // window
    EXPECT_FALSE(dark(host::translateColor(host::systemColor(8))));  // window text

    // A bar on screen follows the theme when it changes back.
    GtkWindow* win = gtktest::showIn(w);
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_TRUE(
        gtktest::runUntil([] { return !dark(host::translateColor(host::systemColor(15))); }));
    gtk_window_destroy(win);
    // The colour table is shared by the whole process, so it is put back for the tests that run
    // after this one.
    host::setSystemColors(host::classicSystemColors());
}

}  // namespace

namespace {

TEST(GtkWidget, TheAmbientFontIsTheWidgetsFont) {
    GtkSettings* settings = gtk_settings_get_default();
    gchar* before = nullptr;
    // g_object_get hands over a copy of the string, which stays valid while the setting changes
    // and is freed at the end.
    g_object_get(settings, "gtk-font-name", &before, nullptr);
    g_object_set(settings, "gtk-font-name", "Serif Italic 14", nullptr);
    GtkWidget* w = ctlgtk::newBar(form::standardClasses(), "OmbrebarLib.Ombre");
    // A reference, not a copy: the checks after the second font change read the new font through
    // it without asking for the environment again.
    const form::Environment& env = ctlgtk::hosted(CTL_BAR(w)).environment();
    EXPECT_EQ(env.font->name(), "Serif");
    EXPECT_DOUBLE_EQ(env.font->size(), 14);
    EXPECT_TRUE(env.font->italic());

    // A bar on screen takes the font the settings change to.
    GtkWindow* win = gtktest::showIn(w);
    g_object_set(settings, "gtk-font-name", "Sans Bold 9", nullptr);
    EXPECT_TRUE(gtktest::runUntil([&] { return env.font->name() == "Sans"; }));
    EXPECT_DOUBLE_EQ(env.font->size(), 9);
    EXPECT_TRUE(env.font->bold());
    gtk_window_destroy(win);
    // The settings object is shared by later tests, so the font found at the start goes back
    // before its copy is freed.
    g_object_set(settings, "gtk-font-name", before, nullptr);
    g_free(before);
}

}  // namespace
