#pragma once
// A constituent control (or the user control itself): a rectangle in its container's scale,
// visibility, z-order and the event handlers the owning control attached to it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/scale.hpp"

namespace host {

class Container;
class UserControl;

enum class ControlKind : uint8_t { UserControl, PictureBox, Label, Image, Shape, CheckBox };
std::string_view kindName(ControlKind kind);

// Handlers a control attaches to a constituent; arguments are by reference, so a handler's
// change is what the caller sees afterwards.
struct ControlEvents {
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int16_t& Button, int16_t& Shift, float& X, float& Y)> MouseDown;
    std::function<void(int16_t& Button, int16_t& Shift, float& X, float& Y)> MouseMove;
    std::function<void(int16_t& Button, int16_t& Shift, float& X, float& Y)> MouseUp;
    std::function<void(int16_t& KeyCode, int16_t& Shift)> KeyDown;
    std::function<void(int16_t& KeyAscii)> KeyPress;
    std::function<void(int16_t& KeyCode, int16_t& Shift)> KeyUp;
};

class Control {
  public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Container* parent() const { return parent_; }
    UserControl& root() const { return *root_; }
    // Windowed constituents lie above windowless ones of the same container and take focus.
    bool windowed() const {
        return kind_ == ControlKind::PictureBox || kind_ == ControlKind::CheckBox;
    }

    // Position and size in the container's scale, as Single. Assignments round to Single; a
    // negative width or height is refused with error 380 and changes nothing.
    virtual float Left() const;
    virtual float Top() const;
    virtual float Width() const;
    virtual float Height() const;
    void setLeft(double v);
    void setTop(double v);
    virtual void setWidth(double v);
    virtual void setHeight(double v);
    void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
              std::optional<double> height = {});
    // The common move of layout code, to a new place at the same size.
    void Move(double left, double top);

    bool Visible() const { return visible_; }
    // The same visibility again changes nothing: renderers restore every layer on each value.
    void setVisible(bool v) {
        if (v != visible_) changeVisible(v);
    }
    // 0 brings the control to the front of its layer (windowed or windowless), 1 to the back.
    void ZOrder(int position = 0);

    ControlEvents on;

    // Physical geometry: twips from the container's client origin.
    double leftTwips() const { return x_; }
    double topTwips() const { return y_; }
    virtual double widthTwips() const { return w_; }
    virtual double heightTwips() const { return h_; }
    // Pixel rectangle relative to the container's client origin. Each edge is rounded where it
    // lies in the user control's twips, so an edge maps to the same pixel whichever container
    // it is measured in, also where a container starts part-way into a pixel.
    PixelRect pixelRect() const;
    // Pixel rectangle in the user control's pixels, not clipped.
    PixelRect absolutePixelRect() const;
    // The part of the control that can show: clipped by every container's client area.
    PixelRect visiblePixelRect() const;
    // False if the control or a container above it is hidden.
    bool shownOnScreen() const;

    // Repaint bookkeeping: the renderer records what it drew; a change marks the control dirty.
    void invalidate() {
        if (!dirty_) markDirty();
    }
    bool isDirty() const { return dirty_; }
    PixelRect lastDrawn() const { return lastDrawn_; }
    void markDrawn(const PixelRect& r) { lastDrawn_ = r, dirty_ = false; }
    // True when something the control shows changed without a setter being called (a shared
    // font object's attributes).
    virtual bool contentStale() const { return false; }

    // Grows on every change of this control's own rectangle (and, for a container, of its scale
    // or border), so what is derived from them can be cached against it; nothing elsewhere in
    // the tree moves it.
    uint64_t geometryVersion() const { return geometryVersion_; }

  protected:
    Control(ControlKind kind, std::string name, Container* parent, UserControl* root);
    double twipsPerPixelX() const;
    double twipsPerPixelY() const;
    // Applies a physical rectangle; derived classes react to size changes.
    virtual void setGeometryTwips(double x, double y, double w, double h);
    void markDirty();
    void changeVisible(bool v);
    void bumpGeometryVersion() { ++geometryVersion_; }
    // A container's mapping of both axes at one check, for a derived control's own form of a
    // move (a template, so it is read where the container's type is complete).
    template <class C>
    static const auto& axesOf(const C& container) {
        return container.axes();
    }

  private:
    friend class Container;
    ControlKind kind_;
    std::string name_;
    Container* parent_;
    UserControl* root_;
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    // The last pixel rectangle and what it was computed from: painting asks for it per fill.
    // The containers' placement is known by their geometry versions, which only grow: their
    // sum moves whenever one of them does.
    struct PixelCache {
        double x = -1, y = -1, w = -1, h = -1, tx = 0, ty = 0;
        uint64_t containers = 0;  // the sum of the containers' geometry versions
        PixelRect rect;           // absolute
    };
    mutable PixelCache pixelCache_;
    bool visible_ = true;
    bool dirty_ = false;
    PixelRect lastDrawn_;
    uint64_t geometryVersion_ = 1;  // caches start at 0: never current
};

}  // namespace host
