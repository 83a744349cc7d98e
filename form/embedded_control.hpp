#pragma once
// One control as its container drives it, wherever the control's code lives: linked into this
// program or in a control module reached only through the binary interface. The form, its
// renderer, the window and the automation see controls through this and nothing else.

#include <cstdint>
#include <optional>
#include <vector>

#include "host/dispatch.hpp"
#include "host/gdi_tally.hpp"
#include "host/image.hpp"
#include "host/picture.hpp"
#include "host/property_bag.hpp"
#include "host/render/tree_snapshot.hpp"
#include "host/scale.hpp"
#include "host/user_control.hpp"

namespace form {

// The mouse pointer a control asks for over itself: a MousePointer value and, for 99 (custom),
// its icon.
struct Cursor {
    int16_t pointer = 0;
    host::PictureRef icon;
};

class EmbeddedControl {
  public:
    virtual ~EmbeddedControl() = default;

    // Late-bound access: host::invoke and the property helpers work on it.
    virtual host::Dispatchable& object() = 0;

    virtual void initNew() = 0;
    virtual void load(const host::PropertyBag& bag) = 0;
    virtual void save(host::PropertyBag& bag) = 0;
    virtual void setExtent(double widthTwips, double heightTwips) = 0;
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;

    // The control's size in pixels of the container's screen, at the origin.
    virtual host::PixelRect pixelRect() const = 0;
    // What changed since the last take, in the control's pixels.
    virtual host::PixelRect takeDirtyRegion() = 0;
    virtual host::Image render() = 0;
    // Redraws `region` of an image of the control's pixel size.
    virtual void render(host::Image& into, const host::PixelRect& region) = 0;
    // Whether every change of what the control draws reaches its site's redrawNeeded().
    virtual bool reportsChanges() const { return false; }
    // Whether render(into, region) makes every pixel of the region opaque, whatever `into` held
    // there: then the control can draw straight into a larger picture, through a view of it.
    virtual bool drawsOpaque() const { return false; }

    virtual void mouseDown(host::MouseInput& e) = 0;
    virtual void mouseMove(host::MouseInput& e) = 0;
    virtual void mouseUp(host::MouseInput& e) = 0;
    virtual void keyDown(int16_t& keyCode, int16_t& shift) = 0;
    virtual void keyPress(int16_t& keyAscii) = 0;
    virtual void keyUp(int16_t& keyCode, int16_t& shift) = 0;

    virtual Cursor cursor() const = 0;
    virtual uint32_t doubleClickMs() const = 0;

    // Diagnostics. A control in this process is charged by the container's GDI scopes and has
    // no tally of its own; a module keeps the tally of its instances itself.
    virtual std::optional<host::GdiTally> ownGdiTally() const = 0;
    virtual std::vector<host::TreeNode> tree() const = 0;
};

}  // namespace form
