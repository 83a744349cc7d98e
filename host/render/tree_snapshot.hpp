#pragma once
// The constituent tree of a control as plain values, for automation and diagnostics: what a
// container may see of a control it cannot reach into (the control may live in another module).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

class Control;

struct TreeNode {
    std::string name;
    std::string kind;    // "UserControl", "PictureBox", "Label", "Image", "Shape", "CheckBox"
    std::string parent;  // empty for the root
    // Geometry in the parent's scale, as the control's code reads it (Single precision).
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::optional<uint32_t> backColor;             // containers, labels, shapes, check boxes
    std::optional<float> scaleWidth, scaleHeight;  // containers
    std::optional<std::string> caption;            // labels
};

// The root first, then every constituent depth first in z-order.
std::vector<TreeNode> snapshotTree(const Control& root);

}  // namespace host
