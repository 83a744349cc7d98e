/*
 * Hosts a control inside a GTK 4 widget: its image is shown as a texture, pointer and key input is
 * forwarded to it, and its notifications come out as GObject signals. Instance initialisation
 * builds the Impl and the event controllers; the control itself is made later, in constructed,
 * from what newBar() left in a thread-local pointer or from the prog-id. After input or a property
 * change, refresh() drops the texture if the control reports an update, and the next snapshot
 * builds a new one. The class source and the theme switch are shared by all bars.
 */
#include "toolkits/gtk/ctl_bar.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "form/bar_accessibility.hpp"
#include "form/linked/classes.hpp"
#include "form/theme_colors.hpp"
#include "toolkits/gtk/bar_types.hpp"
#include "toolkits/gtk/gtk_translate.hpp"
#include "toolkits/gtk/texture.hpp"

namespace {

// Null selects the standard classes. The pointer is not owned, so the source has to outlive its
// use here.
const form::ClassSource* gClasses = nullptr;
bool gThemeColors = true;

// What newBar() hands to the bar it makes: GObject construction takes no C++ arguments.
struct Pending {
    // Left null when a ready form is handed over, so create() must test form before it
    // dereferences this.
    const form::ClassSource* classes = nullptr;
    std::string progId;
    // Points at the caller's form, which create() moves from.
    form::Form* form = nullptr;
};
// Set by make() around g_object_new() and cleared by create(). Null during construction means the
// bar was made by type, without newBar().
thread_local Pending* tPending = nullptr;

// GObject reserves property id 0, so real ids start at 1 and gProps[0] stays null.
enum { PROP_0, PROP_PROG_ID, N_PROPS };
GParamSpec* gProps[N_PROPS];

enum { SIG_PROPERTY_CHANGED, SIG_EVENT, SIG_ERROR, N_SIGNALS };
guint gSignals[N_SIGNALS];

// Everything a bar holds; the GObject keeps a pointer to it.
struct Impl final : form::EventSink {
    explicit Impl(CtlBar* b) : bar(b) {}
    ~Impl() override {
        // The idle callback holds a raw pointer to this object and would run on freed memory if it
        // were left queued.
        if (idle) g_source_remove(idle);
        // The control may still report while it terminates; the widget hears nothing more.
        if (hosted) hosted->environment().sink = nullptr;
        // Reset by hand so that the control terminates while the other members still exist.
        hosted.reset();
        g_clear_object(&texture);
    }

    GtkWidget* widget() const { return GTK_WIDGET(bar); }

    // Runs the subclass hook first and the signal handlers second. The name is copied because a
    // string_view need not end in a null character, which both C interfaces expect.
    void propertyChanged(form::Instance&, std::string_view name) override {
        scheduleRefresh();
        updateAccessible();
        const std::string n(name);
        if (auto f = CTL_BAR_GET_CLASS(bar)->control_property_changed) f(bar, n.c_str());
        g_signal_emit(bar, gSignals[SIG_PROPERTY_CHANGED], 0, n.c_str());
    }
    void event(form::Instance&, const host::EventInfo& info,
               std::span<host::Variant> args) override {
        scheduleRefresh();
        const std::string n(info.name);
        if (auto f = CTL_BAR_GET_CLASS(bar)->control_event) f(bar, n.c_str(), args);
        // Handlers receive the address of the local span, so they can write to the arguments, but
        // the pointer is valid only during the emission.
        g_signal_emit(bar, gSignals[SIG_EVENT], 0, n.c_str(), &args);
    }

