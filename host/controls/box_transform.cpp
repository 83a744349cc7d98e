#include "host/controls/box_transform.hpp"

#include <algorithm>

#include "host/variant.hpp"

namespace host {

RECT boxPixelsPlain(const ScaleAxis& ax, const ScaleAxis& ay, double twipsPerPixelX,
                    double twipsPerPixelY, int32_t width, int32_t height, double x1, double y1,
                    double x2, double y2) {
    const int32_t px1 = pixelEdge(ax.positionToTwips(csng(x1)), twipsPerPixelX);
    const int32_t py1 = pixelEdge(ay.positionToTwips(csng(y1)), twipsPerPixelY);
    const int32_t px2 = pixelEdge(ax.positionToTwips(csng(x2)), twipsPerPixelX);
    const int32_t py2 = pixelEdge(ay.positionToTwips(csng(y2)), twipsPerPixelY);
    const RECT box{std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2)};
    return clipToSurface(box, width, height);
}

}  // namespace host
