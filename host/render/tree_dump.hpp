#pragma once
// A text dump of a constituent tree for tests and debugging: kind, name, geometry in the
// container's scale and in pixels, scale, visibility, colours, caption.

#include <string>

namespace host {

class Control;

std::string dumpTree(const Control& root);

}  // namespace host