    // What a screen reader reads, kept current with every property the control reports. GTK
    // 4.8 gives the value interface of assistive technology to its own range widgets only, so
    // an undrawn level bar in the progress-bar role speaks for the bar.
    void updateAccessible() {
        // Reports also arrive while the control is being constructed, before hosted is assigned;
        // after dispose the speaker is gone.
        if (!hosted || !speaker) return;
        const form::BarAccessibility a = form::barAccessibility(hosted->instance().object());
        GtkLevelBar* level = GTK_LEVEL_BAR(speaker);
        if (a.value && a.minimum && a.maximum) {
            // A level bar holds no negative numbers: a range below zero is told shifted to it.
            const double lo = std::min(*a.minimum, *a.maximum),
                         hi = std::max(*a.minimum, *a.maximum);
            // A range of -50 to 50 gets a shift of 50 and is told as 0 to 100; a value of -20
            // becomes 30.
            const double shift = lo < 0 ? -lo : 0;
            // The maximum is first set no lower than the old minimum, so the limits never cross.
            // Going from 200..300 to 0..100 the steps are maximum 200, minimum 0, maximum 100.
            gtk_level_bar_set_max_value(level,
                                        std::max(hi + shift, gtk_level_bar_get_min_value(level)));
            gtk_level_bar_set_min_value(level, lo + shift);
            gtk_level_bar_set_max_value(level, hi + shift);
            gtk_level_bar_set_value(level, std::clamp(*a.value + shift, lo + shift, hi + shift));
        }
        // The text carries the control's own percentage, so the shifted numbers above need not be
        // read out. The list of properties ends with -1.
        gtk_accessible_update_property(GTK_ACCESSIBLE(speaker), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT,
                                       a.percent.c_str(), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                       a.name().c_str(), -1);
    }

