#pragma once
// Turns a user control's constituent tree into premultiplied 32-bit pixels: backgrounds,
// persistent images, borders, shapes, labels, stretched images, children in z-order, clipped
// to every container's client area.

#include "host/image.hpp"
#include "host/scale.hpp"

namespace host {

class UserControl;
class Control;

// Plain draws every constituent in full, bottom first; SkipHidden leaves out what a constituent
// drawn later paints over opaquely. Both give the same pixels.
enum class RenderPath { Plain, SkipHidden };

// The whole control, in an image of its pixel size.
Image render(UserControl& control, RenderPath path = RenderPath::SkipHidden);
// Redraws only `region` (pixels of the control) of `target`, which has the control's size;
// the rest of `target` is left as it is.
void render(UserControl& control, Image& target, const PixelRect& region,
            RenderPath path = RenderPath::SkipHidden);
// One constituent and what it contains, drawn where it lies in the control, into `target`
// (the control's size), without the control's background or the constituent's siblings.
void renderSubtree(Control& control, Image& target);

}  // namespace host
