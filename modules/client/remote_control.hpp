#pragma once
// The host's side of a control that lives in a module: created through the registry, driven
// only through the binary interface, and offered to C++ containers with the shape of a local
// control (dispatch through host::invoke and the member table of its type library, the same
// life cycle, sizing, drawing and input calls as host::UserControl).

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.hpp"
#include "host/gdi_tally.hpp"
#include "host/image.hpp"
#include "host/picture.hpp"
#include "host/property_bag.hpp"
#include "host/render/tree_snapshot.hpp"
#include "host/site.hpp"
#include "host/user_control.hpp"
#include "modules/abi/ctl_abi.hpp"
#include "modules/client/loader.hpp"
#include "modules/common/com.hpp"
#include "modules/common/registry_file.hpp"
#include "modules/common/typelib.hpp"

namespace ctl::client {

struct RemoteClass;
class HostSite;

class RemoteControl : public host::Dispatchable {
  public:
    // Takes over `instance` (one reference) and puts it on `site`: the site is set first, as
    // the class's miscellaneous status asks. `site` must outlive the control.
    RemoteControl(std::shared_ptr<const client::Module> module, common::ComPtr<IUnknown> instance,
                  host::Site& site);
    ~RemoteControl() override;

    // The member table read from the module's type library; host::invoke, getProperty and
    // friends work on a RemoteControl as on a local control.
    const host::ClassInfo& classInfo() const override;
    const common::TypeLib& typeLib() const;

    // Life cycle: new instance or saved one; saving writes the control's entries into `bag`.
    void initNew();
    void load(const host::PropertyBag& bag);
    void save(host::PropertyBag& bag);
    void setExtent(double widthTwips, double heightTwips);
    double widthTwips() const;
    double heightTwips() const;
    uint32_t miscStatus() const;
    // The control drawn in an image of its pixel size.
    host::Image render() const;
    // The control's size in pixels of the container's screen, at the origin.
    host::PixelRect pixelRect() const;
    // What changed since the last take, in the control's pixels (empty when nothing did).
    host::PixelRect takeDirtyRegion();
    // Redraws `region` of an image of the control's pixel size, leaving the rest as it is.
    void render(host::Image& into, const host::PixelRect& region) const;

    // The pointer the control asks for over itself: a MousePointer value and, for 99
    // (custom), its icon.
    int16_t mousePointer() const;
    host::PictureRef mouseIcon() const;
    // How close two presses must be to make a double click.
    uint32_t doubleClickMs() const;

    // Diagnostics: the GDI use charged to this instance inside its module, and its
    // constituent tree.
    host::GdiTally gdiTally() const;
    std::vector<host::TreeNode> tree() const;

    void mouseDown(host::MouseInput& e);
    void mouseMove(host::MouseInput& e);
    void mouseUp(host::MouseInput& e);
    void keyDown(int16_t& keyCode, int16_t& shift);
    void keyPress(int16_t& keyAscii);
    void keyUp(int16_t& keyCode, int16_t& shift);

    // Invoke through the module's dispatch interface; what host::invoke does, one level down.
    HRESULT invokeRemote(DISPID id, host::InvokeKind kind, std::span<host::Variant> args,
                         host::Variant* result, host::ErrorInfo* error) const;

    IUnknown* object() const { return instance_.get(); }
    const client::Module& module() const { return *module_; }

  private:
    void check(HRESULT hr, const char* what) const;

    std::shared_ptr<const client::Module> module_;
    common::ComPtr<IUnknown> instance_;
    common::ComPtr<IDispatch> dispatch_;
    std::shared_ptr<const RemoteClass> class_;
    HostSite* site_ = nullptr;
    uint32_t cookie_ = 0;
    common::ComPtr<IConnectionPoint> point_;
};

}  // namespace ctl::client
