// The generated bar types: their GObject properties against the controls' member tables, the
// enumerations' nicks, notifications, events with writable arguments, the colour-array method
// and errors as GError.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/linked/classes.hpp"
#include "host/color.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/gtk_harness.hpp"
#include "toolkits/gtk/texture.hpp"

namespace {

// A bar of `type`, owned by the test.
struct Bar {
    // A new widget starts with a floating reference. Sinking it makes the test the owner, so the
    // bar lives without a window or parent until the destructor drops that reference.
    explicit Bar(GType type) : w(GTK_WIDGET(g_object_ref_sink(g_object_new(type, nullptr)))) {}
    ~Bar() { g_object_unref(w); }
    CtlBar* bar() const { return CTL_BAR(w); }
    GtkWidget* w;
};

// Every GObject property of the type is a property of the class, readable and writable as the
// member table has it; every property of the table with a GObject type is one.
TEST(GtkTyped, PropertiesAreTheMemberTables) {
    for (GType type : {OMBRE_TYPE_BAR, PRG_TYPE_BAR}) {
        SCOPED_TRACE(g_type_name(type));
        // Referencing the class initialises it, which installs its properties, so no bar has to be
        // created to inspect them. The reference is given back at the end of the pass.
        auto* klass = static_cast<GObjectClass*>(g_type_class_ref(type));
        const host::ClassInfo* info = form::standardClasses().find(CTL_BAR_CLASS(klass)->prog_id);
        ASSERT_NE(info, nullptr);
        // Counts the members matched to a property. Compared with the type's own property count at
        // the end, it catches a property that no member stands behind.
        size_t bound = 0;
        for (const host::MemberInfo& m : info->members) {
            // Members that take parameters or can be called as methods have no place in a GObject
            // property, which is a single named value.
            if (m.params.size() || m.allows(host::InvokeKind::Method)) continue;
            // Builds the GObject spelling of the member name: lower case, with a hyphen where a
            // capital starts a new word. BeginColor becomes begin-color; the first letter gets no
            // hyphen.
            std::string name;
            for (char c : m.name) {
                if (std::isupper(static_cast<unsigned char>(c)) && !name.empty() &&
                    !std::isupper(static_cast<unsigned char>(name.back())))
                    name += '-';
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            GParamSpec* pspec = g_object_class_find_property(klass, name.c_str());
            // These two types have no GObject counterpart and are skipped without being counted.
            // Were one exposed all the same, the type's own count would exceed bound and the final
            // comparison would fail.
            if (m.type == host::DeclType::Variant || m.type == host::DeclType::LongArray) continue;
            ASSERT_NE(pspec, nullptr) << m.name;
            // The lookup also finds properties inherited from GtkWidget, so the owner shows that
            // the bar type itself defines this one.
            EXPECT_EQ(pspec->owner_type, type) << m.name;
            EXPECT_STREQ(g_param_spec_get_nick(pspec), std::string(m.name).c_str());
            EXPECT_EQ((pspec->flags & G_PARAM_READABLE) != 0, m.allows(host::InvokeKind::Get))
                << m.name;
            // Either kind of assignment, Let for values or Set for objects, makes the property
            // writable.
            EXPECT_EQ((pspec->flags & G_PARAM_WRITABLE) != 0,
                      m.allows(host::InvokeKind::Let) || m.allows(host::InvokeKind::Set))
                << m.name;
            ++bound;
        }
        guint n = 0;
        // The list includes inherited properties, hence the owner filter below. Only the array is
        // freed; the specs belong to the class.
        GParamSpec** all = g_object_class_list_properties(klass, &n);
        size_t own = 0;
        for (guint i = 0; i < n; ++i) own += all[i]->owner_type == type;
        g_free(all);
        EXPECT_EQ(own, bound) << "a GObject property without a member";
        // Keeps the comparison from passing on an empty or nearly empty table, where both counts
        // could agree at 0.
        EXPECT_GT(bound, 10u);
        g_type_class_unref(klass);
    }
}

TEST(GtkTyped, ValuesSetWithGObjectReachTheControl) {
    Bar ombre(OMBRE_TYPE_BAR);
    GdkRGBA red = {1, 0, 0, 1};
    PangoFontDescription* serif = pango_font_description_from_string("Serif Bold 12");
    // The arguments are untyped, so each value must have the C type its property expects: an int
    // for value and the enumeration, a pointer for the boxed colour and font. The closing nullptr
    // ends the list.
    g_object_set(ombre.w, "value", 70, "caption", "Загрузка", "orientation",
                 OMBRE_BAR_GRADIENT_ORIENTATION_VERTICAL, "begin-color", &red, "caption-visible",
                 FALSE, "font", serif, nullptr);
    // Freed before the control is read, so the font checked below cannot depend on this
    // description.
    pango_font_description_free(serif);
    // g_object_set returns nothing, so a refused write has to be looked for in lastError.
    EXPECT_EQ(ctlgtk::lastError(ombre.bar()).number, 0)
        << ctlgtk::lastError(ombre.bar()).description;
    EXPECT_EQ(ctlgtk::controlProperty(ombre.bar(), "Value").toLong(), 70);
    EXPECT_EQ(ctlgtk::controlProperty(ombre.bar(), "Caption").toString(), "Загрузка");
    EXPECT_EQ(ctlgtk::controlProperty(ombre.bar(), "Orientation").toLong(), 0);
    // Pure red is 0x0000FF because red sits in the low byte of the control's colour.
    EXPECT_EQ(ctlgtk::controlProperty(ombre.bar(), "BeginColor").toLong(), 0x0000FF);
    EXPECT_FALSE(ctlgtk::controlProperty(ombre.bar(), "CaptionVisible").toBoolean());
    const auto font = ctlgtk::controlProperty(ombre.bar(), "Font").toObjectOf<host::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "Serif");
    EXPECT_DOUBLE_EQ(font->size(), 12);
    EXPECT_TRUE(font->bold());

    // And back through g_object_get.
    gint value = 0;
    gchar* caption = nullptr;
    GdkRGBA* begin = nullptr;
    // Starts at the value that is not expected, so a read that wrote nothing would fail the check
    // against vertical.
    OmbreBarGradientOrientation orientation = OMBRE_BAR_GRADIENT_ORIENTATION_HORIZONTAL;
    // The string and the boxed colour come back as copies owned by the test and are freed below;
    // the integer and the enumerator are written in place.
    g_object_get(ombre.w, "value", &value, "caption", &caption, "begin-color", &begin,
                 "orientation", &orientation, nullptr);
    EXPECT_EQ(value, 70);
    EXPECT_STREQ(caption, "Загрузка");
    ASSERT_NE(begin, nullptr);
    EXPECT_TRUE(gdk_rgba_equal(begin, &red));
    EXPECT_EQ(orientation, OMBRE_BAR_GRADIENT_ORIENTATION_VERTICAL);
    g_free(caption);
    gdk_rgba_free(begin);
}

TEST(GtkTyped, PicturesAreTexturesAndIntegersAreInts) {
    Bar ombre(OMBRE_TYPE_BAR);
    host::Image pixels(4, 3, 0xFF336699u);
    GdkTexture* t = ctlgtk::textureOf(pixels);
    g_object_set(ombre.w, "picture", t, nullptr);
    // The test gives up its reference straight after the write, so the picture read below has to
    // stand without it.
    g_object_unref(t);
    EXPECT_EQ(ctlgtk::lastError(ombre.bar()).number, 0)
        << ctlgtk::lastError(ombre.bar()).description;
    const auto pic = ctlgtk::controlProperty(ombre.bar(), "Picture").toObjectOf<host::Picture>();
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 4);
    // Row 2, column 3 is the bottom right pixel of the 4 by 3 image, so a wrong stride or a
    // cut-off row would show here.
    EXPECT_EQ(pic->image().row(2)[3], 0xFF336699u);
    GdkTexture* back = nullptr;
    g_object_get(ombre.w, "picture", &back, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(gdk_texture_get_height(back), 3);
    g_object_unref(back);
    g_object_set(ombre.w, "picture", nullptr, nullptr);  // Nothing
    EXPECT_FALSE(ctlgtk::controlProperty(ombre.bar(), "Picture").toObjectOf<host::Picture>());

    Bar prg(PRG_TYPE_BAR);  // Prg's value is a 16-bit Integer
    // The GObject side uses a plain gint even for a 16-bit control property, in both directions.
    g_object_set(prg.w, "value", 35, nullptr);
    EXPECT_EQ(ctlgtk::controlProperty(prg.bar(), "value").toLong(), 35);
    gint value = 0;
    g_object_get(prg.w, "value", &value, nullptr);
    EXPECT_EQ(value, 35);
}

TEST(GtkTyped, ASystemColourReadsAsTheThemesColourUntilAColourIsSet) {
    Bar ombre(OMBRE_TYPE_BAR);
    // Stores a reference to entry 15 of the system colour table instead of a fixed colour, so what
    // the property reads as follows the table.
    ctlgtk::setControlProperty(ombre.bar(), "BackColor",
                               host::Variant(static_cast<int32_t>(host::systemColor(15))));
    // Reads the colour afresh through GObject and frees the boxed copy. A null result becomes all
    // zeros, which matches none of the values expected below.
    const auto backColor = [&] {
        GdkRGBA* rgba = nullptr;
        g_object_get(ombre.w, "back-color", &rgba, nullptr);
        const GdkRGBA c = rgba ? *rgba : GdkRGBA{};
        if (rgba) gdk_rgba_free(rgba);
        return c;
    };
    host::SystemColorTable theme = host::classicSystemColors();
    for (uint8_t face : {40, 200}) {
        theme[15] = host::RGB(face, face, face);
        host::setSystemColors(theme);
        // The channel is a fraction of 1, so it is scaled and rounded back: 40 is stored as 40 /
        // 255, and times 255 may miss 40 by a hair.
        EXPECT_EQ(std::lround(backColor().red * 255), face);
    }
    const GdkRGBA green = {0, 1, 0, 1};
    g_object_set(ombre.w, "back-color", &green, nullptr);
    // Entry 15 changes once more, but the property now holds a literal green and must no longer
    // follow it.
    theme[15] = host::RGB(10, 10, 10);
    host::setSystemColors(theme);
    const GdkRGBA set = backColor();
    EXPECT_TRUE(gdk_rgba_equal(&set, &green));
    // The table is set for the host and not for this one bar, so the classic colours are put back
    // for the tests that run later.
    host::setSystemColors(host::classicSystemColors());
}

TEST(GtkTyped, EnumerationsHaveReadableNicks) {
    auto* e = static_cast<GEnumClass*>(g_type_class_ref(ombre_bar_gradient_orientation_get_type()));
    // Nicks are the lower-case names that GtkBuilder files may use for enumerators, without the
    // type's prefix.
    const GEnumValue* v = g_enum_get_value_by_nick(e, "horizontal");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->value, 1);
    EXPECT_STREQ(v->value_name, "OMBRE_BAR_GRADIENT_ORIENTATION_HORIZONTAL");
    g_type_class_unref(e);
    auto* p = static_cast<GEnumClass*>(g_type_class_ref(ombre_bar_mouse_pointer_get_type()));
    EXPECT_NE(g_enum_get_value_by_nick(p, "arrow-hourglass"), nullptr);
    g_type_class_unref(p);
}

