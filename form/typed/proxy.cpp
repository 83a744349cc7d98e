/*
 * Turns typed wrapper calls into invocations by DISPID on one control instance, and throws a
 * failed call's ErrorInfo as host::RuntimeError. Events run the other way: Proxy::on puts a shared
 * router in place as the environment's sink, and the router looks up a handler by instance serial
 * and event id before passing the event on. The functions at the end convert fonts, pictures and
 * colour arrays.
 */
#include "form/typed/proxy.hpp"

#include <map>
#include <utility>

#include "host/ascii.hpp"
#include "host/error.hpp"
#include "modules/client/foreign_values.hpp"

namespace form::typed {

namespace {

// The one sink that routes events to the wrappers' handlers, by instance and event; whatever
// sink the environment had before keeps getting every event after them.
class EventRouter final : public EventSink {
  public:
    // One router serves all proxies, so two proxies on the same instance share its handlers, and
    // the later registration for an event wins.
    static EventRouter& instance() {
        static EventRouter router;
        return router;
    }

    void install(Environment& env) {
        // Without this check a second call would record the router as its own predecessor, and
        // forwarding would never end.
        if (env.sink == this) return;
        previous_[&env] = env.sink;
        env.sink = this;
    }
    void setHandler(uint64_t serial, host::DISPID id, EventHandler h) {
        if (h)
            handlers_[{serial, id}] = std::move(h);
        else
            handlers_.erase({serial, id});
    }

    // Handlers are not consulted for property changes; these only pass through.
    void propertyChanged(Instance& i, std::string_view name) override {
        if (EventSink* next = previous(i)) next->propertyChanged(i, name);
    }
    void event(Instance& i, const host::EventInfo& e, std::span<host::Variant> args) override {
        auto it = handlers_.find({i.serial(), e.dispid});
        if (it != handlers_.end()) {
            // The copy keeps the callable alive while it runs; replacing or erasing the map entry
            // would otherwise destroy it in mid-call.
            const EventHandler h = it->second;  // the handler may replace itself
            h(args);
        }
        // The earlier sink gets the same span, so it sees arguments as the handler left them.
        if (EventSink* next = previous(i)) next->event(i, e, args);
    }

  private:
    EventSink* previous(Instance& i) const {
        auto it = previous_.find(&i.environment());
        return it == previous_.end() ? nullptr : it->second;
    }
    std::map<const Environment*, EventSink*> previous_;
    std::map<std::pair<uint64_t, host::DISPID>, EventHandler> handlers_;
};

[[noreturn]] void raiseFrom(const host::ErrorInfo& e) {
    throw host::RuntimeError(e.number, e.description, e.source);
}

}  // namespace

Proxy::Proxy(InstanceRef instance, std::string_view progId) : instance_(std::move(instance)) {
    // Tests the member because the parameter has been moved from. A null instance gives the same
    // error as a wrong class.
    if (!instance_ || !host::equalsIgnoringAsciiCase(instance_->progId(), progId))
        host::raise(host::err::TypeMismatch, "the control is not of class " + std::string(progId));
}

// Static, so a derived constructor can obtain the instance it hands to Proxy's constructor.
InstanceRef Proxy::make(Form& form, const ClassSource& classes, std::string_view progId,
                        std::string name) {
    return form.create(classes, progId, std::move(name));
}

host::Variant Proxy::get(host::DISPID id) const {
    host::Variant result;
    host::ErrorInfo e;
    if (instance_->invoke(id, host::InvokeKind::Get, {}, &result, &e) != host::S_OK) raiseFrom(e);
    return result;
}

// The argument span covers the local parameter, so anything the control writes there is lost.
void Proxy::let(host::DISPID id, host::Variant value) const {
    host::ErrorInfo e;
    if (instance_->invoke(id, host::InvokeKind::Let, {&value, 1}, nullptr, &e) != host::S_OK)
        raiseFrom(e);
}

void Proxy::set(host::DISPID id, host::Variant value) const {
    host::ErrorInfo e;
    if (instance_->invoke(id, host::InvokeKind::Set, {&value, 1}, nullptr, &e) != host::S_OK)
        raiseFrom(e);
}

// Passes the caller's own span, so by-reference results show up in the caller's variants.
host::Variant Proxy::call(host::DISPID id, std::span<host::Variant> args) const {
    host::Variant result;
    host::ErrorInfo e;
    if (instance_->invoke(id, host::InvokeKind::Method, args, &result, &e) != host::S_OK)
        raiseFrom(e);
    return result;
}

// The handler is stored by serial, not in the proxy, and outlives it. It stays until replaced or
// cleared with an empty one, so whatever it captures must last as long.
void Proxy::on(host::DISPID id, EventHandler handler) const {
    EventRouter& router = EventRouter::instance();
    router.install(instance_->environment());
    router.setHandler(instance_->serial(), id, std::move(handler));
}

Font fontOf(const host::Variant& v) {
    return v.toObjectOf<host::Font>();
}

Picture pictureOf(const host::Variant& v) {
    const host::ObjectRef o = v.toObject();
    // Pictures that need copying are tried first; a null object or any other goes to the plain
    // conversion.
    if (o)
        if (host::PictureRef p = ctl::client::pictureValue(*o)) return p;
    return v.toObjectOf<host::Picture>();
}

host::Variant toArrayVariant(const std::vector<Color>& colours) {
    auto a = std::make_shared<host::LongArray>();
    a->dimensioned = true;
    // The bits are kept, not the numeric value: system colour 15, 0x8000000F, is stored as
    // -2147483633.
    for (Color c : colours) a->items.push_back(static_cast<int32_t>(c.ole()));
    return host::Variant(a);
}

void fromArrayVariant(const host::Variant& v, std::vector<Color>& colours) {
    // Converted before the clear, so if this throws, the caller's colours are still intact.
    const host::ArrayRef a = v.toArray();
    colours.clear();
    for (int32_t bits : a->items) colours.push_back(Color::fromOle(static_cast<uint32_t>(bits)));
}

}  // namespace form::typed
