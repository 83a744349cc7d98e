/*
 * Carries calls and reports between a container and its controls. Calls into a control pass
 * through its Instance, mostly under a GdiScope that charges the work to that instance; what the
 * control reports comes back through the site methods, to be recorded, handed to the sink, or
 * noted as a change. A form and its instances share one list of raw pointers to changed instances,
 * and listed_ tells whether an instance is in it. An instance therefore has to leave the list
 * before it dies, and joins one only once it is on a form.
 */
#include "form/form.hpp"

#include <algorithm>
#include <utility>

#include "host/ascii.hpp"
#include "host/error.hpp"

namespace form {

using host::GdiScope;

// ---- instances ---------------------------------------------------------------------------------

namespace {
// Lists of what a control reported are kept for a script to take; one that never takes them
// must not grow the process without bound.
constexpr size_t kMaxRecorded = 100'000;

uint64_t nextSerial() {
    static uint64_t next = 0;
    return ++next;
}

// One counter serves all forms, so a version remembered from one form cannot match another form
// that takes its place.
uint64_t nextInstancesVersion() {
    static uint64_t next = 0;
    return ++next;
}

template <class T>
void keep(std::vector<T>& list, T item) {
    // Drops the older half in one go rather than one item per call, so the cost of moving the rest
    // is spread out: at 100,000 items 50,000 go, and the new one makes 50,001.
    if (list.size() >= kMaxRecorded) list.erase(list.begin(), list.begin() + kMaxRecorded / 2);
    list.push_back(std::move(item));
}
}  // namespace

Instance::Instance(const ClassSource& classes, std::string_view progId, std::string name,
                   std::shared_ptr<Environment> env)
    : env_(std::move(env)), serial_(nextSerial()), progId_(progId), name_(std::move(name)) {
    const host::ClassInfo* info = classes.find(progId);
    if (!info) unknownClass(classes, progId);
    // The registered spelling, whatever the caller's case.
    progId_ = std::string(info->progId);
    GdiScope scope(gdi_);
    // The control gets this object as its site and may call it while being built, so it is created
    // here, after all the members are initialised. Changes noted this early go nowhere, as
    // changed_ is still null.
    control_ = classes.create(progId, *this);
}

Instance::~Instance() {
    // Takes the raw pointer out of the form's list, and leaves changed_ null so that a change
    // noted while the control is torn down cannot put it back.
    listIn(nullptr);
    // The control refers to this site; it goes first.
    control_.reset();
}

FormCoordinate& FormCoordinate::operator=(double v) {
    // Assigning the same value is no move and causes no redraw. Copying one coordinate to another
    // also ends here, so it copies the number and keeps the owner.
    if (v != value_) {
        value_ = v;
        owner_->noteChange();
    }
    return *this;
}

void Instance::listIn(std::shared_ptr<ChangedInstances> changed) {
    // The list is searched only when the flag says the instance is in it. Joining a new list does
    // not carry a pending change over; the form's instancesVersion() tells of arrivals.
    if (listed_ && changed_) std::erase(changed_->list, this);
    listed_ = false;
    changed_ = std::move(changed);
}

void Instance::resize(double widthTwips, double heightTwips) {
    GdiScope scope(gdi_);
    control_->setExtent(widthTwips, heightTwips);
}

host::PixelRect Instance::place() const {
    const host::ScreenMetrics& s = env_->screen;
    const int32_t x = host::pixelEdge(left, s.twipsPerPixelX);
    const int32_t y = host::pixelEdge(top, s.twipsPerPixelY);
    // Only the origin is converted from twips here. The size is the control's own in pixels, so
    // the rectangle fits the picture it renders wherever the control lies.
    const host::PixelRect r = control_->pixelRect();
    return {x, y, x + r.width(), y + r.height()};
}

void Instance::initNew() {
    GdiScope scope(gdi_);
    control_->initNew();
}

void Instance::load(const host::PropertyBag& bag) {
    GdiScope scope(gdi_);
    control_->load(bag);
}

void Instance::save(host::PropertyBag& bag) {
    GdiScope scope(gdi_);
    control_->save(bag);
}

host::HRESULT Instance::invoke(host::DISPID id, host::InvokeKind kind,
                               std::span<host::Variant> args, host::Variant* result,
                               host::ErrorInfo* error) {
    GdiScope scope(gdi_);
    return host::invoke(control_->object(), id, kind, args, result, error);
}

host::Variant Instance::getProperty(std::string_view member) {
    GdiScope scope(gdi_);
    return host::getProperty(control_->object(), member);
}

void Instance::letProperty(std::string_view member, const host::Variant& value) {
    GdiScope scope(gdi_);
    host::letProperty(control_->object(), member, value);
}

void Instance::setProperty(std::string_view member, const host::Variant& value) {
    GdiScope scope(gdi_);
    host::setProperty(control_->object(), member, value);
}

host::Variant Instance::callMethod(std::string_view member, host::Variant arg) {
    GdiScope scope(gdi_);
    host::Variant args[] = {std::move(arg)};
    return host::callMethod(control_->object(), member, args);
}

host::Image Instance::render() {
    GdiScope scope(gdi_);
    return control_->render();
}

void Instance::render(host::Image& into, const host::PixelRect& region) {
    GdiScope scope(gdi_);
    control_->render(into, region);
}

void Instance::mouseDown(host::MouseInput& e) {
    GdiScope scope(gdi_);
    control_->mouseDown(e);
}

void Instance::mouseMove(host::MouseInput& e) {
    GdiScope scope(gdi_);
    control_->mouseMove(e);
}

void Instance::mouseUp(host::MouseInput& e) {
    GdiScope scope(gdi_);
    control_->mouseUp(e);
}

void Instance::keyDown(int16_t& keyCode, int16_t& shift) {
    GdiScope scope(gdi_);
    control_->keyDown(keyCode, shift);
}

void Instance::keyPress(int16_t& keyAscii) {
    GdiScope scope(gdi_);
    control_->keyPress(keyAscii);
}

void Instance::keyUp(int16_t& keyCode, int16_t& shift) {
    GdiScope scope(gdi_);
    control_->keyUp(keyCode, shift);
}

Cursor Instance::cursor() {
    GdiScope scope(gdi_);
    return control_->cursor();
}

std::vector<std::string> Instance::takeChanges() {
    // Leaves an empty list behind, so the next take gives only what was reported since this one.
    return std::exchange(changes_, {});
}

std::vector<RecordedEvent> Instance::takeEvents() {
    return std::exchange(events_, {});
}

void Instance::propertyChanged(std::string_view name) {
    if (env_->record) keep(changes_, std::string(name));
    if (env_->sink) env_->sink->propertyChanged(*this, name);
}

void Instance::raiseEvent(const host::EventInfo& event, std::span<host::Variant> args) {
    // Recorded before the sink runs, because its handlers get the arguments by reference and may
    // change them. Arguments beyond the declared parameters are named "Arg".
    if (env_->record) {
        RecordedEvent r{std::string(event.name), {}};
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string_view pname =
                i < event.params.size() ? event.params[i].name : std::string_view("Arg");
            r.args.emplace_back(std::string(pname), args[i]);
        }
        keep(events_, std::move(r));
    }
    if (env_->sink) env_->sink->event(*this, event, args);
}

