#pragma once
// What a typed bar type (OmbreBar, PrgBar) is made of: tables generated from the class model of
// its module's type library (gen_gtk_bars), and the code here that turns them into GObject
// properties, notifications and signals. A property's GObject name is its member name in
// lower case with dashes ("BeginColor" is "begin-color"); so is a signal's.
//
//   Value kinds and their GObject types: Integer and Long gint, Single and Double gdouble,
//   Boolean gboolean, String gchararray, Color GdkRGBA (a system colour reads as the theme's
//   colour it stands for now, and keeps following the theme until a colour is set), Font
//   PangoFontDescription, Picture GdkTexture (NULL is Nothing), Enum the class's GEnum type.
//
// Writes through g_object_set cannot raise: a failure is kept in ctlgtk::lastError() and
// emitted as "control-error". An event's signal passes each argument by pointer (gint* for
// numbers and booleans, gfloat* for Single, gdouble* for Double); what a handler writes there
// goes back to the control.

#include <glib-object.h>

#include <span>

#include "toolkits/gtk/ctl_bar.hpp"

namespace ctlgtk {

enum class ValueKind { Integer, Long, Single, Double, Boolean, String, Color, Font, Picture, Enum };

struct PropertyDesc {
    const char* member;  // the control's name for it
    const char* name;    // the GObject property's
    ValueKind kind;
    GType (*enumType)();  // ValueKind::Enum
    bool readable, writable;
    const char* blurb;
};

struct ParamDesc {
    const char* name;
    ValueKind kind;  // a number or Boolean
};

struct EventDesc {
    const char* member;
    const char* name;  // the signal's
    std::span<const ParamDesc> params;
};

struct TypedClass {
    const char* progId;
    std::span<const PropertyDesc> properties;
    std::span<const EventDesc> events;
};

// Installs the properties and signals of `table` on a bar class (from its class_init); the
// table outlives the class.
void installTyped(CtlBarClass* klass, const TypedClass& table);

// The run-time error as a GError of CTL_BAR_ERROR: its code the error's number.
#define CTL_BAR_ERROR (ctlgtk::errorQuark())
GQuark errorQuark();
void setError(GError** error, const host::RuntimeError& e);

// Calls `member` with colour arrays by reference: each GArray of GdkRGBA holds what the method
// left in its array afterwards. FALSE with `error` set when the call fails.
gboolean callWithColorArrays(CtlBar* bar, const char* member, std::span<GArray* const> colors,
                             GError** error);

}  // namespace ctlgtk
