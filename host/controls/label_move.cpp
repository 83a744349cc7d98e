// The two-coordinate move of a label: the steps of Control::Move(left, top), with the size
// asked of the label itself, so the auto-size check is in line instead of behind two virtual
// calls.

#include "host/controls/container.hpp"
#include "host/controls/label.hpp"
#include "host/variant.hpp"

namespace host {

void Label::Move(double left, double top) {
    const double l = static_cast<double>(csng(left)), t = static_cast<double>(csng(top));
    // The size is made current once: asking for the height after the width finds it current.
    if (autoSize_ && !autoSizeCurrent()) refreshAutoSize();
    const double w = autoSize_ ? autoW_ : Control::widthTwips();
    const double h = autoSize_ ? autoH_ : Control::heightTwips();
    Container* p = parent();
    if (!p) {
        setGeometryTwips(0, 0, w, h);
        return;
    }
    const auto& axes = axesOf(*p);
    setGeometryTwips(axes.x.positionToTwips(l), axes.y.positionToTwips(t), w, h);
}

}  // namespace host
