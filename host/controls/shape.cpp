/*
 * Property setters of a shape, passed through two helpers that check the value, store it and
 * request a repaint. A refused value leaves the shape as it was, and an unchanged one causes no
 * repaint.
 */
#include "host/controls/shape.hpp"

#include "host/controls/container.hpp"
#include "host/error.hpp"

namespace host {

Shape::Shape(std::string name, Container* parent, UserControl* root)
    : Control(ControlKind::Shape, std::move(name), parent, root) {}

namespace {
void set(Control& c, OLE_COLOR& field, OLE_COLOR v) {
    requireValidColor(v);
    if (field == v) return;
    field = v;
    c.invalidate();
}
// Both limits are inclusive: with a range of 1 to 8192, as for the border width, 0 raises the
// error and 8192 is stored.
void set(Control& c, int16_t& field, int16_t v, int16_t lo, int16_t hi) {
    if (v < lo || v > hi) raise(err::InvalidPropertyValue);
    if (field == v) return;
    field = v;
    c.invalidate();
}
}  // namespace

void Shape::setBackColor(OLE_COLOR c) {
    set(*this, backColor_, c);
}
void Shape::setBackStyle(int16_t v) {
    set(*this, backStyle_, v, 0, 1);
}
void Shape::setFillColor(OLE_COLOR c) {
    set(*this, fillColor_, c);
}
void Shape::setFillStyle(int16_t v) {
    set(*this, fillStyle_, v, 0, 7);
}
void Shape::setBorderColor(OLE_COLOR c) {
    set(*this, borderColor_, c);
}
void Shape::setBorderStyle(int16_t v) {
    set(*this, borderStyle_, v, 0, 6);
}
void Shape::setBorderWidth(int16_t v) {
    set(*this, borderWidth_, v, 1, 8192);
}

}  // namespace host
