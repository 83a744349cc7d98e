#pragma once
// GTK's fonts, theme colours, keys, buttons and cursors in the terms the controls use.

#include <gtk/gtk.h>

#include <cstdint>

#include "form/embedded_control.hpp"
#include "form/theme_colors.hpp"
#include "host/font.hpp"

namespace ctlgtk {

// The font GTK draws the widget's text with: family and size from its style, weight and slant
// from the settings' font (GTK 4.8 keeps those out of the widget's Pango context); a new
// description for pango_font_description_free.
PangoFontDescription* widgetFont(GtkWidget* widget);
// The ambient font of a description; an absolute size is taken at `logicalDpi`.
host::FontRef fontOf(const PangoFontDescription* font, double logicalDpi);
// The theme's colours as the widget's style sees them (a dark theme gives dark ones).
form::ThemeColors themeOf(GtkWidget* widget);

// 1 Shift, 2 Ctrl, 4 Alt.
int16_t shiftOf(GdkModifierType state);
// 1 left, 2 right, 4 middle (GDK's buttons 1, 3, 2); 0 for the others.
int16_t buttonOf(guint button);
int16_t buttonsOf(GdkModifierType state);
// The key code a form application sees for a GDK key value, or 0 for keys it has none for.
int16_t keyCodeOf(guint keyval);

// The cursor for a control's MousePointer (and its icon for 99); a new reference.
GdkCursor* cursorOf(const form::Cursor& cursor);

}  // namespace ctlgtk
