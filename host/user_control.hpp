#pragma once
// The user control: the root container of a control's constituents, its life cycle, what it
// sees of its container (site, ambient properties, screen), change notifications, events, and
// the routing of the container's mouse and key input to constituents.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/controls/container.hpp"
#include "host/dispatch.hpp"
#include "host/picture.hpp"
#include "host/property_bag.hpp"
#include "host/site.hpp"

namespace host {

// A mouse event as the container hands it over: position in the user control's pixels.
struct MouseInput {
    int16_t button = 1;  // 1 left, 2 right, 4 middle (MouseMove: the buttons held)
    int16_t shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
    int32_t x = 0, y = 0;
    uint32_t timeMs = 0;
};

class UserControl : public Container, public Dispatchable {
  public:
    explicit UserControl(Site& site, std::string name = "UserControl");
    ~UserControl() override;

    Site& site() const { return *site_; }
    bool AmbientUserMode() const { return site_->userMode(); }
    FontRef AmbientFont() const { return site_->ambientFont(); }
    const ScreenMetrics& Screen() const { return *screen_; }
    void PropertyChanged(std::string_view name) { site_->propertyChanged(name); }

    // RaiseEvent with arguments by reference: the container's handler may change them.
    template <class... A>
    void RaiseEvent(const EventInfo& event, A&... args) {
        std::array<Variant, sizeof...(A)> v{detail::toVariant(args)...};
        site_->raiseEvent(event, std::span<Variant>(v.data(), v.size()));
        size_t i = 0;
        ((args = detail::fromVariant<std::remove_cvref_t<A>>(v[i++])), ...);
    }

    bool Enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    // The platform's pointer shapes: 0 to 15 and 99 (custom); anything else is refused (380).
    int16_t MousePointer() const { return mousePointer_; }
    void setMousePointer(int16_t v);
    PictureRef MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(PictureRef p) { mouseIcon_ = std::move(p); }

    // Width and Height are the control's size in twips; setting them (from the control's own
    // code too) raises the Resize event, nested inside the assignment.
    void setWidth(double v) override;
    void setHeight(double v) override;

    // ---- life cycle, driven by the container ----
    void initialize();                  // UserControl_Initialize
    void initNew();                     // UserControl_InitProperties
    void load(const PropertyBag& bag);  // UserControl_ReadProperties
    void save(PropertyBag& bag);        // UserControl_WriteProperties
    // Sizes the control and raises Resize (on the first sizing, on every change, and when the
    // screen's density changed since the last Resize: the same twips cover other pixels).
    void setExtent(double widthTwips, double heightTwips);

    // ---- repaint bookkeeping ----
    void noteDirty(Control* c) {
        dirty_.push_back(c);
        site_->redrawNeeded();
    }
    // The pixels that need redrawing since the last call (empty when nothing changed).
    PixelRect takeDirtyRegion();

    // ---- input ----
    void mouseDown(MouseInput& e);
    void mouseMove(MouseInput& e);
    void mouseUp(MouseInput& e);
    void keyDown(int16_t& keyCode, int16_t& shift);
    void keyPress(int16_t& keyAscii);
    void keyUp(int16_t& keyCode, int16_t& shift);
    // The topmost visible constituent under a pixel (windowed before windowless; shapes do not
    // take the mouse), or the user control itself.
    Control* hitTest(int32_t x, int32_t y);
    // A pixel position in the coordinate system of `c`: a container's own scale; for any other
    // constituent its own top-left, in its container's units.
    void toObjectCoordinates(const Control& c, int32_t x, int32_t y, float& X, float& Y) const;
    // Key events go to the focus owner: the user control unless a windowed constituent has it.
    void setFocus(Control* c);
    Control* focus() const { return focus_; }
    uint32_t doubleClickMs = 500;
    int32_t doubleClickDistance = 4;

  protected:
    virtual void UserControl_Initialize() {}
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(const PropertyBag&) {}
    virtual void UserControl_WriteProperties(PropertyBag&) {}
    virtual void UserControl_Resize() {}

  private:
    void raiseResize();
    void fireMouse(Control& target, int kind, MouseInput& e);

    Site* site_;
    const ScreenMetrics* screen_;  // the site's, valid as long as the site
    bool enabled_ = true;
    int16_t mousePointer_ = 0;
    PictureRef mouseIcon_;
    bool sized_ = false;
    float laidOutTppX_ = 0, laidOutTppY_ = 0;  // the screen's twips per pixel at the last Resize
    int resizeDepth_ = 0;
    std::vector<Control*> dirty_;
    uint64_t fontsCheckedAt_ = 0;  // latestFontVersion() when a walk last found nothing stale

    // Input state.
    Control* focus_ = nullptr;
    Control* captured_ = nullptr;
    bool inDoubleClick_ = false;
    struct LastClick {
        Control* target = nullptr;
        uint32_t time = 0;
        int32_t x = 0, y = 0;
        int16_t button = 0;
    } lastClick_;
};

}  // namespace host
