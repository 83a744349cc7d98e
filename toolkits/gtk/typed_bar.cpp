/*
 * Gives a bar type real GObject properties and signals, driven by a table that describes one
 * control class. installTyped runs in the type's class_init and registers a param spec per
 * property and a signal per event, kept in a map by GType. Afterwards setProperty and getProperty
 * find the table row by property id and convert between GValue and Variant, while propertyChanged
 * and controlEvent carry the control's own reports to GObject notifications and signals. Failures
 * in a property access end in the bar's last error; callWithColorArrays reports them through a
 * GError instead.
 */
#include "toolkits/gtk/typed_bar.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "host/color.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "toolkits/gtk/gtk_translate.hpp"
#include "toolkits/gtk/texture.hpp"

namespace ctlgtk {

namespace {

// What one typed class registered. Both vectors run parallel to the table's lists, so an index
// found in one is used in the other. The table is held by address and must live as long as the
// type.
struct ClassData {
    const TypedClass* table;
    std::vector<GParamSpec*> pspecs;  // property id - 1
    std::vector<guint> signals;       // as the table's events
};

// Filled by the classes' class_init, on the main thread, before any instance exists.
std::map<GType, ClassData>& classData() {
    static std::map<GType, ClassData> data;
    return data;
}

// Climbs from the type to its ancestors, so an instance of a type derived from a typed bar finds
// the entry of the class it inherits from. g_error aborts the program, which is why no return
// follows it.
ClassData& dataOf(GType type) {
    auto& all = classData();
    for (GType t = type; t; t = g_type_parent(t)) {
        auto it = all.find(t);
        if (it != all.end()) return it->second;
    }
    g_error("%s is no typed bar", g_type_name(type));
}

// Builds the param spec that fits the value kind. Explicit notify means that setting a property
// does not announce a change by itself; the announcement comes from propertyChanged when the
// control reports one. The strings are not copied, so the table's texts must outlive the type.
GParamSpec* specOf(const PropertyDesc& p) {
    int flags = G_PARAM_STATIC_STRINGS | G_PARAM_EXPLICIT_NOTIFY;
    if (p.readable) flags |= G_PARAM_READABLE;
    if (p.writable) flags |= G_PARAM_WRITABLE;
    const auto f = static_cast<GParamFlags>(flags);
    switch (p.kind) {
        case ValueKind::Integer:
            // The range is that of a 16-bit integer, so GObject's validation keeps values within
            // what variantOf casts to int16_t.
            return g_param_spec_int(p.name, p.member, p.blurb, G_MININT16, G_MAXINT16, 0, f);
        case ValueKind::Long:
            return g_param_spec_int(p.name, p.member, p.blurb, G_MININT32, G_MAXINT32, 0, f);
        case ValueKind::Single:
        case ValueKind::Double:
            return g_param_spec_double(p.name, p.member, p.blurb, -G_MAXDOUBLE, G_MAXDOUBLE, 0, f);
        case ValueKind::Boolean:
            return g_param_spec_boolean(p.name, p.member, p.blurb, FALSE, f);
        case ValueKind::String:
            return g_param_spec_string(p.name, p.member, p.blurb, nullptr, f);
        case ValueKind::Color:
            return g_param_spec_boxed(p.name, p.member, p.blurb, GDK_TYPE_RGBA, f);
        case ValueKind::Font:
            return g_param_spec_boxed(p.name, p.member, p.blurb, PANGO_TYPE_FONT_DESCRIPTION, f);
        case ValueKind::Picture:
            return g_param_spec_object(p.name, p.member, p.blurb, GDK_TYPE_TEXTURE, f);
        case ValueKind::Enum: {
            const GType type = p.enumType();
            auto* e = static_cast<GEnumClass*>(g_type_class_ref(type));
            // An enum spec needs a default that is a member of the enum, and 0 may not be one, so
            // the first value listed serves.
            const int first = e->n_values ? e->values[0].value : 0;
            g_type_class_unref(e);
            return g_param_spec_enum(p.name, p.member, p.blurb, type, first, f);
        }
    }
    return nullptr;
}

// Resolves a system colour to its present RGB value before splitting it, with red in the lowest
// byte: 255 gives pure red. Alpha is fixed at 1, as the controls' colours have none.
GdkRGBA rgbaOf(int32_t ole) {
    const host::COLORREF c = host::translateColor(static_cast<host::OLE_COLOR>(ole));
    return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>((c >> 16) & 0xFF) / 255.0f, 1.0f};
}

// The reverse of rgbaOf except that alpha is lost, and a colour that was read from a system colour
// goes back as plain RGB.
int32_t oleOf(const GdkRGBA& c) {
    const auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return static_cast<int32_t>(host::RGB(byte(c.red), byte(c.green), byte(c.blue)));
}

// Converts a property value on its way to the control. It may raise, so callers need a handler for
// host::RuntimeError, as setProperty has.
host::Variant variantOf(ValueKind kind, const GValue* v) {
    switch (kind) {
        case ValueKind::Integer:
            return host::Variant(static_cast<int16_t>(g_value_get_int(v)));
        case ValueKind::Long:
        case ValueKind::Enum:
            return host::Variant(static_cast<int32_t>(
                kind == ValueKind::Enum ? g_value_get_enum(v) : g_value_get_int(v)));
        case ValueKind::Single:
            return host::Variant(static_cast<float>(g_value_get_double(v)));
        case ValueKind::Double:
            return host::Variant(g_value_get_double(v));
        case ValueKind::Boolean:
            return host::Variant(static_cast<bool>(g_value_get_boolean(v)));
        case ValueKind::String: {
            const char* s = g_value_get_string(v);
            // A NULL string is passed on as an empty one.
            return host::Variant(std::string(s ? s : ""));
        }
        case ValueKind::Color: {
            const auto* c = static_cast<const GdkRGBA*>(g_value_get_boxed(v));
            if (!c) host::raise(host::err::InvalidCall, "A colour cannot be NULL");
            return host::Variant(oleOf(*c));
        }
        case ValueKind::Font: {
            const auto* d = static_cast<const PangoFontDescription*>(g_value_get_boxed(v));
            // NULL clears the property: the control is given Nothing instead of a font. Pictures
            // do the same below.
            if (!d) return host::Variant::nothing();
            // No widget is at hand here, so a size in pixels is taken at 96 dpi: 16 pixels become
            // 12 points.
            return host::Variant(host::ObjectRef(fontOf(d, 96)));
        }
        case ValueKind::Picture: {
            auto* t = static_cast<GdkTexture*>(g_value_get_object(v));
            if (!t) return host::Variant::nothing();
            // The picture is built from encoded bytes, so the texture goes through PNG, which is
            // lossless and keeps the alpha. The bytes are released once the picture has been made.
            GBytes* png = gdk_texture_save_to_png_bytes(t);
            gsize n = 0;
            const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(png, &n));
            host::ObjectRef pic = host::Picture::fromBytes({data, n});
            g_bytes_unref(png);
            return host::Variant(pic);
        }
    }
    return {};
}

