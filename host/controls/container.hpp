#pragma once
// Containers (the user control and picture boxes): they own constituents, clip them to their
// client area and place them in their scale.

#include <memory>
#include <vector>

#include "host/color.hpp"
#include "host/controls/control.hpp"
#include "host/site.hpp"

namespace host {

class Container : public Control {
  public:
    // Children in z-order, bottom first. Rendering and hit-testing put windowed ones above
    // windowless ones regardless of their place in this list.
    const std::vector<Control*>& children() const { return z_; }

    template <class T>
    T& add(std::string name) {
        auto c = std::unique_ptr<T>(new T(std::move(name), this, &root()));
        T& ref = *c;
        owned_.push_back(std::move(c));
        z_.push_back(&ref);
        return ref;
    }

    // The scale: twips until ScaleWidth/ScaleHeight are set, then a user scale from the
    // top-left. Setting a zero extent is refused with error 380.
    float ScaleWidth() const { return static_cast<float>(axisX().reportedExtent()); }
    float ScaleHeight() const { return static_cast<float>(axisY().reportedExtent()); }
    float ScaleLeft() const;
    float ScaleTop() const;
    void setScaleWidth(double v);
    void setScaleHeight(double v);
    void setScaleLeft(double v);
    void setScaleTop(double v);
    bool hasUserScale() const { return userX_ || userY_; }
    // The mappings of both axes, kept until a geometry, scale, border or screen change.
    const ScaleAxis& axisX() const { return axes().x; }
    const ScaleAxis& axisY() const { return axes().y; }
    // The same mappings worked out from scratch: the reference the kept ones must equal.
    ScaleAxis plainAxisX() const;
    ScaleAxis plainAxisY() const;

    // Colours are refused with error 380 unless they translate.
    OLE_COLOR BackColor() const { return backColor_; }
    virtual void setBackColor(OLE_COLOR c);

    // The client area: the control less its border. An override must bump the scale version
    // when its border changes: the mappings keep the edge until then or a density change.
    virtual int32_t borderPixels() const { return 0; }
    double clientWidthTwips() const;
    double clientHeightTwips() const;
    // Client rectangle in the container's own parent-relative pixels.
    PixelRect clientPixelRect() const;
    // Client origin in the user control's pixels, and in its twips (not rounded).
    void clientOrigin(int32_t& x, int32_t& y) const;
    void clientOriginTwips(double& x, double& y) const;

  protected:
    Container(ControlKind kind, std::string name, Container* parent, UserControl* root,
              OLE_COLOR backColor);
    friend class Control;
    void moveToFront(Control* c);
    void moveToBack(Control* c);
    // Both mappings at once, for drawing that maps points on both axes. Kept for the
    // container's own extent, scale and border: a change elsewhere (a constituent resized, the
    // container itself moved) leaves it valid.
    struct Axes {
        uint64_t version = 0;
        // The screen mapped for (the site's object, which lives as long as the control) and
        // what it said then.
        const ScreenMetrics* screen = nullptr;
        float tx = 0, ty = 0;
        double w = 0, h = 0;
        int32_t edge = 0;  // borderPixels() then
        ScaleAxis x, y;
    };
    // Inline: painters read an extent or map a point for every band they draw.
    const Axes& axes() const {
        if (axes_.version == scaleVersion_ && axes_.w == w_ && axes_.h == h_ &&
            axes_.tx == axes_.screen->twipsPerPixelX && axes_.ty == axes_.screen->twipsPerPixelY)
            return axes_;
        return remapAxes();
    }
    // A change of how this container maps its scale: its scale or its border.
    void bumpScaleVersion() {
        ++scaleVersion_;
        bumpGeometryVersion();
    }

  private:
    [[gnu::noinline]] const Axes& remapAxes() const;
    mutable Axes axes_;
    uint64_t scaleVersion_ = 1;
    std::vector<std::unique_ptr<Control>> owned_;
    std::vector<Control*> z_;
    bool userX_ = false, userY_ = false;
    double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 0, scaleHeight_ = 0;
    OLE_COLOR backColor_;
};

// Raises error 380 unless the colour translates.
void requireValidColor(OLE_COLOR c);

}  // namespace host
