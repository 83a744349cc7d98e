#pragma once
// A rectangle shape: an outline and a fill. Shapes do not take the mouse.

#include "host/color.hpp"
#include "host/controls/control.hpp"

namespace host {

class Shape : public Control {
  public:
    Shape(std::string name, Container* parent, UserControl* root);

    OLE_COLOR BackColor() const { return backColor_; }
    void setBackColor(OLE_COLOR c);
    int16_t BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
    void setBackStyle(int16_t v);
    OLE_COLOR FillColor() const { return fillColor_; }
    void setFillColor(OLE_COLOR c);
    // 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal, 5 downward
    // diagonal, 6 cross, 7 diagonal cross; anything else is refused with error 380.
    int16_t FillStyle() const { return fillStyle_; }
    void setFillStyle(int16_t v);
    OLE_COLOR BorderColor() const { return borderColor_; }
    void setBorderColor(OLE_COLOR c);
    // 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid.
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t v);
    int16_t BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int16_t v);

  private:
    OLE_COLOR backColor_ = 0x80000005u;
    int16_t backStyle_ = 0;
    OLE_COLOR fillColor_ = 0;
    int16_t fillStyle_ = 1;
    OLE_COLOR borderColor_ = 0x80000008u;
    int16_t borderStyle_ = 1;
    int16_t borderWidth_ = 1;
};

}  // namespace host
