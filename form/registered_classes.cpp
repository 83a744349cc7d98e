/*
 * Offers controls that live in separate modules, looked up by progId in a list of registries, as
 * if they were embedded ones. find turns a progId into its class description and remembers it by
 * module, while create makes a live instance and wraps it in a ModuleControl. That wrapper owns
 * the remote control and forwards each call to it, holding no state of its own.
 */
#include <memory>

#include "form/class_source.hpp"
#include "host/error.hpp"
#include "modules/client/create_instance.hpp"
#include "modules/client/module_file.hpp"
#include "modules/common/registry_file.hpp"

namespace form {

namespace {

// A control in a module: every call crosses the binary interface.
class ModuleControl final : public EmbeddedControl {
  public:
    // Takes ownership; the pointer must not be null, since every method dereferences it unchecked.
    explicit ModuleControl(std::unique_ptr<ctl::client::RemoteControl> remote)
        : remote_(std::move(remote)) {}

    // The reference is to the owned remote control, so it must not outlive this wrapper.
    host::Dispatchable& object() override { return *remote_; }
    void initNew() override { remote_->initNew(); }
    void load(const host::PropertyBag& bag) override { remote_->load(bag); }
    void save(host::PropertyBag& bag) override { remote_->save(bag); }
    void setExtent(double w, double h) override { remote_->setExtent(w, h); }
    double widthTwips() const override { return remote_->widthTwips(); }
    double heightTwips() const override { return remote_->heightTwips(); }

    host::PixelRect pixelRect() const override { return remote_->pixelRect(); }
    host::PixelRect takeDirtyRegion() override { return remote_->takeDirtyRegion(); }
    host::Image render() override { return remote_->render(); }
    // Unlike the overload above, this one draws into the caller's image and passes on the region
    // to draw.
    void render(host::Image& into, const host::PixelRect& region) override {
        remote_->render(into, region);
    }

    void mouseDown(host::MouseInput& e) override { remote_->mouseDown(e); }
    void mouseMove(host::MouseInput& e) override { remote_->mouseMove(e); }
    void mouseUp(host::MouseInput& e) override { remote_->mouseUp(e); }
    void keyDown(int16_t& code, int16_t& shift) override { remote_->keyDown(code, shift); }
    void keyPress(int16_t& ascii) override { remote_->keyPress(ascii); }
    void keyUp(int16_t& code, int16_t& shift) override { remote_->keyUp(code, shift); }

    Cursor cursor() const override {
        const int16_t pointer = remote_->mousePointer();
        // The icon is fetched for pointer 99 alone; for other values the icon is null and the
        // module is not asked for one.
        return {pointer, pointer == 99 ? remote_->mouseIcon() : nullptr};
    }
    uint32_t doubleClickMs() const override { return remote_->doubleClickMs(); }

    std::optional<host::GdiTally> ownGdiTally() const override { return remote_->gdiTally(); }
    std::vector<host::TreeNode> tree() const override { return remote_->tree(); }

  private:
    std::unique_ptr<ctl::client::RemoteControl> remote_;
};

}  // namespace

RegisteredClasses::RegisteredClasses(std::vector<std::string> registries)
    : registries_(std::move(registries)) {}

// Delegates with a list of one, so the other methods deal with a single form of registries_.
RegisteredClasses::RegisteredClasses(std::string registryFile)
    : RegisteredClasses(std::vector<std::string>{std::move(registryFile)}) {}

std::string RegisteredClasses::origin() const {
    return "in " + ctl::common::describeRegistries(registries_);
}

const host::ClassInfo* RegisteredClasses::find(std::string_view progId) const {
    std::optional<ctl::common::FoundEntry> found;
    // Lookup failures derived from std::runtime_error are rethrown as the run-time error
    // CannotCreateObject, keeping their text. A progId that is simply not registered is no error
    // and gives null below.
    try {
        found = ctl::common::findInRegistries(progId, registries_);
    } catch (const std::runtime_error& e) {
        throw host::RuntimeError(host::err::CannotCreateObject, e.what());
    }
    if (!found) return nullptr;
    const std::string& module = found->entry.module;
    // Keyed by module and not by progId, so two progIds that lead to the same module share one
    // description. The registries are still searched on each call; it is the description that is
    // reused.
    auto it = known_.find(module);
    if (it == known_.end()) {
        // Runs outside the try block, so its errors reach the caller unchanged. If it throws,
        // nothing is stored and the next call tries again.
        std::shared_ptr<const host::ClassInfo> info = ctl::client::describeClass(module);
        it = known_.emplace(module, std::move(info)).first;
    }
    // The map keeps a shared reference to the description, so the raw pointer stays valid while
    // the entry exists; callers must not free it.
    return it->second.get();
}

std::unique_ptr<EmbeddedControl> RegisteredClasses::create(std::string_view progId,
                                                           host::Site& site) const {
    // createInstance is given the registries themselves, so create needs no earlier call to find
    // and does not use known_.
    return std::make_unique<ModuleControl>(ctl::client::createInstance(progId, site, registries_));
}

}  // namespace form
