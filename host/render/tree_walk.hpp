#pragma once
// The one walk over a constituent tree that every listing of it shares: the root first, then
// each constituent depth first in z-order, with its depth below the root.

#include "host/controls/container.hpp"

namespace host {

inline bool holdsConstituents(const Control& c) {
    return c.kind() == ControlKind::UserControl || c.kind() == ControlKind::PictureBox;
}

template <class Visit>
void walkTree(const Control& c, Visit&& visit, int depth = 0) {
    visit(c, depth);
    if (holdsConstituents(c))
        for (const Control* child : static_cast<const Container&>(c).children())
            walkTree(*child, visit, depth + 1);
}

}  // namespace host
