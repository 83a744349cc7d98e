#include "host/controls/check_box.hpp"

#include "host/controls/container.hpp"

namespace host {

CheckBox::CheckBox(std::string name, Container* parent, UserControl* root)
    : Control(ControlKind::CheckBox, std::move(name), parent, root) {}

// The colour held was checked when it was set: the same one again is neither checked nor applied.
void CheckBox::setBackColor(OLE_COLOR c) {
    if (c == backColor_) return;
    requireValidColor(c);
    backColor_ = c;
    invalidate();
}

}  // namespace host
