#pragma once
// A form: the container side of the system. It owns control instances created through a class
// source (the registry of control modules, or classes linked in), gives each one a site (ambient
// properties, screen metrics, change notifications and an event sink), keeps where each control
// lies on the form, and stores their property bags in form files.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/class_source.hpp"
#include "form/embedded_control.hpp"
#include "host/dispatch.hpp"
#include "host/font.hpp"
#include "host/gdi_tally.hpp"
#include "host/property_bag.hpp"
#include "host/site.hpp"
#include "host/user_control.hpp"

namespace form {

class Instance;

// Receives what the controls of a form report; every member is optional to override.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void propertyChanged(Instance&, std::string_view) {}
    // Runs synchronously inside the control's RaiseEvent: the arguments are by reference.
    virtual void event(Instance&, const host::EventInfo&, std::span<host::Variant>) {}
};

// What every control of one form sees of its container. Shared by the form and its instances,
// so an instance that outlives its form (a script may hold one) still has a valid site.
struct Environment {
    bool userMode = true;
    host::FontRef font = std::make_shared<host::Font>("MS Sans Serif", 8.25);
    host::ScreenMetrics screen;
    EventSink* sink = nullptr;  // not owned; outlives the forms it is given to
    // Whether instances keep the notifications and events they raise for changes()/events().
    bool record = false;
};

using host::GdiTally;

struct RecordedEvent {
    std::string name;
    std::vector<std::pair<std::string, host::Variant>> args;
};

// Where an instance lies on its form, in twips: reads as a number; assigning one tells the form
// that the instance moved, so its picture is redrawn without looking at every instance.
class FormCoordinate {
  public:
    explicit FormCoordinate(Instance& owner) : owner_(&owner) {}
    FormCoordinate(const FormCoordinate&) = delete;
    FormCoordinate& operator=(const FormCoordinate& other) { return *this = other.value_; }
    FormCoordinate& operator=(double v);
    operator double() const { return value_; }

  private:
    Instance* owner_;
    double value_ = 0;
};

// The instances of a form that changed since they were last taken, each listed once.
struct ChangedInstances {
    std::vector<Instance*> list;
};

// One control on a form, and the site it sees.
class Instance : public host::Site {
  public:
    // Creates the control through the class source (error 5 for an unknown class; a linked
    // class that is not a user control gives 13, a module that cannot create it 429) and runs
    // UserControl_Initialize.
    Instance(const ClassSource& classes, std::string_view progId, std::string name,
             std::shared_ptr<Environment> env);
    ~Instance() override;

    const host::ClassInfo& classInfo() const { return control_->object().classInfo(); }
    const std::string& progId() const { return progId_; }
    const std::string& name() const { return name_; }
    // The late-bound interface: host::invoke and the property helpers work on it. Calls made
    // through it are not charged to the instance; the instance's own calls below are.
    host::Dispatchable& object() { return control_->object(); }
    Environment& environment() const { return *env_; }
    // What the instance has used: its module's own tally, or what was charged here.
    GdiTally gdiUse() const { return control_->ownGdiTally().value_or(gdi_); }
    // Unique in the process for its lifetime and never reused, unlike an address.
    uint64_t serial() const { return serial_; }

    // Where the control lies on the form, in twips; setting the size resizes the control.
    FormCoordinate left{*this}, top{*this};
    double width() const { return control_->widthTwips(); }
    double height() const { return control_->heightTwips(); }
    void resize(double widthTwips, double heightTwips);
    // Where the control lies on the form, in pixels of the environment's screen.
    host::PixelRect place() const;

    // Every call into the control goes through the instance, which charges the work to this
    // instance's GDI tally.

    // Life cycle.
    void initNew();
    void load(const host::PropertyBag& bag);
    void save(host::PropertyBag& bag);

    // Late-bound calls: invoke() gives failures back in `error`, the others raise them.
    host::HRESULT invoke(host::DISPID id, host::InvokeKind kind, std::span<host::Variant> args,
                         host::Variant* result, host::ErrorInfo* error);
    host::Variant getProperty(std::string_view member);
    void letProperty(std::string_view member, const host::Variant& value);
    void setProperty(std::string_view member, const host::Variant& value);
    host::Variant callMethod(std::string_view member, host::Variant arg);

    // Drawing: the control's size in pixels at the origin, what changed since the last take (in
    // the control's pixels), the whole picture, and `region` redrawn in an image of that size.
    host::PixelRect pixelRect() const { return control_->pixelRect(); }
    host::PixelRect takeDirtyRegion() { return control_->takeDirtyRegion(); }
    host::Image render();
    void render(host::Image& into, const host::PixelRect& region);

