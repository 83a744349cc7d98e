#pragma once
// A check box drawn as a raised 3D panel in its BackColor (used as a frame layer).

#include "host/color.hpp"
#include "host/controls/control.hpp"

namespace host {

class CheckBox : public Control {
  public:
    CheckBox(std::string name, Container* parent, UserControl* root);

    OLE_COLOR BackColor() const { return backColor_; }
    void setBackColor(OLE_COLOR c);

  private:
    OLE_COLOR backColor_ = 0x8000000Fu;
};

}  // namespace host