// Fills a GValue that the property system has already initialised with the right type, so it is
// set and not initialised again. Where the control has no font, or no picture with pixels in it,
// the value is left as it came, which reads as NULL.
void valueOf(ValueKind kind, const host::Variant& v, GValue* out) {
    switch (kind) {
        case ValueKind::Integer:
        case ValueKind::Long:
            g_value_set_int(out, v.toLong());
            return;
        case ValueKind::Enum:
            g_value_set_enum(out, v.toLong());
            return;
        case ValueKind::Single:
        case ValueKind::Double:
            g_value_set_double(out, v.toDouble());
            return;
        case ValueKind::Boolean:
            g_value_set_boolean(out, v.toBoolean());
            return;
        case ValueKind::String:
            g_value_set_string(out, v.toString().c_str());
            return;
        case ValueKind::Color: {
            const GdkRGBA c = rgbaOf(v.toLong());
            g_value_set_boxed(out, &c);
            return;
        }
        case ValueKind::Font: {
            const auto font = v.toObjectOf<host::Font>();
            if (!font) return;
            PangoFontDescription* d = pango_font_description_new();
            pango_font_description_set_family(d, font->name().c_str());
            // Points to Pango units: 8.25 becomes 8448.
            pango_font_description_set_size(d, static_cast<gint>(font->size() * PANGO_SCALE));
            pango_font_description_set_weight(d, static_cast<PangoWeight>(font->weight()));
            pango_font_description_set_style(
                d, font->italic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            // Hands the description over without a copy, so it must not be freed here.
            g_value_take_boxed(out, d);
            return;
        }
        case ValueKind::Picture: {
            const auto pic = v.toObjectOf<host::Picture>();
            // textureOf returns a new reference, and the take variant passes it to the value; the
            // set variant would add another and leak the first.
            if (pic && !pic->image().empty()) g_value_take_object(out, textureOf(pic->image()));
            return;
        }
    }
}

// Exceptions are caught here because the caller is GObject's C code, which they must not cross. A
// failure becomes the bar's last error and a "control-error" signal.
void setProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
    // Looks up the class that installed the property, not the object's own type: ids count from 1
    // within that class, and a derived type may use the same numbers for properties of its own.
    ClassData& d = dataOf(pspec->owner_type);
    if (id == 0 || id > d.table->properties.size()) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    const PropertyDesc& p = d.table->properties[id - 1];
    CtlBar* bar = CTL_BAR(object);
    try {
        const host::Variant v = variantOf(p.kind, value);
        // Objects are assigned by reference, which is a different call from a plain assignment.
        if (p.kind == ValueKind::Font || p.kind == ValueKind::Picture)
            setControlObject(bar, p.member, v);
        else
            setControlProperty(bar, p.member, v);
        // Wipes the error of an earlier access, so that lastError speaks of this one.
        clearLastError(bar);
    } catch (const host::RuntimeError& e) {
        fail(bar, e);
    }
}

void getProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
    ClassData& d = dataOf(pspec->owner_type);
    if (id == 0 || id > d.table->properties.size()) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    const PropertyDesc& p = d.table->properties[id - 1];
    CtlBar* bar = CTL_BAR(object);
    try {
        valueOf(p.kind, controlProperty(bar, p.member), value);
    } catch (const host::RuntimeError& e) {
        fail(bar, e);  // the value stays the type's default
    }
}

// Member names are compared without regard to case. The loop does not stop at the first match, so
// several properties that show the same member are all notified.
void propertyChanged(CtlBar* bar, const char* name) {
    ClassData& d = dataOf(G_OBJECT_TYPE(bar));
    for (size_t i = 0; i < d.pspecs.size(); ++i)
        if (g_ascii_strcasecmp(d.table->properties[i].member, name) == 0)
            g_object_notify_by_pspec(G_OBJECT(bar), d.pspecs[i]);
}

// Emits the signal of the matching event and copies the arguments back, so that a handler's
// changes reach the control. The name must match exactly and the argument count must be the
// table's; otherwise nothing is emitted here.
void controlEvent(CtlBar* bar, const char* name, std::span<host::Variant> args) {
    ClassData& d = dataOf(G_OBJECT_TYPE(bar));
    for (size_t e = 0; e < d.table->events.size(); ++e) {
        const EventDesc& event = d.table->events[e];
        if (std::string_view(event.member) != name || args.size() != event.params.size()) continue;
        // One slot per argument, handed to the handlers by pointer.
        std::vector<gint> ints(args.size());
        std::vector<gfloat> singles(args.size());
        std::vector<gdouble> doubles(args.size());
        // Value-initialised to zeros, as g_value_init requires. The first value is the bar itself,
        // since g_signal_emitv expects the instance ahead of the arguments.
        std::vector<GValue> values(args.size() + 1);
        g_value_init(&values[0], G_OBJECT_TYPE(bar));
        g_value_set_object(&values[0], bar);
        for (size_t i = 0; i < args.size(); ++i) {
            GValue* v = &values[i + 1];
            g_value_init(v, G_TYPE_POINTER);
            switch (event.params[i].kind) {
                case ValueKind::Single:
                    singles[i] = static_cast<gfloat>(args[i].toDouble());
                    g_value_set_pointer(v, &singles[i]);
                    break;
                case ValueKind::Double:
                    doubles[i] = args[i].toDouble();
                    g_value_set_pointer(v, &doubles[i]);
                    break;
                case ValueKind::Boolean:
                    ints[i] = args[i].toBoolean();
                    g_value_set_pointer(v, &ints[i]);
                    break;
                // The remaining kinds, among them Integer, Long and Enum, travel as a gint, so
                // handlers receive a gint pointer for each of these.
                default:
                    ints[i] = args[i].toLong();
                    g_value_set_pointer(v, &ints[i]);
                    break;
            }
        }
        // The handlers run inside this call, while the slots are alive; a pointer kept after it
        // would dangle.
        g_signal_emitv(values.data(), d.signals[e], 0, nullptr);
        // Also drops the reference to the bar that the first value held, which kept it alive
        // through the emission.
        for (GValue& v : values) g_value_unset(&v);
        // Each argument is rebuilt from its slot in the kind the table declares, whether or not a
        // handler touched it. An Integer thus returns as a 16-bit value although handlers saw a
        // gint.
        for (size_t i = 0; i < args.size(); ++i) {
            switch (event.params[i].kind) {
                case ValueKind::Integer:
                    args[i] = host::Variant(static_cast<int16_t>(ints[i]));
                    break;
                case ValueKind::Single:
                    args[i] = host::Variant(singles[i]);
                    break;
                case ValueKind::Double:
                    args[i] = host::Variant(doubles[i]);
                    break;
                case ValueKind::Boolean:
                    args[i] = host::Variant(ints[i] != 0);
                    break;
                default:
                    args[i] = host::Variant(static_cast<int32_t>(ints[i]));
                    break;
            }
        }
    }
}

}  // namespace

