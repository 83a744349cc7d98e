/*
 * Puts controls whose classes are compiled into the program behind the interface the form uses for
 * its embedded controls. LinkedClasses looks an identifier up in its class table, creates the
 * object there and wraps it in a LocalControl, which owns the object and passes sizing, input,
 * saving and drawing on as direct calls. The control's initialize() has run before a caller can
 * reach the wrapper.
 */
#include <memory>

#include "form/class_source.hpp"
#include "host/error.hpp"
#include "host/render/renderer.hpp"

namespace form {

namespace {

// A control whose code is linked into this program: every call goes straight to it.
class LocalControl final : public EmbeddedControl {
  public:
    // `control` must be the user control inside `object`: the first is kept as a plain reference,
    // the second as the owner that keeps this reference valid.
    LocalControl(std::unique_ptr<host::Dispatchable> object, host::UserControl& control)
        : object_(std::move(object)), control_(control) {
        // If this throws, object_ is already a finished member, so the object is still released.
        control_.initialize();
    }

    host::Dispatchable& object() override { return *object_; }
    void initNew() override { control_.initNew(); }
    void load(const host::PropertyBag& bag) override { control_.load(bag); }
    void save(host::PropertyBag& bag) override { control_.save(bag); }
    void setExtent(double w, double h) override { control_.setExtent(w, h); }
    double widthTwips() const override { return control_.widthTwips(); }
    double heightTwips() const override { return control_.heightTwips(); }

    host::PixelRect pixelRect() const override { return control_.pixelRect(); }
    host::PixelRect takeDirtyRegion() override { return control_.takeDirtyRegion(); }
    host::Image render() override { return host::render(control_); }
    void render(host::Image& into, const host::PixelRect& region) override {
        host::render(control_, into, region);
    }
    bool reportsChanges() const override { return true; }
    // The renderer fills the region with the back colour, or leaves it to an opaque child.
    bool drawsOpaque() const override { return true; }

    void mouseDown(host::MouseInput& e) override { control_.mouseDown(e); }
    void mouseMove(host::MouseInput& e) override { control_.mouseMove(e); }
    void mouseUp(host::MouseInput& e) override { control_.mouseUp(e); }
    void keyDown(int16_t& code, int16_t& shift) override { control_.keyDown(code, shift); }
    void keyPress(int16_t& ascii) override { control_.keyPress(ascii); }
    void keyUp(int16_t& code, int16_t& shift) override { control_.keyUp(code, shift); }

    Cursor cursor() const override { return {control_.MousePointer(), control_.MouseIcon()}; }
    uint32_t doubleClickMs() const override { return control_.doubleClickMs; }

    std::optional<host::GdiTally> ownGdiTally() const override { return std::nullopt; }
    std::vector<host::TreeNode> tree() const override { return host::snapshotTree(control_); }

  private:
    std::unique_ptr<host::Dispatchable> object_;
    host::UserControl& control_;
};

}  // namespace

const host::ClassInfo* LinkedClasses::find(std::string_view progId) const {
    return table_.find(progId);
}

std::unique_ptr<EmbeddedControl> LinkedClasses::create(std::string_view progId,
                                                       host::Site& site) const {
    std::unique_ptr<host::Dispatchable> object = table_.create(progId, site);
    // The cast doubles as the check. It gives null for an object of another kind, which `object`
    // then destroys as the error leaves the function.
    auto* control = dynamic_cast<host::UserControl*>(object.get());
    if (!control)
        host::raise(host::err::TypeMismatch,
                    "Class " + std::string(progId) + " is not a user control");
    // Moving the owning pointer leaves the object where it is, so `control` still points at it.
    return std::make_unique<LocalControl>(std::move(object), *control);
}

}  // namespace form