// Handler for the notify signals; the user data points to the int that counts the calls.
void count(GObject*, GParamSpec*, gpointer n) {
    ++*static_cast<int*>(n);
}

TEST(GtkTyped, PropertyChangedNotifies) {
    Bar ombre(OMBRE_TYPE_BAR);
    int values = 0, captions = 0;
    // The detail after the colons limits the handler to one property, which lets the test see that
    // a Value change leaves the caption's counter at 0.
    g_signal_connect(ombre.w, "notify::value", G_CALLBACK(count), &values);
    g_signal_connect(ombre.w, "notify::caption", G_CALLBACK(count), &captions);
    // Written through the control's own path and not g_object_set, so the notification has to come
    // from the control's change being passed on.
    ctlgtk::setControlProperty(ombre.bar(), "Value", host::Variant(int32_t{30}));
    EXPECT_EQ(values, 1);
    EXPECT_EQ(captions, 0);
    // Here the write enters through GObject, and it must still end as a single notification.
    g_object_set(ombre.w, "caption", "x", nullptr);
    EXPECT_EQ(captions, 1);
}

TEST(GtkTyped, EventArgumentsAreWritableByTheHandler) {
    Bar ombre(OMBRE_TYPE_BAR);
    // The argument arrives as a pointer to the value, and the 0 written through it replaces the
    // key for whatever runs afterwards. The plus sign turns the lambda into a plain function
    // pointer, which works only without captures, so state travels through the user data.
    g_signal_connect(ombre.w, "key-press", G_CALLBACK(+[](OmbreBar*, gint* keyAscii, gpointer) {
                         EXPECT_EQ(*keyAscii, 'a');
                         *keyAscii = 0;
                     }),
                     nullptr);
    std::vector<std::string> generic;
    // This signal carries events of different kinds: the name plus a span of variants, which may
    // be empty, hence the test before a[0] is read.
    g_signal_connect(ombre.w, "control-event",
                     G_CALLBACK(+[](CtlBar*, const char* name, gpointer args, gpointer seen) {
                         auto& a = *static_cast<std::span<host::Variant>*>(args);
                         static_cast<std::vector<std::string>*>(seen)->push_back(
                             std::string(name) + " " + (a.empty() ? "" : a[0].toString()));
                     }),
                     &generic);
    // Starts negative, so the final check also fails if the handler never ran.
    float seenX = -1;
    g_signal_connect(
        ombre.w, "mouse-down",
        G_CALLBACK(+[](OmbreBar*, gint* button, gint*, gfloat* x, gfloat*, gpointer seen) {
            EXPECT_EQ(*button, 1);
            *static_cast<float*>(seen) = *x;
        }),
        &seenX);
    // Input is given straight to the hosted control, so the test needs no window, focus or real
    // GTK events.
    ctlgtk::hosted(ombre.bar()).keyPress('a');
    ctlgtk::hosted(ombre.bar()).mouseDown(10, 5, 1, 0, 0);
    ASSERT_EQ(generic.size(), 2u);
    EXPECT_EQ(generic[0], "KeyPress 0") << "the generic signal sees what the typed handler wrote";
    EXPECT_GT(seenX, 0) << "X in the control's units";
}

