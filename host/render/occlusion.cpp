#include "host/render/occlusion.hpp"

#include "host/controls/label.hpp"
#include "host/controls/picture_box.hpp"

namespace host {

PixelRect opaqueCover(const Control& control) {
    if (!control.Visible()) return {};
    const PixelRect r = control.absolutePixelRect();
    switch (control.kind()) {
        case ControlKind::CheckBox:
            return r;  // its back colour over all of it, then the edge
        case ControlKind::Label:
            return static_cast<const Label&>(control).BackStyle() == 1 ? r : PixelRect{};
        case ControlKind::PictureBox: {
            // The client always shows its back colour, its image or a windowed child; the edge
            // paints the ring around it. Where the two do not tile the box exactly, only the
            // client counts.
            const auto& box = static_cast<const PictureBox&>(control);
            int32_t ox, oy;
            box.clientOrigin(ox, oy);
            const PixelRect c = box.clientPixelRect();
            const PixelRect client{ox, oy, ox + c.width(), oy + c.height()};
            const int32_t b = box.BorderStyle() == 1 ? box.borderPixels() : 0;
            const PixelRect inner{r.x0 + b, r.y0 + b, r.x1 - b, r.y1 - b};
            return client == inner ? r : client.intersect(r);
        }
        default:
            return {};
    }
}

}  // namespace host