// Call it from the class_init of the typed bar, before an instance exists. It sets the class
// fields that the generic bar reads and the property functions of GObjectClass, which have to be
// in place before properties are installed.
void installTyped(CtlBarClass* klass, const TypedClass& table) {
    const GType type = G_TYPE_FROM_CLASS(klass);
    // Creates the entry on first use. The reference stays valid when other classes add theirs,
    // because a std::map does not move its elements.
    ClassData& d = classData()[type];
    d.table = &table;
    klass->prog_id = table.progId;
    klass->control_property_changed = propertyChanged;
    klass->control_event = controlEvent;
    GObjectClass* o = G_OBJECT_CLASS(klass);
    o->set_property = setProperty;
    o->get_property = getProperty;
    for (size_t i = 0; i < table.properties.size(); ++i) {
        d.pspecs.push_back(specOf(table.properties[i]));
        // Id 0 is reserved by GObject, so the first row gets id 1 and the accessors subtract it
        // again.
        g_object_class_install_property(o, static_cast<guint>(i + 1), d.pspecs.back());
    }
    for (const EventDesc& e : table.events) {
        // Parameters are declared as pointers whatever their kind, matching the slots controlEvent
        // hands out, so that handlers can write through them.
        std::vector<GType> params(e.params.size(), G_TYPE_POINTER);
        d.signals.push_back(g_signal_newv(e.name, type, G_SIGNAL_RUN_LAST, nullptr, nullptr,
                                          nullptr, nullptr, G_TYPE_NONE,
                                          static_cast<guint>(params.size()), params.data()));
    }
}

GQuark errorQuark() {
    return g_quark_from_static_string("ctl-bar-error-quark");
}

// The error's number becomes the GError code. A NULL error is allowed, as GLib then does nothing,
// and the message is copied, so the exception may go.
void setError(GError** error, const host::RuntimeError& e) {
    g_set_error_literal(error, CTL_BAR_ERROR, e.number(), e.description().c_str());
}

// Calls a method whose arguments are arrays of colours passed by reference. The GArrays must hold
// GdkRGBA elements. They are rewritten after the call has succeeded, so on failure they keep their
// contents.
gboolean callWithColorArrays(CtlBar* bar, const char* member, std::span<GArray* const> colors,
                             GError** error) {
    std::vector<host::Variant> args;
    for (GArray* a : colors) {
        auto array = std::make_shared<host::LongArray>();
        // Set for an empty GArray too, so the method receives a dimensioned array with no items.
        array->dimensioned = true;
        for (guint i = 0; i < a->len; ++i)
            array->items.push_back(oleOf(g_array_index(a, GdkRGBA, i)));
        args.emplace_back(array);
    }
    try {
        callControlMethod(bar, member, args);
    } catch (const host::RuntimeError& e) {
        setError(error, e);
        return FALSE;
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        const host::ArrayRef back = args[i].toArray();
        // An argument that no longer holds an array leaves the caller's colours as they were.
        if (!back) continue;
        // Emptied and refilled, because the method may return more or fewer colours than it got.
        // Colours it left alone still make the round trip through bytes: alpha returns as 1, and
        // 0.5 as 128/255, about 0.502.
        g_array_set_size(colors[i], 0);
        for (int32_t c : back->items) {
            const GdkRGBA rgba = rgbaOf(c);
            // The macro takes the address of its argument, so it needs a variable and not the
            // result of a call.
            g_array_append_val(colors[i], rgba);
        }
    }
    return TRUE;
}

}  // namespace ctlgtk