    // The control is still inside its own call: it is drawn once that call has returned.
    void scheduleRefresh() {
        // Several reports within one call share a single queued refresh.
        if (idle) return;
        // This priority runs ahead of GTK's own redraw, so the frame that follows already shows
        // the change.
        idle = g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            [](gpointer p) {
                auto* self = static_cast<Impl*>(p);
                // Cleared before the refresh so that a report made during it can queue another,
                // and so that the destructor does not remove a source that has already finished.
                self->idle = 0;
                self->refresh();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
    }

    // Takes what the control changed; the texture is made again only when something did.
    void refresh() {
        if (!hosted) return;
        // An empty update means that nothing was repainted, so the existing texture stays in use.
        if (hosted->update().empty()) return;
        g_clear_object(&texture);
        gtk_widget_queue_draw(widget());
    }

    // Builds the texture on demand and keeps ownership of it; callers must not unref the result.
    // It is null when there is no control or its image is empty.
    GdkTexture* currentTexture() {
        if (!hosted) return nullptr;
        if (!texture) {
            hosted->update();
            if (!hosted->image().empty()) texture = ctlgtk::textureOf(hosted->image());
        }
        return texture;
    }

    void applyScreen() {
        if (!hosted) return;
        hosted->setScreen(ctlgtk::toolkitScreenOf(widget()));
        // The size is unchanged, but resizing makes the control lay itself out again for the new
        // screen. The texture is then dropped unconditionally.
        hosted->resize(hosted->width(), hosted->height());
        g_clear_object(&texture);
        gtk_widget_queue_draw(widget());
    }

    // The font and the theme, when the widget's style has changed them.
    void applyStyle() {
        if (!hosted) return;
        PangoFontDescription* fd = ctlgtk::widgetFont(widget());
        char* key = pango_font_description_to_string(fd);
        // Style changes also come for reasons that leave the font alone, such as hovering.
        // Comparing the description as text avoids giving the control a new font each time.
        if (fontKey != key) {
            fontKey = key;
            hosted->environment().font =
                ctlgtk::fontOf(fd, ctlgtk::toolkitScreenOf(widget()).logicalDpiX);
        }
        // Freed here, before the early returns below.
        g_free(key);
        pango_font_description_free(fd);
        if (!gThemeColors) return;
        const form::ThemeColors t = ctlgtk::themeOf(widget());
        // An unchanged theme ends here, which spares a full repaint on every style change.
        if (theme && *theme == t) return;
        theme = t;
        // System colours are not kept per bar, so they must be replaced before the layout below
        // reads them.
        host::setSystemColors(form::systemColorsFrom(t));
        // Colours already painted into the control's pictures are painted again by its layout.
        hosted->resize(hosted->width(), hosted->height());
        refresh();
    }

    void showCursor(const form::Cursor& c) {
        // Called for every pointer motion, so an unchanged cursor is skipped. Without cursorShown
        // the first request for a default cursor would look unchanged and never be applied.
        if (cursorShown && c.pointer == cursor.pointer && c.icon == cursor.icon) return;
        cursorShown = true;
        cursor = c;
        GdkCursor* gc = ctlgtk::cursorOf(c);
        gtk_widget_set_cursor(widget(), gc);
        // The widget holds its own reference. A null cursor is allowed and makes the widget
        // inherit its parent's.
        if (gc) g_object_unref(gc);
    }

    CtlBar* bar;
    GtkWidget* speaker = nullptr;  // the accessible part, a child of the bar
    std::string progId;            // the construct property
    std::unique_ptr<form::HostedControl> hosted;
    // Keeps the failure of constructed, which cannot throw through GObject, until make() or
    // hosted() can raise it.
    std::optional<host::RuntimeError> creationError;
    GdkTexture* texture = nullptr;
    guint idle = 0;
    host::ErrorInfo lastError;
    // The theme last applied; empty until the first one is read.
    std::optional<form::ThemeColors> theme;
    std::string fontKey;
    form::Cursor cursor;
    bool cursorShown = false;
};

// GObject allocates this as zeroed memory and runs no C++ constructors in it, so it holds only a
// pointer to the real state.
struct CtlBarPrivate {
    Impl* impl;
};

}  // namespace

// Stands outside the unnamed namespace because it declares the static class and instance
// initialisers defined further down; it also generates ctl_bar_parent_class and the private
// accessor.
G_DEFINE_TYPE_WITH_PRIVATE(CtlBar, ctl_bar, GTK_TYPE_WIDGET)

namespace {

Impl& impl(CtlBar* bar) {
    return *static_cast<CtlBarPrivate*>(ctl_bar_get_instance_private(bar))->impl;
}
Impl& impl(gpointer bar) {
    return impl(CTL_BAR(bar));
}

void create(CtlBar* bar, Impl& d) {
    GtkWidget* w = GTK_WIDGET(bar);
    Pending* p = tPending;
    // Taken and cleared at once, so that another bar constructed while this one is being made does
    // not pick up the same request.
    tPending = nullptr;
    if (p && p->form) {
        form::Form f = std::move(*p->form);
        // The sink is attached before the form is hosted, so reports made during hosting already
        // reach this bar.
        f.environment().sink = &d;
        d.hosted = std::make_unique<form::HostedControl>(std::move(f), ctlgtk::toolkitScreenOf(w));
    } else {
        const form::ClassSource& classes = p ? *p->classes : ctlgtk::classSource();
        // The name comes from newBar() or else from the prog-id property; if that is empty, the
        // widget class supplies its own.
        std::string progId = p ? p->progId : d.progId;
        if (progId.empty() && CTL_BAR_GET_CLASS(bar)->prog_id)
            progId = CTL_BAR_GET_CLASS(bar)->prog_id;
        if (progId.empty())
            host::raise(host::err::InvalidCall, "A CtlBar needs the class it hosts (prog-id)");
        auto env = std::make_shared<form::Environment>(ctlgtk::environmentFor(w));
        env->sink = &d;
        // The control paints its defaults in the theme's colours from the start.
        if (gThemeColors) {
            // Remembered so that the first style change with the same theme is recognised as no
            // change.
            d.theme = ctlgtk::themeOf(w);
            host::setSystemColors(form::systemColorsFrom(*d.theme));
        }
        d.hosted = std::make_unique<form::HostedControl>(
            classes, progId, std::string{}, std::move(env), ctlgtk::toolkitScreenOf(w));
    }
    d.hosted->onError(
        [bar](form::Instance&, const host::RuntimeError& e) { ctlgtk::fail(bar, e); });
}

// Runs after the construct-only prog-id has been set, which is why the control is made here and
// not in ctl_bar_init().
void ctl_bar_constructed(GObject* object) {
    G_OBJECT_CLASS(ctl_bar_parent_class)->constructed(object);
    CtlBar* bar = CTL_BAR(object);
    Impl& d = impl(bar);
    // Has to be read before create(), which clears tPending.
    const bool byType = tPending == nullptr;
    try {
        create(bar, d);
    } catch (const host::RuntimeError& e) {
        // Made by type (a GtkBuilder file) there is nobody to raise it to: the bar stays empty.
        d.creationError = e;
        d.lastError = {e.number(), e.description(), {}};
        if (byType) g_warning("%s: %s", G_OBJECT_TYPE_NAME(object), e.description().c_str());
    }
}

void ctl_bar_dispose(GObject* object) {
    Impl& d = impl(object);
    // Dispose may run more than once, so the pointer is nulled after the first pass. GTK expects a
    // widget to unparent its children before it is finalized.
    if (d.speaker) gtk_widget_unparent(d.speaker);
    d.speaker = nullptr;
    G_OBJECT_CLASS(ctl_bar_parent_class)->dispose(object);
}

void ctl_bar_finalize(GObject* object) {
    // Deleted before chaining up, because the parent's finalize ends the instance whose private
    // data holds the pointer.
    delete &impl(object);
    G_OBJECT_CLASS(ctl_bar_parent_class)->finalize(object);
}

void ctl_bar_set_property(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
    if (id != PROP_PROG_ID) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    const char* s = g_value_get_string(value);
    // A null string is stored as empty, which create() treats as not given.
    impl(object).progId = s ? s : "";
}

void ctl_bar_get_property(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
    if (id != PROP_PROG_ID) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
        return;
    }
    Impl& d = impl(object);
    // With a control this is the class actually hosted, which may come from a form or the widget
    // class; otherwise it is the name asked for.
    g_value_set_string(value, d.hosted ? d.hosted->instance().progId().c_str() : d.progId.c_str());
}

void ctl_bar_measure(GtkWidget* w, GtkOrientation o, int, int* minimum, int* natural,
                     int* minimumBaseline, int* naturalBaseline) {
    // The bar can shrink to one pixel and asks for its design size. The size proposed in the other
    // direction is ignored, and -1 means no baseline.
    Impl& d = impl(w);
    *minimum = 1;
    *natural = !d.hosted                         ? 1
               : o == GTK_ORIENTATION_HORIZONTAL ? d.hosted->designWidth()
                                                 : d.hosted->designHeight();
    *minimumBaseline = *naturalBaseline = -1;
}

void ctl_bar_size_allocate(GtkWidget* w, int width, int height, int) {
    Impl& d = impl(w);
    if (d.speaker) {
        int minW = 0, minH = 0;
        gtk_widget_measure(d.speaker, GTK_ORIENTATION_HORIZONTAL, -1, &minW, nullptr, nullptr,
                           nullptr);
        gtk_widget_measure(d.speaker, GTK_ORIENTATION_VERTICAL, -1, &minH, nullptr, nullptr,
                           nullptr);
        // GTK warns when a child gets less than its minimum, so the speaker may be larger than a
        // small bar; it is not drawn, so nothing shows.
        gtk_widget_allocate(d.speaker, std::max(width, minW), std::max(height, minH), -1, nullptr);
    }
    // An allocation that repeats the current size does not disturb the control.
    if (!d.hosted || (d.hosted->width() == width && d.hosted->height() == height)) return;
    d.hosted->resize(width, height);
    d.refresh();
}

void ctl_bar_snapshot(GtkWidget* w, GtkSnapshot* s) {
    Impl& d = impl(w);
    GdkTexture* t = d.currentTexture();
    if (!t) return;
    // Device pixels onto logical ones: at the widget's scale each pixel lands on one pixel.
    const float ratio = static_cast<float>(d.hosted->pixelRatio());
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, gdk_texture_get_width(t) / ratio,
                                                      gdk_texture_get_height(t) / ratio);
    gtk_snapshot_append_texture(s, t, &bounds);
}

