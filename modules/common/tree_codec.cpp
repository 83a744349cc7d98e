/*
 * Turns a control's tree snapshot into a JSON array and back, keeping the node order both ways.
 * encodeTree writes one object per node and leaves out optional values that are unset. decodeTree
 * parses the text, then passes each field through a small checking helper before storing it. A
 * node that fails a check is reported through malformed as a std::runtime_error carrying its
 * position in the array.
 */
#include "modules/common/tree_codec.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ctl::common {

namespace {

using nlohmann::json;

// index is zero-based, so the first node is reported as node 0. Because this never returns, field
// can dereference its iterator right after the check.
[[noreturn]] void malformed(size_t index, const std::string& why) {
    throw std::runtime_error("malformed tree: node " + std::to_string(index) + ": " + why);
}

// The reference points into the parsed document and is good only while that document lives. A null
// value counts as present and is left to the type check.
const json& field(const json& node, size_t index, const char* name) {
    const auto it = node.find(name);
    if (it == node.end()) malformed(index, std::string("no ") + name);
    return *it;
}

std::string text(const json& v, size_t index, const char* name) {
    if (!v.is_string()) malformed(index, std::string(name) + " is not a string");
    return v.get<std::string>();
}

// Whole numbers are accepted as well as fractions. The range is checked as a double, before
// narrowing: 1e39 is finite there but too large for a float.
float single(const json& v, size_t index, const char* name) {
    if (!v.is_number()) malformed(index, std::string(name) + " is not a number");
    const double d = v.get<double>();
    // Geometry is Single precision; a value beyond it was not written by encodeTree.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        malformed(index, std::string(name) + " is out of range");
    return static_cast<float>(d);
}

// Only a non-negative whole number passes, so -1 and 1.0 are refused. The comparison is made in 64
// bits, so 4294967296 is caught instead of wrapping to 0.
uint32_t colour(const json& v, size_t index) {
    if (!v.is_number_unsigned() || v.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
        malformed(index, "backColor is not a colour");
    return static_cast<uint32_t>(v.get<uint64_t>());
}

}  // namespace

std::string encodeTree(const std::vector<host::TreeNode>& nodes) {
    // Made an array explicitly, so that no nodes gives [] and not null, which decodeTree would
    // refuse.
    json out = json::array();
    for (const host::TreeNode& n : nodes) {
        json j = {{"name", n.name},     {"kind", n.kind},      {"parent", n.parent},
                  {"left", n.left},     {"top", n.top},        {"width", n.width},
                  {"height", n.height}, {"visible", n.visible}};
        if (n.backColor) j["backColor"] = *n.backColor;
        if (n.scaleWidth) j["scaleWidth"] = *n.scaleWidth;
        if (n.scaleHeight) j["scaleHeight"] = *n.scaleHeight;
        if (n.caption) j["caption"] = *n.caption;
        out.push_back(std::move(j));
    }
    // Captions come from the control's code: anything not UTF-8 is replaced, never refused.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<host::TreeNode> decodeTree(std::string_view encoded) {
    // The last argument turns the parser's exceptions off; bad text comes back as a discarded
    // value instead.
    const json doc = json::parse(encoded.begin(), encoded.end(), nullptr, false);
    if (doc.is_discarded()) throw std::runtime_error("malformed tree: not JSON");
    if (!doc.is_array()) throw std::runtime_error("malformed tree: not a list of nodes");
    std::vector<host::TreeNode> nodes;
    nodes.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& j = doc[i];
        if (!j.is_object()) malformed(i, "not an object");
        host::TreeNode& n = nodes.emplace_back();
        n.name = text(field(j, i, "name"), i, "name");
        n.kind = text(field(j, i, "kind"), i, "kind");
        n.parent = text(field(j, i, "parent"), i, "parent");
        n.left = single(field(j, i, "left"), i, "left");
        n.top = single(field(j, i, "top"), i, "top");
        n.width = single(field(j, i, "width"), i, "width");
        n.height = single(field(j, i, "height"), i, "height");
        const json& visible = field(j, i, "visible");
        if (!visible.is_boolean()) malformed(i, "visible is not true or false");
        n.visible = visible.get<bool>();
        // An absent optional field leaves the value unset, but one that is present must still have
        // the right type.
        if (auto it = j.find("backColor"); it != j.end()) n.backColor = colour(*it, i);
        if (auto it = j.find("scaleWidth"); it != j.end())
            n.scaleWidth = single(*it, i, "scaleWidth");
        if (auto it = j.find("scaleHeight"); it != j.end())
            n.scaleHeight = single(*it, i, "scaleHeight");
        if (auto it = j.find("caption"); it != j.end()) n.caption = text(*it, i, "caption");
    }
    return nodes;
}

}  // namespace ctl::common
