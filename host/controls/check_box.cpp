/*
 * Sets up a check box as a Control and invalidates it only when a valid, different BackColor is
 * set.
 */
#include "host/controls/check_box.hpp"

#include "host/controls/container.hpp"

namespace host {

CheckBox::CheckBox(std::string name, Container* parent, UserControl* root)
    : Control(ControlKind::CheckBox, std::move(name), parent, root) {}

void CheckBox::setBackColor(OLE_COLOR c) {
    requireValidColor(c);
    if (c == backColor_) return;
    backColor_ = c;
    invalidate();
}

}  // namespace host