void ctl_bar_realize(GtkWidget* w) {
    // The parent goes first because it gives the widget the surface by which toolkitScreenOf()
    // finds the monitor.
    GTK_WIDGET_CLASS(ctl_bar_parent_class)->realize(w);
    // Now on a monitor: its size and density are known.
    impl(w).applyScreen();
}

void ctl_bar_css_changed(GtkWidget* w, GtkCssStyleChange* change) {
    GTK_WIDGET_CLASS(ctl_bar_parent_class)->css_changed(w, change);
    impl(w).applyStyle();
}

void ctl_bar_system_setting_changed(GtkWidget* w, GtkSystemSetting setting) {
    GTK_WIDGET_CLASS(ctl_bar_parent_class)->system_setting_changed(w, setting);
    // Only a change of resolution needs new screen metrics; the other settings reach the control
    // through its style.
    if (setting == GTK_SYSTEM_SETTING_DPI) impl(w).applyScreen();
    impl(w).applyStyle();
}

GdkModifierType stateOf(GtkEventController* c) {
    return gtk_event_controller_get_current_event_state(c);
}
uint32_t timeOf(GtkEventController* c) {
    return gtk_event_controller_get_current_event_time(c);
}

void onPressed(GtkGestureClick* g, int, double x, double y, gpointer bar) {
    Impl& d = impl(bar);
    const int16_t b =
        ctlgtk::buttonOf(gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(g)));
    // A button the translation does not know yields 0 and is not forwarded.
    if (!d.hosted || !b) return;
    GtkWidget* w = d.widget();
    // Focus moves before the control hears of the press, so a handler already finds the bar
    // focused.
    if (gtk_widget_get_focus_on_click(w) && !gtk_widget_has_focus(w)) gtk_widget_grab_focus(w);
    auto* c = GTK_EVENT_CONTROLLER(g);
    d.hosted->mouseDown(x, y, b, ctlgtk::shiftOf(stateOf(c)), timeOf(c));
    d.refresh();
}

