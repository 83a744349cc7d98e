#pragma once
// A control's constituent tree as text, the one encoding both sides of the binary interface
// read and write (IControlDiagnostics::GetTree): a JSON array of nodes in snapshot order.

#include <string>
#include <string_view>
#include <vector>

#include "host/render/tree_snapshot.hpp"

namespace ctl::common {

std::string encodeTree(const std::vector<host::TreeNode>& nodes);
// Raises std::runtime_error saying what is wrong for anything that is not a well-formed tree
// (not JSON, a field missing or of the wrong type, a colour out of range). Unknown fields are
// ignored, so a later encoder may add some.
std::vector<host::TreeNode> decodeTree(std::string_view encoded);

}  // namespace ctl::common
