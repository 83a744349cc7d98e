#pragma once
// A GtkWidget hosting one control of any class, from the registry of control modules or linked
// in, by programmatic identifier. The widget is the control's container: it gives it the
// widget's font, the screen's density and the theme's system colours, draws its pixels when
// the control reports a change, and routes the mouse and keys to it.
//
// CtlBar is the generic widget; OmbreBar and PrgBar (bar_types.hpp) host one class each and can
// be made by type name, so GtkBuilder files can name them.

#include <gtk/gtk.h>

#include <span>
#include <string_view>
#include <vector>

#include "form/class_source.hpp"
#include "form/hosted_control.hpp"
#include "host/dispatch.hpp"
#include "host/error.hpp"

G_BEGIN_DECLS

#define CTL_TYPE_BAR (ctl_bar_get_type())
G_DECLARE_DERIVABLE_TYPE(CtlBar, ctl_bar, CTL, BAR, GtkWidget)

struct _CtlBarClass {
    GtkWidgetClass parent_class;
    // The class a bar of this type hosts when it is made by type (g_object_new, GtkBuilder).
    const char* prog_id;
    // Called when the control reports a changed property or raises an event, before the
    // generic signals; a typed bar turns them into its own notifications and signals.
    void (*control_property_changed)(CtlBar* bar, const char* name);
    void (*control_event)(CtlBar* bar, const char* name, std::span<host::Variant> args);
    gpointer padding[8];
};

G_END_DECLS

// Signals of every CtlBar:
//   "control-property-changed" (const char* name): a property the control reports as changed.
//   "control-event" (const char* name, gpointer args): an event; `args` is a
//       std::span<host::Variant>* valid during the emission, and handlers may change the
//       by-reference arguments in it.
//   "control-error" (int number, const char* description): a call the widget made for input or
//       for the property system failed.

namespace ctlgtk {

// Where bars made by type find their classes (the classes linked in unless set); the source
// must outlive them.
void setClassSource(const form::ClassSource& classes);
const form::ClassSource& classSource();

// Whether the controls' system colours (&H800000nn) follow the GTK theme (the default) or stay
// the process's table (host::setSystemColors). The table is the process's: the theme of the
// widget that changed last wins.
void setThemeColors(bool follow);

// The screen `widget` is on (or, without one, the default display's first monitor) in the
// controls' terms.
form::ToolkitScreen toolkitScreenOf(GtkWidget* widget);
// What controls created for `widget` (or the default display) should see from the start: its
// screen's metrics and font. Load a form for newBar(Form) with this as its base environment.
form::Environment environmentFor(GtkWidget* widget = nullptr);

// A floating new bar of `progId` from `classes`: of the bar type made for that class when there
// is one, else a CtlBar. Raises host::RuntimeError when the class cannot be created.
GtkWidget* newBar(const form::ClassSource& classes, std::string_view progId);
// The one control of a stored form (form::loadForm).
GtkWidget* newBar(form::Form form);

form::HostedControl& hosted(CtlBar* bar);
form::Instance& instance(CtlBar* bar);
// The form the control lies on alone, for saving it with the form files.
form::Form& formOf(CtlBar* bar);

// Late-bound access by member name; errors raise host::RuntimeError.
host::Variant controlProperty(CtlBar* bar, std::string_view member);
void setControlProperty(CtlBar* bar, std::string_view member, const host::Variant& value);
// An object property (a font, a picture): assigned by reference.
void setControlObject(CtlBar* bar, std::string_view member, const host::Variant& value);
// A method; by-reference arguments come back changed in `args`.
host::Variant callControlMethod(CtlBar* bar, std::string_view member,
                                std::vector<host::Variant>& args);

// The last error of a call that could not raise it (input, the property system); number 0 when
// the last such call succeeded.
const host::ErrorInfo& lastError(CtlBar* bar);
// Records a failure of such a call and emits "control-error"; or its success.
void fail(CtlBar* bar, const host::RuntimeError& e);
void clearLastError(CtlBar* bar);

// The texture the widget draws now (the control's picture in device pixels), owned by the bar.
GdkTexture* currentTexture(CtlBar* bar);

}  // namespace ctlgtk
