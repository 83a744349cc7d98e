/*
 * Turns GTK values into the controls' terms: fonts into host fonts, style colours into a theme
 * table, and modifiers, buttons and key values into the numbers that events carry. cursorOf goes
 * the other way, from a control's cursor to a GdkCursor. The functions keep no state between
 * calls, so a caller asks again when the theme, font or scale changes. widgetFont and cursorOf
 * hand their caller a new object to release, while fontOf only reads the description it is given.
 */
#include "toolkits/gtk/gtk_translate.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "form/cursor_shape.hpp"
#include "toolkits/gtk/texture.hpp"

namespace ctlgtk {

// Starts from the settings' font and lays the family and size of the widget's Pango context over
// it. The settings' weight and slant survive because the copy of the context's description is
// stripped of everything else before the merge.
PangoFontDescription* widgetFont(GtkWidget* widget) {
    gchar* name = nullptr;
    g_object_get(gtk_widget_get_settings(widget), "gtk-font-name", &name, nullptr);
    PangoFontDescription* d = pango_font_description_from_string(name ? name : "");
    g_free(name);
    PangoFontDescription* style = pango_font_description_copy(
        pango_context_get_font_description(gtk_widget_get_pango_context(widget)));
    // The mask names the fields to clear, hence the complement: everything but family and size
    // goes. A weight left set here would replace the one from the settings.
    pango_font_description_unset_fields(
        style, static_cast<PangoFontMask>(~(PANGO_FONT_MASK_FAMILY | PANGO_FONT_MASK_SIZE)));
    // TRUE lets the style's fields replace those already set. With FALSE the settings' family and
    // size would win wherever the font name gives them.
    pango_font_description_merge(d, style, TRUE);
    pango_font_description_free(style);
    return d;
}

host::FontRef fontOf(const PangoFontDescription* font, double logicalDpi) {
    double points = 0;
    std::string family = "Sans";
    if (font) {
        const int size = pango_font_description_get_size(font);
        // Pango counts in 1024ths, so 11264 is 11 points. An absolute size is pixels at this
        // stage: 15019 units are 14.667 pixels, which at 96 dpi come to 11.0002 points and round
        // to 11.
        points = static_cast<double>(size) / PANGO_SCALE;
        // Styles give sizes in pixels: back to points, to the hundredth the pixels came from.
        if (pango_font_description_get_size_is_absolute(font))
            points = std::round(points * 72.0 / logicalDpi * 100) / 100;
        if (const char* f = pango_font_description_get_family(font)) family = f;
    }
    // Reached with no description, or with one that has no size set, since Pango reports 0 for
    // that.
    if (points <= 0) points = 8.25;
    auto f = std::make_shared<host::Font>(family, points);
    if (font) {
        // Weights collapse to two: semibold (600) becomes 400 and ultrabold (800) becomes 700.
        f->setWeight(static_cast<int16_t>(
            pango_font_description_get_weight(font) >= PANGO_WEIGHT_BOLD ? 700 : 400));
        // Oblique counts as italic too.
        f->setItalic(pango_font_description_get_style(font) != PANGO_STYLE_NORMAL);
    }
    return f;
}

namespace {

// Drops the alpha and rounds to the nearest byte, so 0.5 gives 128. The clamp matters because the
// components are plain floats, and one above 1 would wrap around in the cast to a byte.
host::COLORREF ref(const GdkRGBA& c) {
    const auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return host::RGB(byte(c.red), byte(c.green), byte(c.blue));
}

// `c` moved towards `to` by `t` (0 stays, 1 arrives).
host::COLORREF mix(host::COLORREF c, host::COLORREF to, double t) {
    // Works on one 8-bit channel, with red in the lowest byte. The signed difference lets the same
    // formula lighten and darken: 200 towards 255 by 0.25 gives 214, and 200 towards 0 by a third
    // gives 133.
    const auto ch = [&](int shift) {
        const double a = (c >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return static_cast<uint8_t>(std::lround(a + (b - a) * t));
    };
    return host::RGB(ch(0), ch(8), ch(16));
}

}  // namespace

form::ThemeColors themeOf(GtkWidget* widget) {
    // The named colours every GTK theme defines for applications; GTK 4.8 reads them from the
    // widget's style context.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    // A theme that does not define the name yields the fallback, so each field of the result gets
    // a colour whatever the theme.
    const auto named = [&](const char* name, host::COLORREF fallback) {
        GdkRGBA c;
        return gtk_style_context_lookup_color(style, name, &c) ? ref(c) : fallback;
    };
    GdkRGBA fg;
    gtk_style_context_get_color(style, &fg);
    G_GNUC_END_IGNORE_DEPRECATIONS
    const host::COLORREF white = host::RGB(255, 255, 255), black = host::RGB(0, 0, 0);
    // Text and window colours come first because the entries below derive from them or fall back
    // on them.
    const host::COLORREF windowText = named("theme_fg_color", ref(fg));
    const host::COLORREF window = named("theme_bg_color", white);
    const host::COLORREF face = window;  // buttons are drawn on the window's colour
    form::ThemeColors t;
    t.window = window;
    t.windowText = windowText;
    t.base = named("theme_base_color", white);
    t.text = named("theme_text_color", windowText);
    t.button = face;
    t.buttonText = windowText;
    t.highlight = named("theme_selected_bg_color", host::RGB(53, 132, 228));
    t.highlightedText = named("theme_selected_fg_color", white);
    // GTK themes name no 3D edges: they are the face lightened and darkened.
    t.light = mix(face, white, 0.5);
    t.midlight = mix(face, white, 0.25);
    t.mid = mix(face, black, 1.0 / 3);
    t.dark = mix(face, black, 0.5);
    t.shadow = mix(face, black, 0.75);
    // Tooltips are the window's colours inverted in the GTK themes.
    t.toolTipBase = windowText;
    t.toolTipText = window;
    // Without a name in the theme, disabled text lies halfway between text and window: black on a
    // window of 240 gives 120.
    t.disabledText = named("insensitive_fg_color", mix(windowText, window, 0.5));
    return t;
}

// The bits add up, so Shift with Alt gives 5. Other modifiers, such as Caps Lock, are ignored.
int16_t shiftOf(GdkModifierType m) {
    return static_cast<int16_t>((m & GDK_SHIFT_MASK ? 1 : 0) | (m & GDK_CONTROL_MASK ? 2 : 0) |
                                (m & GDK_ALT_MASK ? 4 : 0));
}

// Takes the number of the one button an event is about, whereas buttonsOf reads the state and can
// return several bits at once, such as 3 for left and right held together.
int16_t buttonOf(guint b) {
    switch (b) {
        case GDK_BUTTON_PRIMARY:
            return 1;
        case GDK_BUTTON_SECONDARY:
            return 2;
        case GDK_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

int16_t buttonsOf(GdkModifierType m) {
    return static_cast<int16_t>((m & GDK_BUTTON1_MASK ? 1 : 0) | (m & GDK_BUTTON3_MASK ? 2 : 0) |
                                (m & GDK_BUTTON2_MASK ? 4 : 0));
}

// Letters, digits and function keys are consecutive in GDK, so an offset from the first of the run
// is enough. Both cases of a letter give the code of the capital: a and A are both 65.
int16_t keyCodeOf(guint k) {
    if (k >= GDK_KEY_a && k <= GDK_KEY_z) return static_cast<int16_t>('A' + (k - GDK_KEY_a));
    if (k >= GDK_KEY_A && k <= GDK_KEY_Z) return static_cast<int16_t>('A' + (k - GDK_KEY_A));
    if (k >= GDK_KEY_0 && k <= GDK_KEY_9) return static_cast<int16_t>('0' + (k - GDK_KEY_0));
    // Keypad digits get codes of their own, 96 to 105, so they stay distinct from the digit row's
    // 48 to 57.
    if (k >= GDK_KEY_KP_0 && k <= GDK_KEY_KP_9)
        return static_cast<int16_t>(96 + (k - GDK_KEY_KP_0));
    if (k >= GDK_KEY_F1 && k <= GDK_KEY_F12) return static_cast<int16_t>(112 + (k - GDK_KEY_F1));
    switch (k) {
        case GDK_KEY_BackSpace:
            return 8;
        case GDK_KEY_Tab:
        // GDK reports Shift+Tab as this key value; without the case it would come out as 0.
        case GDK_KEY_ISO_Left_Tab:
            return 9;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            return 13;
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R:
            return 16;
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R:
            return 17;
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R:
            return 18;
        case GDK_KEY_Escape:
            return 27;
        case GDK_KEY_space:
            return 32;
        case GDK_KEY_Page_Up:
            return 33;
        case GDK_KEY_Page_Down:
            return 34;
        case GDK_KEY_End:
            return 35;
        case GDK_KEY_Home:
            return 36;
        case GDK_KEY_Left:
            return 37;
        case GDK_KEY_Up:
            return 38;
        case GDK_KEY_Right:
            return 39;
        case GDK_KEY_Down:
            return 40;
        case GDK_KEY_Insert:
            return 45;
        case GDK_KEY_Delete:
            return 46;
        default:
            return 0;
    }
}

GdkCursor* cursorOf(const form::Cursor& c) {
    const char* name = "default";
    switch (form::cursorShapeOf(c)) {
        case form::CursorShape::Custom: {
            // The icon is dereferenced unchecked, so the Custom shape must come with one.
            const host::Image& img = c.icon->image();
            GdkTexture* t = textureOf(img);
            // The hotspot is the middle of the picture: 16, 16 for a 32 by 32 icon.
            GdkCursor* cursor =
                gdk_cursor_new_from_texture(t, img.width() / 2, img.height() / 2, nullptr);
            // The cursor holds its own reference to the texture, so the one from textureOf is
            // dropped here.
            g_object_unref(t);
            return cursor;
        }
        case form::CursorShape::Cross:
            name = "crosshair";
            break;
        case form::CursorShape::IBeam:
            name = "text";
            break;
        case form::CursorShape::SizeAll:
            name = "move";
            break;
        case form::CursorShape::SizeNESW:
            name = "nesw-resize";
            break;
        case form::CursorShape::SizeNS:
            name = "ns-resize";
            break;
        case form::CursorShape::SizeNWSE:
            name = "nwse-resize";
            break;
        case form::CursorShape::SizeWE:
            name = "ew-resize";
            break;
        case form::CursorShape::UpArrow:
            name = "n-resize";  // the nearest a cursor theme has to an upward arrow
            break;
        case form::CursorShape::Wait:
            name = "wait";
            break;
        case form::CursorShape::No:
            name = "not-allowed";
            break;
        case form::CursorShape::ArrowWait:
            name = "progress";
            break;
        case form::CursorShape::ArrowQuestion:
            name = "help";
            break;
        // Keeps the name set at the top.
        case form::CursorShape::Arrow:
            break;
    }
    return gdk_cursor_new_from_name(name, nullptr);
}

}  // namespace ctlgtk
