/*
 * Copies a constituent tree into a flat vector of plain values that hold no pointers back to the
 * controls. The walk visits the root first and collect appends one node per visit, so a parent's
 * node comes before those of its children. Optional fields are filled by kind and stay unset where
 * a kind has no such value.
 */
#include "host/render/tree_snapshot.hpp"

#include "host/controls/check_box.hpp"
#include "host/controls/container.hpp"
#include "host/controls/label.hpp"
#include "host/controls/shape.hpp"
#include "host/render/tree_walk.hpp"

namespace host {

namespace {

void collect(const Control& c, std::vector<TreeNode>& out) {
    // This reference is good only until the vector grows again, so each call fills just the node
    // it added.
    TreeNode& n = out.emplace_back();
    n.name = c.name();
    n.kind = std::string(kindName(c.kind()));
    // The link to the parent is its name, not an index.
    if (c.parent()) n.parent = c.parent()->name();
    n.left = c.Left();
    n.top = c.Top();
    n.width = c.Width();
    n.height = c.Height();
    n.visible = c.Visible();
    switch (c.kind()) {
        case ControlKind::UserControl:
        case ControlKind::PictureBox: {
            const auto& box = static_cast<const Container&>(c);
            n.scaleWidth = box.ScaleWidth();
            n.scaleHeight = box.ScaleHeight();
            n.backColor = box.BackColor();
            break;
        }
        case ControlKind::Label: {
            const auto& label = static_cast<const Label&>(c);
            n.backColor = label.BackColor();
            n.caption = label.Caption();
            break;
        }
        case ControlKind::Shape:
            n.backColor = static_cast<const Shape&>(c).BackColor();
            break;
        case ControlKind::CheckBox:
            n.backColor = static_cast<const CheckBox&>(c).BackColor();
            break;
        case ControlKind::Image:
            break;
    }
}

}  // namespace

std::vector<TreeNode> snapshotTree(const Control& root) {
    std::vector<TreeNode> out;
    walkTree(root, [&](const Control& c, int) { collect(c, out); });
    return out;
}

}  // namespace host