std::string describeEvent(const Instance& instance, const host::EventInfo& event,
                          std::span<const host::Variant> args) {
    std::string line = instance.name() + " " + std::string(event.name);
    for (size_t i = 0; i < args.size(); ++i) {
        line += ' ';
        line += i < event.params.size() ? event.params[i].name : std::string_view("Arg");
        line += '=';
        line += args[i].isObject() ? std::string("Object") : args[i].toString();
    }
    return line;
}

// ---- the form ----------------------------------------------------------------------------------

bool validControlName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    // Plain ASCII ranges, so the locale has no say: "Bar_1" passes, "1Bar" and "_Bar" do not.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

Form::Form(std::shared_ptr<Environment> env)
    : env_(std::move(env)), instancesVersion_(nextInstancesVersion()) {}

void Form::added() {
    // Moving a form takes its list pointer away, while the instances keep sharing the same list
    // with the new owner. The old form needs a fresh one before it can hold controls again.
    if (!changed_) changed_ = std::make_shared<ChangedInstances>();  // a form moved from
    // Relies on the caller having just appended the instance.
    instances_.back()->listIn(changed_);
    instancesVersion_ = nextInstancesVersion();
}

void Form::clear() {
    // Someone else may still hold an instance, so each is detached, or its later changes would
    // land in this form's list. One that has since joined another form's list is left alone.
    for (const InstanceRef& inst : instances_)
        if (changed_ && inst->changed_ == changed_) inst->listIn(nullptr);
    instances_.clear();
    instancesVersion_ = nextInstancesVersion();
}