void onReleased(GtkGestureClick* g, int, double x, double y, gpointer bar) {
    Impl& d = impl(bar);
    const int16_t b =
        ctlgtk::buttonOf(gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(g)));
    if (!d.hosted || !b) return;
    auto* c = GTK_EVENT_CONTROLLER(g);
    // The state is the one before the release: it still holds this button.
    const bool stillHeld = (ctlgtk::buttonsOf(stateOf(c)) & ~b) != 0;
    d.hosted->mouseUp(x, y, b, ctlgtk::shiftOf(stateOf(c)), timeOf(c), stillHeld);
    d.refresh();
}

void onMotion(GtkEventControllerMotion* m, double x, double y, gpointer bar) {
    Impl& d = impl(bar);
    if (!d.hosted) return;
    auto* c = GTK_EVENT_CONTROLLER(m);
    const GdkModifierType state = stateOf(c);
    const std::optional<form::Cursor> wanted =
        d.hosted->mouseMove(x, y, ctlgtk::buttonsOf(state), ctlgtk::shiftOf(state), timeOf(c));
    // When the control asks for no cursor the default one is shown, which also undoes an earlier
    // request.
    d.showCursor(wanted.value_or(form::Cursor{}));
    d.refresh();
}

gboolean onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                      gpointer bar) {
    Impl& d = impl(bar);
    // Tab moves the focus, as in any GTK window.
    if (!d.hosted || keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab) return FALSE;
    int16_t code = ctlgtk::keyCodeOf(keyval), shift = ctlgtk::shiftOf(state);
    // The key-down report precedes the character, and both may follow from one key.
    if (code) d.hosted->keyDown(code, shift);
    // KeyAscii carries single-byte characters only; Ctrl with a letter gives its control code.
    gunichar ch = gdk_keyval_to_unicode(keyval);
    // For Ctrl+C the letter c is 0x63, and 0x63 & 0x1F is 3.
    if ((state & GDK_CONTROL_MASK) && g_ascii_isalpha(static_cast<gchar>(ch))) ch &= 0x1F;
    const bool ascii = ch > 0 && ch < 128;
    if (ascii) {
        int16_t a = static_cast<int16_t>(ch);
        d.hosted->keyPress(a);
    }
    d.refresh();
    // TRUE stops GTK from passing the key on; a key with neither a code nor an ASCII character
    // carries on to other handlers.
    return code || ascii;
}

