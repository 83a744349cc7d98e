// Windows built from GtkBuilder files: the example's, and a generic bar naming its class.
#include <gtest/gtest.h>

#include <string>

#include "form/linked/classes.hpp"
#include "host/dispatch.hpp"
#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/gtk_harness.hpp"

namespace {

TEST(GtkBuilder, BuildsTheExampleWindowWithBothBars) {
    // The builder looks classes up by type name while it parses, so the bar types have to be
    // registered before the file is read.
    ctlgtk::registerTypes();
    GError* error = nullptr;
    GtkBuilder* b = gtk_builder_new();
    ASSERT_TRUE(gtk_builder_add_from_file(b, EXAMPLES_DIR "/gtk/window.ui", &error))
        << (error ? error->message : "");
    // gtk_builder_get_object lends its objects: none of these three pointers is unreferenced here,
    // and the builder must outlive their use or something else must hold them.
    GtkWindow* win = GTK_WINDOW(gtk_builder_get_object(b, "window"));
    GObject* ombre = gtk_builder_get_object(b, "ombre");
    GObject* prg = gtk_builder_get_object(b, "prg");
    ASSERT_TRUE(OMBRE_IS_BAR(ombre));
    ASSERT_TRUE(PRG_IS_BAR(prg));
    EXPECT_EQ(ctlgtk::instance(CTL_BAR(ombre)).progId(), "OmbrebarLib.Ombre");
    EXPECT_EQ(ctlgtk::instance(CTL_BAR(prg)).progId(), "VelubarLib.Prg");
    // The file's properties: a string, colours and an enumerator by its nick.
    EXPECT_EQ(ctlgtk::controlProperty(CTL_BAR(ombre), "Caption").toString(), "Копирование");
    // Colours are stored with red in the low byte, so 0xd8711c is red 0x1c, green 0x71 and blue
    // 0xd8.
    EXPECT_EQ(ctlgtk::controlProperty(CTL_BAR(ombre), "BeginColor").toLong(), 0xd8711c);
    EXPECT_EQ(ctlgtk::controlProperty(CTL_BAR(prg), "ProgressStyle").toLong(),
              PRG_BAR_SET_PROGRES_STYLE_DYNAMIC_STYLE);
    gtk_window_present(win);
    // Presenting only asks for the window; mapping happens as the main loop runs, and the texture
    // is looked for after that.
    EXPECT_TRUE(gtktest::runUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(prg)); }));
    EXPECT_NE(ctlgtk::currentTexture(CTL_BAR(prg)), nullptr);
    // GTK holds its own reference to a toplevel window, so releasing the builder alone would not
    // close it.
    gtk_window_destroy(win);
    g_object_unref(b);
}

TEST(GtkBuilder, AGenericBarHostsTheClassItNames) {
    ctlgtk::registerTypes();
    const char* ui = R"(<interface>
      <object class="CtlBar" id="bar"><property name="prog-id">VelubarLib.Prg</property></object>
    </interface>)";
    GtkBuilder* b = gtk_builder_new_from_string(ui, -1);
    GObject* bar = gtk_builder_get_object(b, "bar");
    ASSERT_TRUE(CTL_IS_BAR(bar));
    // Hosting the same control does not make it the typed class: the object stays a plain CtlBar,
    // and its properties are reached by name through controlProperty.
    EXPECT_FALSE(PRG_IS_BAR(bar));
    EXPECT_EQ(ctlgtk::controlProperty(CTL_BAR(bar), "Max").toLong(), 100);
    gchar* progId = nullptr;
    // g_object_get hands out a copy of a string property, which the caller frees.
    g_object_get(bar, "prog-id", &progId, nullptr);
    EXPECT_STREQ(progId, "VelubarLib.Prg");
    g_free(progId);
    g_object_unref(b);
}

TEST(GtkBuilder, AClassThatCannotBeMadeRaisesItsRuntimeError) {
    try {
        // newBar is expected to throw before the reference calls run. If it did return a bar, they
        // would take and drop its reference before FAIL reports it.
        g_object_unref(g_object_ref_sink(ctlgtk::newBar(form::standardClasses(), "No.Such")));
        FAIL() << "made a bar of no class";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_NE(e.description().find("No.Such"), std::string::npos) << e.description();
    }
}

}  // namespace