void Form::takeChanged(std::vector<Instance*>& out) {
    out.clear();
    if (!changed_) return;
    // The emptied `out` becomes the new list and brings its storage along. The pointers handed
    // over own nothing, so they are good only while their instances live.
    std::swap(out, changed_->list);
    // Without this reset noteChange() would take the instance as still listed and never list it
    // again.
    for (Instance* inst : out) inst->listed_ = false;
}

InstanceRef Form::find(std::string_view name) const {
    for (const InstanceRef& i : instances_)
        if (host::equalsIgnoringAsciiCase(i->name(), name)) return i;
    return nullptr;
}

std::string Form::freeName(const host::ClassInfo& info) const {
    // Ends after at most one try more than there are controls. With Bar1 and Bar3 on the form the
    // answer is Bar2.
    for (size_t n = 1;; ++n) {
        std::string candidate = std::string(info.name) + std::to_string(n);
        if (!find(candidate)) return candidate;
    }
}

void Form::checkNewName(std::string_view name) const {
    if (!validControlName(name))
        host::raise(host::err::InvalidCall,
                    "Invalid control name \"" + std::string(name) +
                        "\": a letter, then letters, digits or underscores, at most " +
                        std::to_string(kMaxNameLength) + " characters");
    if (find(name))
        host::raise(host::err::InvalidCall,
                    "A control named \"" + std::string(name) + "\" is already on the form");
    if (instances_.size() >= kMaxControls)
        host::raise(host::err::InvalidCall,
                    "A form holds at most " + std::to_string(kMaxControls) + " controls");
}

InstanceRef Form::create(const ClassSource& classes, std::string_view progId, std::string name,
                         double left, double top) {
    const host::ClassInfo* info = classes.find(progId);
    if (!info) unknownClass(classes, progId);
    if (name.empty()) name = freeName(*info);
    // Checked before the control exists, so a refused name runs none of its code.
    checkNewName(name);
    auto instance = std::make_shared<Instance>(classes, progId, std::move(name), env_);
    instance->left = left;
    instance->top = top;
    instance->initNew();
    // The design size is the size the control's constructor gave itself.
    instance->resize(instance->width(), instance->height());
    // Added only after the set-up above has succeeded: a control that throws there never appears
    // on the form.
    instances_.push_back(instance);
    added();
    return instance;
}

void Form::changeScreen(const host::ScreenMetrics& screen, const ErrorHandler& onError) {
    // The instances made by this form share its environment, so this one assignment shows them the
    // new metrics; it has to come before the first layout.
    env_->screen = screen;
    for (const InstanceRef& inst : instances_) {
        try {
            inst->resize(inst->width(), inst->height());
        } catch (const host::RuntimeError& e) {
            onError(*inst, e);
        }
    }
}

void Form::adopt(InstanceRef instance) {
    // Also refuses an instance that is already here, since its own name is found. The instance
    // keeps the environment it was made with.
    checkNewName(instance->name());
    instances_.push_back(std::move(instance));
    added();
}

}  // namespace form