void onKeyReleased(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                   gpointer bar) {
    Impl& d = impl(bar);
    if (!d.hosted || keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab) return;
    int16_t code = ctlgtk::keyCodeOf(keyval), shift = ctlgtk::shiftOf(state);
    if (code) d.hosted->keyUp(code, shift);
    d.refresh();
}

void onScaleFactor(GObject* w, GParamSpec*, gpointer) {
    impl(w).applyScreen();
}

}  // namespace

static void ctl_bar_class_init(CtlBarClass* klass) {
    GObjectClass* o = G_OBJECT_CLASS(klass);
    o->constructed = ctl_bar_constructed;
    o->dispose = ctl_bar_dispose;
    o->finalize = ctl_bar_finalize;
    o->set_property = ctl_bar_set_property;
    o->get_property = ctl_bar_get_property;
    GtkWidgetClass* w = GTK_WIDGET_CLASS(klass);
    w->measure = ctl_bar_measure;
    w->size_allocate = ctl_bar_size_allocate;
    w->snapshot = ctl_bar_snapshot;
    w->realize = ctl_bar_realize;
    w->css_changed = ctl_bar_css_changed;
    w->system_setting_changed = ctl_bar_system_setting_changed;
    // The bar is only a group, because its speaker child has the progress-bar role; using that
    // role on both would announce the bar twice.
    gtk_widget_class_set_accessible_role(w, GTK_ACCESSIBLE_ROLE_GROUP);

    gProps[PROP_PROG_ID] = g_param_spec_string(
        "prog-id", "Class", "The programmatic identifier of the class the bar hosts", nullptr,
        static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                 G_PARAM_STATIC_STRINGS));
    g_object_class_install_properties(o, N_PROPS, gProps);

    // The class offset is 0, so GObject calls no class handler; Impl calls the subclass hooks
    // itself before emitting.
    gSignals[SIG_PROPERTY_CHANGED] =
        g_signal_new("control-property-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0,
                     nullptr, nullptr, nullptr, G_TYPE_NONE, 1, G_TYPE_STRING);
    gSignals[SIG_EVENT] =
        g_signal_new("control-event", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                     nullptr, nullptr, G_TYPE_NONE, 2, G_TYPE_STRING, G_TYPE_POINTER);
    gSignals[SIG_ERROR] =
        g_signal_new("control-error", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                     nullptr, nullptr, G_TYPE_NONE, 2, G_TYPE_INT, G_TYPE_STRING);
}

static void ctl_bar_init(CtlBar* bar) {
    // Made first, since the property setters that run after this function already store into it.
    Impl* d = new Impl(bar);
    static_cast<CtlBarPrivate*>(ctl_bar_get_instance_private(bar))->impl = d;
    GtkWidget* w = GTK_WIDGET(bar);
    // Never drawn (the bar snapshots only its control) and never hit: it is only heard.
    d->speaker = GTK_WIDGET(g_object_new(GTK_TYPE_LEVEL_BAR, "accessible-role",
                                         GTK_ACCESSIBLE_ROLE_PROGRESS_BAR, nullptr));
    gtk_widget_set_can_target(d->speaker, FALSE);
    gtk_widget_set_focusable(d->speaker, FALSE);
    gtk_widget_set_parent(d->speaker, w);
    gtk_widget_set_focusable(w, TRUE);
    gtk_widget_set_focus_on_click(w, TRUE);

    GtkGesture* click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);  // every button
    g_signal_connect(click, "pressed", G_CALLBACK(onPressed), bar);
    g_signal_connect(click, "released", G_CALLBACK(onReleased), bar);
    // The widget takes ownership of the controller, so it is not unreferenced here; the same goes
    // for the two below.
    gtk_widget_add_controller(w, GTK_EVENT_CONTROLLER(click));

    GtkEventController* motion = gtk_event_controller_motion_new();
    g_signal_connect(motion, "motion", G_CALLBACK(onMotion), bar);
    gtk_widget_add_controller(w, motion);

    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(onKeyPressed), bar);
    g_signal_connect(keys, "key-released", G_CALLBACK(onKeyReleased), bar);
    gtk_widget_add_controller(w, keys);

    // Follows a move to a monitor of another density, where the image needs a different number of
    // pixels.
    g_signal_connect(bar, "notify::scale-factor", G_CALLBACK(onScaleFactor), nullptr);
}