TEST(GtkTyped, MultiGradientGivesTheArrayBackAndErrorsAsGError) {
    Bar ombre(OMBRE_TYPE_BAR);
    // The array serves as both input and output: the call reads the colours from it and leaves its
    // result in the same storage.
    GArray* colors = g_array_new(FALSE, FALSE, sizeof(GdkRGBA));
    const GdkRGBA in[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    g_array_append_vals(colors, in, 3);
    GError* error = nullptr;
    EXPECT_TRUE(ombre_bar_multi_gradient(OMBRE_BAR(ombre.w), colors, &error));
    EXPECT_EQ(error, nullptr);
    // The length is asserted before the elements are read, since g_array_index does no bounds
    // check.
    ASSERT_EQ(colors->len, 3u);
    // Red, green, blue comes back as blue, green, red, so the first element now equals the last
    // one passed in.
    EXPECT_TRUE(gdk_rgba_equal(&g_array_index(colors, GdkRGBA, 0), &in[2])) << "reversed";
    EXPECT_TRUE(gdk_rgba_equal(&g_array_index(colors, GdkRGBA, 2), &in[0]));

    g_array_set_size(colors, 0);
    // An empty array is refused. The error pointer is still null from the successful call, as GLib
    // requires before it is passed again.
    EXPECT_FALSE(ombre_bar_multi_gradient(OMBRE_BAR(ombre.w), colors, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain, CTL_BAR_ERROR);
    EXPECT_NE(error->code, 0);
    EXPECT_STRNE(error->message, "");
    g_error_free(error);
    g_array_unref(colors);
}

TEST(GtkTyped, AFailedWriteIsKeptAndSignalled) {
    Bar prg(PRG_TYPE_BAR);
    int signalled = 0;
    // Stores the error number instead of counting, so the signal can be compared with what
    // lastError keeps.
    g_signal_connect(prg.w, "control-error",
                     G_CALLBACK(+[](CtlBar*, int number, const char*, gpointer n) {
                         *static_cast<int*>(n) = number;
                     }),
                     &signalled);
    // The first nullptr is the font value and the second ends the argument list.
    g_object_set(prg.w, "font", nullptr, nullptr);  // Nothing is no font
    EXPECT_EQ(ctlgtk::lastError(prg.bar()).number, 380);
    EXPECT_EQ(signalled, ctlgtk::lastError(prg.bar()).number);
    // A write that succeeds resets the kept error to 0, so lastError has to be read before the
    // next write.
    g_object_set(prg.w, "value", 10, nullptr);
    EXPECT_EQ(ctlgtk::lastError(prg.bar()).number, 0);
}

}  // namespace
