/*
 * Checks how OLE_COLOR values turn into COLORREFs through OleTranslateColor, isValidColor and
 * translateColor. Plain RGB values pass as they are, system colours are looked up in the table
 * last given to setSystemColors, and the other forms tried are refused. That table outlives a
 * test, so the fixture puts the classic one back each time.
 */
#include "host/color.hpp"

#include <gtest/gtest.h>

namespace host {
namespace {

// Has a non-zero high byte, so it equals no expected colour and shows whether the output was
// written.
constexpr COLORREF kUntouched = 0xDEADBEEF;

// Restores the classic table, whatever a test put in its place.
class ColorTest : public testing::Test {
  protected:
    void TearDown() override { setSystemColors(classicSystemColors()); }
};

TEST_F(ColorTest, PlainColoursPassUnchanged) {
    for (OLE_COLOR c : {0x00000000u, 0x00FFFFFFu, 0x00123456u, RGB(1, 2, 3)}) {
        SCOPED_TRACE(c);
        COLORREF out = kUntouched;
        EXPECT_EQ(OleTranslateColor(c, 0, &out), S_OK);
        EXPECT_EQ(out, c);
        EXPECT_TRUE(isValidColor(c));
        EXPECT_EQ(translateColor(c), c);
    }
}

TEST_F(ColorTest, SystemColoursComeFromTheTableTheHostSets) {
    SystemColorTable table{};
    // The index goes into the red byte, so a lookup that is off by one gives a different colour.
    for (int i = 0; i < SystemColorCount; ++i)
        table[static_cast<size_t>(i)] = RGB(static_cast<uint8_t>(i), 0x40, 0x80);
    setSystemColors(table);
    for (uint8_t i = 0; i < SystemColorCount; ++i) {
        SCOPED_TRACE(static_cast<int>(i));
        COLORREF out = kUntouched;
        EXPECT_EQ(OleTranslateColor(systemColor(i), 0, &out), S_OK);
        EXPECT_EQ(out, RGB(i, 0x40, 0x80));
        EXPECT_EQ(translateColor(0x80000000u | i), RGB(i, 0x40, 0x80));
    }
    EXPECT_EQ(systemColors(), table);

    setSystemColors(classicSystemColors());
    EXPECT_EQ(translateColor(systemColor(15)), classicSystemColors()[15]);
    EXPECT_EQ(translateColor(systemColor(15)), RGB(212, 208, 200));  // button face
    EXPECT_EQ(translateColor(systemColor(5)), RGB(255, 255, 255));   // window
    EXPECT_EQ(translateColor(systemColor(8)), RGB(0, 0, 0));         // window text
}

TEST_F(ColorTest, AnythingElseFailsAndLeavesTheOutputAlone) {
    // 0x8000001F is index 31, already past the table; 0x80010005 has a valid index but a stray bit
    // above it.
    for (OLE_COLOR c :
         {0x8000001Fu, 0x800000FFu, 0x80000100u, 0x80010005u, 0x80FFFFFFu, 0x01000000u, 0x02123456u,
          0x7F000000u, 0x81000005u, 0xFF000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << c);
        COLORREF out = kUntouched;
        EXPECT_EQ(OleTranslateColor(c, 0, &out), E_INVALIDARG);
        EXPECT_EQ(out, kUntouched);
        EXPECT_FALSE(isValidColor(c));
        EXPECT_EQ(translateColor(c), 0u);
    }
}

}  // namespace
}  // namespace host