namespace ctlgtk {

// Affects only bars made by type afterwards; newBar() is given its source directly.
void setClassSource(const form::ClassSource& classes) {
    gClasses = &classes;
}
const form::ClassSource& classSource() {
    return gClasses ? *gClasses : form::standardClasses();
}

void setThemeColors(bool follow) {
    gThemeColors = follow;
}

// Accepts a null widget and then uses the default display. Without a display the default metrics
// are returned.
form::ToolkitScreen toolkitScreenOf(GtkWidget* w) {
    form::ToolkitScreen t;
    GdkDisplay* display = w ? gtk_widget_get_display(w) : gdk_display_get_default();
    if (!display) return t;
    // Text is laid out at the resolution GTK's settings give (Xft's dots per inch).
    int xftDpi = -1;
    g_object_get(gtk_settings_get_for_display(display), "gtk-xft-dpi", &xftDpi, nullptr);
    // The setting counts in 1024ths of a dot: 98304 / 1024 = 96. A value of -1 means unset and
    // keeps the default.
    if (xftDpi > 0) t.logicalDpiX = t.logicalDpiY = xftDpi / 1024.0;
    GdkMonitor* monitor = nullptr;
    GtkNative* native = w ? gtk_widget_get_native(w) : nullptr;
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    // A widget has a surface only once its window is realized; until then the first monitor stands
    // in.
    if (surface) monitor = gdk_display_get_monitor_at_surface(display, surface);
    GListModel* monitors = gdk_display_get_monitors(display);
    if (!monitor && g_list_model_get_n_items(monitors) > 0) {
        monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
        g_object_unref(monitor);  // the list keeps it
    }
    if (monitor) {
        GdkRectangle g;
        gdk_monitor_get_geometry(monitor, &g);
        t.widthLogical = g.width;
        t.heightLogical = g.height;
        t.pixelRatio = gdk_monitor_get_scale_factor(monitor);
    }
    // Inside a window the widget's own scale factor overrides the monitor's, since that is the
    // scale it is drawn at.
    if (w && gtk_widget_get_root(w)) t.pixelRatio = gtk_widget_get_scale_factor(w);
    return t;
}

form::Environment environmentFor(GtkWidget* w) {
    form::Environment env;
    const form::ToolkitScreen t = toolkitScreenOf(w);
    env.screen = form::screenMetricsOf(t);
    // Without a widget, a label carries the default font of the display.
    GtkWidget* label = w ? nullptr : g_object_ref_sink(gtk_label_new(nullptr));
    PangoFontDescription* fd = ctlgtk::widgetFont(w ? w : label);
    env.font = fontOf(fd, t.logicalDpiX);
    pango_font_description_free(fd);
    // The label's floating reference was sunk when it was made, so this releases it, after its
    // font has been read.
    if (label) g_object_unref(label);
    return env;
}

namespace {
// Finds the direct subclass of CtlBar made for this class, ignoring case, and falls back to plain
// CtlBar when none matches.
GType typeFor(std::string_view progId) {
    // Types not yet registered would be missing from the list of children.
    registerTypes();
    guint n = 0;
    GType* children = g_type_children(CTL_TYPE_BAR, &n);
    GType found = CTL_TYPE_BAR;
    for (guint i = 0; i < n && found == CTL_TYPE_BAR; ++i) {
        // The reference makes GObject run the class initialiser, without which prog_id might not
        // be set yet.
        auto* k = static_cast<CtlBarClass*>(g_type_class_ref(children[i]));
        // progId need not be null-terminated, so its length bounds the comparison. The check for
        // the end then rejects a longer name: VelubarLib.Prg matches 14 characters of
        // VelubarLib.PrgX, but the next one is X.
        if (k->prog_id && g_ascii_strncasecmp(k->prog_id, progId.data(), progId.size()) == 0 &&
            k->prog_id[progId.size()] == '\0')
            found = children[i];
        g_type_class_unref(k);
    }
    g_free(children);
    return found;
}

// Construction finishes inside g_object_new(), so the request only has to live for this call. The
// widget is returned with its floating reference, for a container to take.
GtkWidget* make(GType type, Pending& p) {
    tPending = &p;
    GtkWidget* w = GTK_WIDGET(g_object_new(type, nullptr));
    tPending = nullptr;
    Impl& d = impl(w);
    if (d.creationError) {
        // Copied because dropping the widget destroys the Impl that holds the error.
        const host::RuntimeError e = *d.creationError;
        g_object_unref(g_object_ref_sink(w));
        throw e;
    }
    return w;
}
}  // namespace

GtkWidget* newBar(const form::ClassSource& classes, std::string_view progId) {
    Pending p{&classes, std::string(progId), nullptr};
    return make(typeFor(progId), p);
}

GtkWidget* newBar(form::Form f) {
    // The type is chosen while the form still has its instances, as make() moves them out. A form
    // with one instance gets the matching subclass, any other a plain CtlBar.
    const GType type =
        f.instances().size() == 1 ? typeFor(f.instances().front()->progId()) : CTL_TYPE_BAR;
    Pending p{nullptr, {}, &f};
    return make(type, p);
}

form::HostedControl& hosted(CtlBar* bar) {
    Impl& d = impl(bar);
    // Once construction has ended, a bar without a control holds the error that prevented it; the
    // accessors below raise it the same way.
    if (!d.hosted) throw *d.creationError;
    return *d.hosted;
}

form::Instance& instance(CtlBar* bar) {
    return hosted(bar).instance();
}

form::Form& formOf(CtlBar* bar) {
    return hosted(bar).form();
}

host::Variant controlProperty(CtlBar* bar, std::string_view member) {
    return host::getProperty(instance(bar).object(), member);
}

// Assigns by value, while setControlObject() assigns an object reference. Both refresh at once
// instead of waiting for the idle callback, and an error thrown by the control passes to the
// caller.
void setControlProperty(CtlBar* bar, std::string_view member, const host::Variant& value) {
    host::letProperty(instance(bar).object(), member, value);
    impl(bar).refresh();
}

void setControlObject(CtlBar* bar, std::string_view member, const host::Variant& value) {
    host::setProperty(instance(bar).object(), member, value);
    impl(bar).refresh();
}

host::Variant callControlMethod(CtlBar* bar, std::string_view member,
                                std::vector<host::Variant>& args) {
    // The arguments are passed by reference, so a method can write results back into the caller's
    // vector.
    host::Variant r = host::callMethod(instance(bar).object(), member, args);
    impl(bar).refresh();
    return r;
}

const host::ErrorInfo& lastError(CtlBar* bar) {
    return impl(bar).lastError;
}

void fail(CtlBar* bar, const host::RuntimeError& e) {
    // Recorded before the signal goes out, so that a handler can already read lastError().
    impl(bar).lastError = {e.number(), e.description(), {}};
    g_signal_emit(bar, gSignals[SIG_ERROR], 0, e.number(), e.description().c_str());
}

void clearLastError(CtlBar* bar) {
    impl(bar).lastError = {};
}

GdkTexture* currentTexture(CtlBar* bar) {
    return impl(bar).currentTexture();
}

}  // namespace ctlgtk
