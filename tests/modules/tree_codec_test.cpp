/*
 * Encodes lists of tree nodes, decodes them again and expects the same fields back, then feeds the
 * decoder broken text and expects a std::runtime_error whose message tells the reason. The first
 * test runs an empty list, one node and three nodes through encodeTree and decodeTree. The second
 * builds most of its texts around one sound node and spoils a single point in each of them.
 */
#include "modules/common/tree_codec.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace ctl::testing {
namespace {

using host::TreeNode;

TEST(TreeCodecTest, NodesReadBackFieldForField) {
    TreeNode root{"UserControl", "UserControl", "",          0,    0,   3135,
                  375,           true,          0x8000000Fu, 3135, 375, std::nullopt};
    // 0.1f and -1.5e-7f have no exact binary form, so the encoder must write enough digits to
    // reach the same float again. The caption's quotes, tab and backslash need escaping in JSON,
    // and its Cyrillic must come through unchanged.
    TreeNode label{
        "Label1", "Label", "Picture1",  0.1f,         -1.5e-7f,     1e30f,
        7,        false,   0xFFFFFFFFu, std::nullopt, std::nullopt, "Загрузка \"50%\"\t\\"};
    // An empty caption must come back as an empty string and not as nullopt, which is what root
    // holds.
    TreeNode bare{"Image1", "Image", "UserControl", -0.0f,        3.25f,        0,
                  0,        true,    std::nullopt,  std::nullopt, std::nullopt, std::string()};
    const std::vector<TreeNode> cases[] = {{}, {root}, {root, label, bare}};
    for (const auto& nodes : cases) {
        SCOPED_TRACE(nodes.size());
        const auto back = common::decodeTree(common::encodeTree(nodes));
        // The loop indexes back by the size of nodes, so a different length ends the test here.
        ASSERT_EQ(back.size(), nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(back[i].name, nodes[i].name);
            EXPECT_EQ(back[i].kind, nodes[i].kind);
            EXPECT_EQ(back[i].parent, nodes[i].parent);
            EXPECT_EQ(back[i].left, nodes[i].left);
            EXPECT_EQ(back[i].top, nodes[i].top);
            EXPECT_EQ(back[i].width, nodes[i].width);
            EXPECT_EQ(back[i].height, nodes[i].height);
            EXPECT_EQ(back[i].visible, nodes[i].visible);
            EXPECT_EQ(back[i].backColor, nodes[i].backColor);
            EXPECT_EQ(back[i].scaleWidth, nodes[i].scaleWidth);
            EXPECT_EQ(back[i].scaleHeight, nodes[i].scaleHeight);
            EXPECT_EQ(back[i].caption, nodes[i].caption);
        }
    }
}

TEST(TreeCodecTest, MalformedInputIsRefusedWithAReason) {
    // The members of a sound node without the braces, so that a case can append one more member
    // before closing the object. The appended left repeats a key, and 1e300 is far beyond the
    // range of a float.
    const std::string node =
        R"("name":"A","kind":"Label","parent":"","left":0,"top":0,"width":1,"height":1,)"
        R"("visible":true)";
    // 4294967296 is 2^32, one more than the 0xFFFFFFFF that reads back in the test above. "node 1"
    // counts from zero and means the second element.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "not JSON"},
        {"[{" + node, "not JSON"},
        {"{" + node + "}", "not a list"},
        {"[1]", "not an object"},
        {R"([{"kind":"Label","parent":"","left":0,"top":0,"width":1,"height":1,"visible":true}])",
         "no name"},
        {R"([{"name":7,"kind":"Label","parent":"","left":0,"top":0,"width":1,"height":1,)"
         R"("visible":true}])",
         "name is not a string"},
        {"[{" + node + R"(,"backColor":-1}])", "not a colour"},
        {"[{" + node + R"(,"backColor":4294967296}])", "not a colour"},
        {"[{" + node + R"(,"backColor":1.5}])", "not a colour"},
        {"[{" + node + R"(,"scaleWidth":"wide"}])", "not a number"},
        {"[{" + node + R"(,"caption":null}])", "caption is not a string"},
        {"[{" + node + R"(,"left":1e300}])", "out of range"},
        {R"([{"name":"A","kind":"Label","parent":"","left":0,"top":0,"width":1,"height":1,)"
         R"("visible":1}])",
         "visible"},
        {"[{" + node + "}, []]", "node 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            common::decodeTree(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ctl::testing