    // Input in the control's own pixels; key arguments come back as the handlers left them.
    void mouseDown(host::MouseInput& e);
    void mouseMove(host::MouseInput& e);
    void mouseUp(host::MouseInput& e);
    void keyDown(int16_t& keyCode, int16_t& shift);
    void keyPress(int16_t& keyAscii);
    void keyUp(int16_t& keyCode, int16_t& shift);
    // The mouse pointer the control asks for over itself.
    Cursor cursor();
    uint32_t doubleClickMs() const { return control_->doubleClickMs(); }

    // The constituents as plain values, for scripts and diagnostics.
    std::vector<host::TreeNode> tree() const { return control_->tree(); }

    // What the control reported since the last take (kept only while the environment records).
    std::vector<std::string> takeChanges();
    std::vector<RecordedEvent> takeEvents();

    // host::Site
    bool userMode() const override { return env_->userMode; }
    host::FontRef ambientFont() const override { return env_->font; }
    const host::ScreenMetrics& screen() const override { return env_->screen; }
    void propertyChanged(std::string_view name) override;
    void raiseEvent(const host::EventInfo& event, std::span<host::Variant> args) override;
    void redrawNeeded() override { noteChange(); }

    // What it draws, its size or its place changed: the form it is on lists it.
    void noteChange() {
        if (!listed_ && changed_) {
            listed_ = true;
            changed_->list.push_back(this);
        }
    }
    // Whether noteChange() hears of every change of what the control draws (a control in a
    // module reports none, and its container asks it every time).
    bool reportsChanges() const { return control_->reportsChanges(); }
    // Whether a redraw makes its region opaque whatever was there, so it may draw in place.
    bool drawsOpaque() const { return control_->drawsOpaque(); }

  private:
    friend class Form;
    void listIn(std::shared_ptr<ChangedInstances> changed);

    std::shared_ptr<Environment> env_;
    uint64_t serial_;
    std::string progId_;
    std::string name_;
    GdiTally gdi_;
    std::unique_ptr<EmbeddedControl> control_;
    std::vector<std::string> changes_;
    std::vector<RecordedEvent> events_;
    std::shared_ptr<ChangedInstances> changed_;  // the form's list, while on a form
    bool listed_ = false;
};

using InstanceRef = std::shared_ptr<Instance>;

// One line for an event log: "Bar1 MouseDown Button=1 Shift=0 X=18.18182 Y=40".
std::string describeEvent(const Instance& instance, const host::EventInfo& event,
                          std::span<const host::Variant> args);

// Limits of what a form holds; form files beyond them are refused.
inline constexpr size_t kMaxControls = 4096;
inline constexpr size_t kMaxNameLength = 64;
inline constexpr double kMaxTwips = 1'000'000;  // about 17 m on screen

// A name a control can have: a letter, then letters, digits or underscores (ASCII), at most
// kMaxNameLength characters.
bool validControlName(std::string_view name);

class Form {
  public:
    explicit Form(std::shared_ptr<Environment> env = std::make_shared<Environment>());

    Environment& environment() { return *env_; }
    const std::shared_ptr<Environment>& sharedEnvironment() const { return env_; }

    double width = 9600, height = 7200;  // twips

    const std::vector<InstanceRef>& instances() const { return instances_; }
    // Case-insensitive, as control names are in the language the controls come from.
    InstanceRef find(std::string_view name) const;
    // A name not yet used on this form: the class name followed by the first free number.
    std::string freeName(const host::ClassInfo& info) const;

    // A new instance (initialize, init-properties, sized to its design size) at (left, top).
    // An empty name takes freeName(); a taken or invalid name is refused with error 5.
    InstanceRef create(const ClassSource& classes, std::string_view progId, std::string name = {},
                       double left = 0, double top = 0);
    // Adds an instance made elsewhere (its name is checked as in create).
    void adopt(InstanceRef instance);
    void clear();

    // A number that changes whenever instances come or go; unique in the process.
    uint64_t instancesVersion() const { return instancesVersion_; }
    // Hands over the instances that changed since the last take (each once, in no order), into
    // `out`, whose storage the form keeps for the next changes.
    void takeChanged(std::vector<Instance*>& out);

    // The form is now shown on another screen (another density or size): the controls see the
    // new metrics and every one lays out again for them, in the twips it has. A control whose
    // layout fails goes to `onError`, and the others still lay out.
    using ErrorHandler = std::function<void(Instance&, const host::RuntimeError&)>;
    void changeScreen(const host::ScreenMetrics& screen, const ErrorHandler& onError);

  private:
    void checkNewName(std::string_view name) const;
    void added();
    std::shared_ptr<Environment> env_;
    std::vector<InstanceRef> instances_;
    std::shared_ptr<ChangedInstances> changed_ = std::make_shared<ChangedInstances>();
    uint64_t instancesVersion_;
};

}  // namespace form
