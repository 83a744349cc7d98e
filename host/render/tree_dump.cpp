/*
 * Renders a constituent tree as text, one line per control, indented two spaces for each level
 * below the root. The shared tree walk hands each control to dump, which appends a finished line
 * to a single string, so no state is carried from one line to the next except that string. Fields
 * common to all kinds come first, then the ones chosen by the control's kind.
 */
#include "host/render/tree_dump.hpp"

#include <cstdio>

#include "host/controls/check_box.hpp"
#include "host/controls/image_control.hpp"
#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"
#include "host/controls/shape.hpp"
#include "host/render/tree_walk.hpp"
#include "host/variant.hpp"

namespace host {

namespace {

std::string hex(OLE_COLOR c) {
    char buf[16];
    // Fixed at eight digits so colours line up and compare as text: 0xFF becomes &H000000FF. That
    // is ten characters and the terminator, which fits the buffer.
    std::snprintf(buf, sizeof buf, "&H%08X", c);
    return buf;
}

std::string num(float v) {
    return formatSingle(v);
}

// Appends to out and never clears it. The casts below are unchecked, so kind() must agree with the
// object's real class.
void dump(const Control& c, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += kindName(c.kind());
    out += " " + c.name();
    out += " [" + num(c.Left()) + "," + num(c.Top()) + " " + num(c.Width()) + "x" +
           num(c.Height()) + "]";
    const PixelRect p = c.absolutePixelRect();
    // Corner and size rather than two corners: edges x0 = 10 and x1 = 30 print as 10 and a width
    // of 20.
    out += " px(" + std::to_string(p.x0) + "," + std::to_string(p.y0) + " " +
           std::to_string(p.width()) + "x" + std::to_string(p.height()) + ")";
    if (!c.Visible()) out += " hidden";
    switch (c.kind()) {
        case ControlKind::UserControl:
        case ControlKind::PictureBox: {
            const auto& k = static_cast<const Container&>(c);
            out += " back=" + hex(k.BackColor());
            // A container without a user scale prints no scale at all, which tells it apart from
            // one whose user scale happens to equal its size.
            if (k.hasUserScale())
                out += " scale=" + num(k.ScaleWidth()) + "x" + num(k.ScaleHeight());
            if (c.kind() == ControlKind::PictureBox) {
                const auto& b = static_cast<const PictureBox&>(c);
                if (b.BorderStyle()) out += " border=3d";
                if (b.persistentImage()) out += " drawn";
            }
            break;
        }
        case ControlKind::Label: {
            const auto& l = static_cast<const Label&>(c);
            out += " fore=" + hex(l.ForeColor());
            out += l.BackStyle() ? " back=" + hex(l.BackColor()) : std::string(" transparent");
            if (l.BorderStyle()) out += " border=3d";
            out += " caption=\"" + l.Caption() + "\"";
            break;
        }
        case ControlKind::Image:
            out += static_cast<const ImageControl&>(c).Picture() ? " picture" : " empty";
            break;
        case ControlKind::Shape: {
            const auto& s = static_cast<const Shape&>(c);
            out += " back=" + hex(s.BackColor()) + " fill=" + hex(s.FillColor()) +
                   " fillstyle=" + std::to_string(s.FillStyle()) +
                   " border=" + hex(s.BorderColor());
            break;
        }
        case ControlKind::CheckBox:
            out += " back=" + hex(static_cast<const CheckBox&>(c).BackColor());
            break;
    }
    out += "\n";
}

}  // namespace

std::string dumpTree(const Control& root) {
    std::string out;
    // The walk starts at depth 0, so the root's line has no indent.
    walkTree(root, [&](const Control& c, int depth) { dump(c, depth, out); });
    return out;
}

}  // namespace host
