// Palettes: the system colours a container chooses, from its two tables or a palette file.

#include "form/palette.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "form/demo.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "form_fixture.hpp"
#include "host/error.hpp"
#include "registered.hpp"

namespace form {
namespace {

using testing::differingPixels;

using ::testing::HasSubstr;

// The text mixes a comment, an empty line, tabs, trailing blanks, a carriage return and hex digits
// of either case, so one parse shows that none of these disturbs a name or its value.
TEST(Palette, AFileSetsTheColoursItNamesAndTheOthersStayClassic) {
    const host::SystemColorTable t = parsePalette(
        "# a comment\n\nbutton_face = #102030\n  window\t=\t#a0B0c0  \r\nunassigned_25=#000001\n",
        "p.txt");
    // Entries are addressed by colour index: button_face is 15, window is 5, and unassigned_25
    // shows that an index without a real name can still be set.
    EXPECT_EQ(t[15], host::RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(t[5], host::RGB(0xA0, 0xB0, 0xC0));
    EXPECT_EQ(t[25], host::RGB(0, 0, 1));
    // Index 8 is not named in the text, so it must keep its classic value instead of becoming
    // zero.
    EXPECT_EQ(t[8], host::classicSystemColors()[8]);
    EXPECT_EQ(choosePalette("classic"), host::classicSystemColors());
    EXPECT_EQ(choosePalette("dark"), host::darkSystemColors());
}

TEST(Palette, AFaultIsRefusedWithTheFileAndTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{"menu = #000000\nbuton_face = #FFFFFF\n",
                  "p.txt:2: unknown colour name \"buton_face\""},
             {"window #FFFFFF", "p.txt:1: expected \"name = #RRGGBB\""},
             {"\nwindow = FFFFFF", "p.txt:2: colour of window is not #RRGGBB: \"FFFFFF\""},
             {"window = #FFFFF", "p.txt:1: colour of window is not #RRGGBB"},
             {"window = #FFFFFFF", "p.txt:1: colour of window is not #RRGGBB"},
             {"window = #GG0000", "p.txt:1: colour of window is not #RRGGBB"},
             {"window = #000000\n# again\nwindow = #111111",
              "p.txt:3: window is already set on line 1"},
             {" = #000000", "p.txt:1: unknown colour name \"\""},
         }) {
        try {
            parsePalette(c.text, "p.txt");
            // ADD_FAILURE records the failure and carries on, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const host::RuntimeError& e) {
            EXPECT_EQ(e.number(), host::err::InvalidFileFormat);
            EXPECT_THAT(e.description(), HasSubstr(c.message)) << c.text;
        }
    }
    try {
        readPaletteFile("no/such/palette");
        ADD_FAILURE() << "a missing file was read";
    } catch (const host::RuntimeError& e) {
        EXPECT_THAT(e.description(), HasSubstr("no/such/palette"));
    }
}

// Builds a new form on each call, so the picture shows the system colours in force at that moment.
host::Image demoPicture(const ClassSource& classes) {
    Form form;
    buildDemo(form, classes);
    return renderForm(form);
}

// A control module has a run-time of its own; it takes the container's colours, so the demo
// from the modules is the demo linked in, in either palette.
TEST(Palette, ControlModulesFollowTheContainersPalette) {
    // The colour table outlives this test, so the destructor puts the classic one back even when
    // the test leaves early by an exception.
    struct Restore {
        ~Restore() { host::setSystemColors(host::classicSystemColors()); }
    } restore;
    const host::Image classic = demoPicture(testing::registeredClasses());
    host::setSystemColors(host::darkSystemColors());
    const host::Image linked = demoPicture(standardClasses());
    const host::Image modules = demoPicture(testing::registeredClasses());
    EXPECT_EQ(differingPixels(modules, linked), 0);
    // Equality with the linked demo would also hold if neither followed the palette; differing
    // from the classic picture rules that out.
    EXPECT_GT(differingPixels(modules, classic), 0);
    // And back: the modules follow every change of the container's table.
    host::setSystemColors(host::classicSystemColors());
    EXPECT_EQ(differingPixels(demoPicture(testing::registeredClasses()), classic), 0);
}

// Red is the low byte of a COLORREF, so 0x302010 prints as #102030. The buffer fits exactly: "#",
// six digits and the terminating zero.
std::string hex(host::COLORREF c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 255, (c >> 8) & 255, (c >> 16) & 255);
    return buf;
}

// The format's documentation lists every name the reader knows, at its index, with the colours
// of both tables.
TEST(Palette, TheDocumentedNamesAndColoursAreTheProgramsOwn) {
    std::ifstream in(std::string(DOCS_DIR) + "/palette-format.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    for (int i = 0; i < host::SystemColorCount; ++i) {
        const std::string name = host::systemColorName(i);
        // Searching for name and index together makes a row with the right name at the wrong index
        // fail. An unreadable document gives empty text and fails here at the first name.
        const size_t at = text.find("| `" + name + "` | " + std::to_string(i) + " |");
        ASSERT_NE(at, std::string::npos) << name;
        const std::string row = text.substr(at, text.find('\n', at) - at);
        const size_t n = static_cast<size_t>(i);
        EXPECT_THAT(row, HasSubstr("| `" + hex(host::classicSystemColors()[n]) + "` | `" +
                                   hex(host::darkSystemColors()[n]) + "` |"));
    }
}

}  // namespace
}  // namespace form
