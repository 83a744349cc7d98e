/*
 * Drives the scripting layer with Lua chunks that create controls, set their properties, send them
 * input and check the outcome with assert(). The C++ side mostly sees whether a chunk ran to its
 * end and, if not, its error text, so the expectations live in the Lua code. Both fixtures take a
 * Source parameter, which picks the set of classes an Automation is built on, and each test runs
 * once per source. Whole example scripts run from disk with a path argument, while the other tests
 * pass their code inline. Logs such as events() and changes() are emptied by reading, so the order
 * of calls inside a chunk matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "form/automation.hpp"
#include "form/form_file.hpp"
#include "form/linked/classes.hpp"
#include "form_fixture.hpp"
#include "registered.hpp"

namespace form {
namespace {

using ::testing::HasSubstr;
using testing::readFile;
using testing::TempDir;

// Each script runs against the classes linked in and against the registered modules: the same
// checks must hold wherever the controls' code lives.
enum class Source { Linked, Modules };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Source. It gives failure messages a word in place of the enum's number.
void PrintTo(Source s, std::ostream* os) {
    *os << (s == Source::Linked ? "linked" : "modules");
}

// Single point where a Source becomes actual classes. Both fixtures go through it, so a further
// source needs a branch here as well as an entry in both instantiations below.
const ClassSource& classesOf(Source s) {
    return s == Source::Linked ? standardClasses() : testing::registeredClasses();
}

// Every test of the automation runs with both sources of classes.
class AutomationTest : public ::testing::TestWithParam<Source> {
  protected:
    // GoogleTest builds a new fixture for each test, so controls, handlers and logs do not carry
    // over from one test to the next. GetParam() is already usable in a member initialiser.
    // Several run() calls in one test share this Automation, but a chunk's local variables end
    // with the chunk.
    Automation lua{classesOf(GetParam()), Environment{}};

    // Runs a chunk that checks itself with assert().
    void run(const std::string& code) {
        // The chunk name "test" becomes the prefix of Lua's positions, which is why a message can
        // be matched against "test:2:".
        std::string error;
        // A failed assert() ends its chunk at once, so the checks after it do not run. EXPECT lets
        // the C++ test go on, so a second run() in the same test still executes.
        EXPECT_TRUE(lua.runString(code, "test", error)) << error;
    }
    // The counterpart of run() for a chunk that must fail: it hands the error text back for
    // matching. A chunk that succeeds fails the test here, before the caller looks at the text.
    std::string failureOf(const std::string& code) {
        std::string error;
        EXPECT_FALSE(lua.runString(code, "test", error)) << "the chunk succeeded";
        return error;
    }
};

// ---- the examples -----------------------------------------------------------------------------

struct Example {
    // File name below EXAMPLES_DIR. The part before the first dot also goes into the test's name,
    // so it may hold just letters, digits and underscores and must differ between the examples.
    const char* script;
    bool wantsFile;  // a file to write, else a folder
};

// Without this overload GoogleTest would show the struct as raw bytes, a pointer among them, which
// says nothing about the script that failed.
void PrintTo(const Example& e, std::ostream* os) {
    *os << e.script;
}

// Does not derive from AutomationTest because its parameter is a pair; the test body builds its
// own Automation from the source half.
class ExampleScript : public ::testing::TestWithParam<std::tuple<Example, Source>> {};

TEST_P(ExampleScript, RunsToTheEnd) {
    const auto& [example, source] = GetParam();
    TempDir dir;
    Automation lua(classesOf(source), Environment{});
    // The script gets exactly one argument. A script that wants a file receives a path inside the
    // temporary folder and is expected to create that file itself; the others receive the folder.
    const std::vector<std::string> args = {example.wantsFile ? dir.file("form.json") : dir.path()};
    std::string error;
    // The std::string around the macro makes the + a concatenation of strings, since two character
    // pointers cannot be added.
    EXPECT_TRUE(lua.runFile(std::string(EXAMPLES_DIR) + "/" + example.script, args, error))
        << error;
}

// Combine pairs each script with each source, so five scripts and two sources give ten tests. A
// new example needs just one more Example entry.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleScript,
    ::testing::Combine(::testing::Values(Example{"ombre_values.lua", false},
                                         Example{"ombre_gradients.lua", false},
                                         Example{"ombre_events.lua", false},
                                         Example{"ombre_persistence.lua", true},
                                         Example{"prg_styles.lua", false}),
                       ::testing::Values(Source::Linked, Source::Modules)),
    [](const auto& info) {
        // GoogleTest rejects a dot in a test name, so the extension is cut: "ombre_values.lua"
        // with Source::Linked becomes "ombre_values_Linked". The source suffix is needed too,
        // since without it both runs of a script would have the same name.
        std::string n = std::get<0>(info.param).script;
        return n.substr(0, n.find('.')) +
               (std::get<1>(info.param) == Source::Linked ? "_Linked" : "_Modules");
    });

// ---- errors ----------------------------------------------------------------------------------

TEST_P(AutomationTest, DescribeGivesEveryMemberOfAClass) {
    // The counts are exact, so adding or removing a member, event, enum or bag entry of either
    // class means changing them here. The events, enums and bag entries read by index also fix the
    // order in which describe() lists them; members are looked up by name, except for the count.
    // Defaults come as text ("50"), not as numbers. The true passed to find() turns off Lua
    // patterns, so the text is matched literally.
    run(R"(
        local d = describe("OmbrebarLib.Ombre")
        assert(d.class == "Ombre" and d.progid == "OmbrebarLib.Ombre")
        assert(#d.members == 19 and #d.events == 8 and #d.enums == 2 and #d.bag == 22)
        local byName = {}
        for _, m in ipairs(d.members) do byName[m.name] = m end
        local value = byName.Value
        assert(value.kind == "property" and value.type == "Long" and value.access == "get, let")
        assert(value.dispid == 0x68030009 and value.default == "50" and value.bag_key == "Value")
        assert(value.help == "Устанавливает/выдаёт значение прогресса.")
        assert(value.values:find("error 5000", 1, true))
        assert(byName.MultiGradient.kind == "method")
        assert(byName.MultiGradient.params[1].name == "ArrColor" and byName.MultiGradient.params[1].byref)
        assert(d.events[6].name == "MouseDown" and d.events[6].arguments:find("0 to 100", 1, true))
        assert(d.bag[5].key == "FillColor" and d.bag[5].read_as == "Long")
        local p = describe("VelubarLib.Prg")
        assert(#p.members == 15 and #p.events == 0 and #p.bag == 15)
        assert(p.enums[5].name == "SetBorderStyle" and p.enums[5].values[7].name == "BorderRaised3D")
        local ok, err = pcall(describe, "Nowhere.Bar")
        assert(not ok and err.number == 5)
    )");
}

TEST_P(AutomationTest, FailingCallsRaiseErrorValuesWithNumberAndDescription) {
    // Each case holds a function, the expected number and, optionally, the exact description; with
    // nil there, any non-empty text passes. Integer(40000) gives 6 because 40000 is above 32767,
    // the largest 16-bit integer, whereas the text "many" is a type mismatch, 13. The last assert
    // ties the two fields to the printed form: tostring() must be "error ", the number, ": " and
    // the description. The case number in the messages tells which row failed.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        local cases = {
            {function() o.Value = 500 end, 5000,
             "Значение свойства Value не может превышать значение свойства Max."},
            {function() o.Value = "many" end, 13, nil},
            {function() o.Max = Integer(40000) end, 6, nil},
            {function() return o.Colour end, 438, nil},
            {function() o.MousePointer = 42 end, 380, nil},
            {function() create("No.Such") end, 5, nil},
            {function() LoadPicture("/nonexistent/picture.png") end, 53, nil},
        }
        for i, c in ipairs(cases) do
            local ok, e = pcall(c[1])
            assert(not ok, "case " .. i .. " succeeded")
            assert(e.number == c[2], "case " .. i .. ": " .. tostring(e))
            assert(type(e.description) == "string" and #e.description > 0)
            if c[3] then assert(e.description == c[3], e.description) end
            assert(tostring(e) == "error " .. e.number .. ": " .. e.description, tostring(e))
        end
    )lua");
}

TEST_P(AutomationTest, AnUncaughtErrorFailsTheScriptWithItsLineAndText) {
    const std::string error = failureOf(R"lua(local o = create("OmbrebarLib.Ombre")
o.Value = 500)lua");
    // A substring match, because the text goes on with the rest of the description and the
    // traceback checked next.
    EXPECT_THAT(error, HasSubstr("test:2: error 5000: Значение свойства Value"));
    EXPECT_THAT(error, HasSubstr("stack traceback"));
}

TEST_P(AutomationTest, AHandlersErrorReachesTheScriptAsItsOwnValue) {
    // Level 0 keeps Lua from putting a position in front of the message, so the string caught by
    // pcall can be compared whole. It must come through click() unchanged, not wrapped in an error
    // value with a number. MouseUp is in the log although its handler failed, so an event is
    // logged even when its handler raises.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        size(o, 3135, 375)
        on(o, "MouseUp", function() error("from the handler", 0) end)
        local ok, e = pcall(click, o, 20, 10)
        assert(not ok and e == "from the handler", tostring(e))
        -- The click stopped at MouseUp: no Click followed.
        local names = {}
        for _, ev in ipairs(events(o)) do names[#names + 1] = ev.name end
        assert(table.concat(names, " ") == "MouseDown MouseUp", table.concat(names, " "))
    )lua");
}

// ---- events and changes -------------------------------------------------------------------------

TEST_P(AutomationTest, EventsAndChangesAreLoggedInOrderWithTheirArguments) {
    // The first changes(o) throws away whatever creating and sizing logged, so the list compared
    // afterwards holds just the four assignments. Value appears twice there because repeated
    // changes are not merged. The size of 3135 by 375 twips is 209 by 25 pixels at 15 twips per
    // pixel, which is where the mouse positions come from: 20 / 209 * 100 = 9.569378 and 30 / 209
    // * 100 = 14.354067, kept to seven significant digits as a Single prints.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre", "Bar1")
        size(o, 3135, 375)
        changes(o)
        o.Caption = "x"
        o.Value = 10
        o.BeginColor = rgb(1, 2, 3)
        o.Value = 20
        local c = changes(o)
        assert(table.concat(c, ",") == "Caption,Value,BeginColor,Value", table.concat(c, ","))
        assert(#changes(o) == 0, "taken")

        click(o, 20, 10)
        key(o, "down", 65, 2)
        key(o, "press", 97)
        key(o, "up", 65, 2)
        mouse(o, "move", 0, 0, 30, 5)
        local e = events(o)
        local want = {"MouseDown", "MouseUp", "Click", "KeyDown", "KeyPress", "KeyUp", "MouseMove"}
        assert(#e == #want, #e)
        for i, name in ipairs(want) do assert(e[i].name == name, i .. " " .. e[i].name) end
        -- 20 of 209 pixels across the gradient's 100 units; 10 of 25 pixels down.
        local d = e[1].args
        assert(d.Button == 1 and d.Shift == 0 and d.X == 9.569378 and d.Y == 40, d.X)
        assert(e[4].args.KeyCode == 65 and e[4].args.Shift == 2)
        assert(e[5].args.KeyAscii == 97)
        assert(e[7].args.Button == 0 and e[7].args.X == 14.354067, e[7].args.X)
        assert(#events(o) == 0, "taken")
    )lua");
}

TEST_P(AutomationTest, ClicksInSequenceStaySeparateAndDblclickPairsThem) {
    // In a double click the second press arrives as DblClick in place of MouseDown, and its
    // release brings a MouseUp but no second Click, hence five events and not six. Two click()
    // calls must not be paired like this however quickly the script makes them, while bare mouse()
    // calls are. names() empties the log on each call, so each comparison sees just the events
    // since the last one. In the asserts that also pass names() as the message, that second call
    // therefore finds an empty log.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        size(o, 3135, 375)
        local function names()
            local n = {}
            for _, ev in ipairs(events(o)) do n[#n + 1] = ev.name end
            return table.concat(n, " ")
        end
        click(o, 20, 10); click(o, 20, 10)
        assert(names() == "MouseDown MouseUp Click MouseDown MouseUp Click", names())
        dblclick(o, 20, 10)
        assert(names() == "MouseDown MouseUp Click DblClick MouseUp")
        -- mouse() calls close together make a double click of their own.
        mouse(o, "down", 1, 0, 20, 10); mouse(o, "up", 1, 0, 20, 10)
        mouse(o, "down", 1, 0, 20, 10); mouse(o, "up", 1, 0, 20, 10)
        assert(names() == "MouseDown MouseUp Click DblClick MouseUp", names())
    )lua");
}

TEST_P(AutomationTest, HandlersChangeArgumentsByReference) {
    // The handler gets a table of arguments, and what it writes there is what key() returns: 65
    // goes in, 0 comes out, and Shift turns from 1 into 4. Registering nil removes the handler,
    // after which the same key keeps its code. An event name the class does not have is refused
    // when on() is called, with 438, rather than being accepted and never firing.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        local seen
        on(o, "KeyDown", function(a) seen = a.KeyCode; a.KeyCode = 0; a.Shift = 4 end)
        local r = key(o, "down", 65, 1)
        assert(seen == 65 and r.KeyCode == 0 and r.Shift == 4)
        on(o, "KeyDown", nil)
        r = key(o, "down", 65, 1)
        assert(r.KeyCode == 65, "the handler is gone")
        local ok, e = pcall(on, o, "Scroll", function() end)
        assert(not ok and e.number == 438)
    )lua");
}

// ---- values ------------------------------------------------------------------------------------

TEST_P(AutomationTest, MultiGradientLeavesTheReversedArrayInTheCallersTable) {
    // The control reverses the array it is given, and because the argument is by reference the
    // caller's table must show it: {0x80000005, green, 0x00FF0000, 7} comes back with 7 first and
    // 0x80000005 last. The values are all different, so an element left in place or copied twice
    // would show. With a dot in place of the colon, the table itself lands where the control
    // belongs, which gives 424.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        size(o, 3000, 450)
        local t = {0x80000005, rgb(0, 255, 0), 0x00FF0000, 7}
        o:MultiGradient(t)
        assert(#t == 4)
        assert(t[1] == 7 and t[2] == 0x00FF0000 and t[3] == rgb(0, 255, 0) and t[4] == 0x80000005,
               string.format("%X %X %X %X", t[1], t[2], t[3], t[4]))
        -- Called without the colon the control is missing.
        local ok, e = pcall(function() o.MultiGradient(t) end)
        assert(not ok and e.number == 424, tostring(e))
    )lua");
}

TEST_P(AutomationTest, ColoursCrossAsUnsignedIntegers) {
    // rgb() puts red in the lowest byte, so 0x11, 0x22, 0x33 make 0x00332211. A colour with the
    // top bit set is negative as a signed 32-bit number, yet scripts must read it as positive,
    // from properties, bag and tree alike: -2147483646 is -2147483648 + 2 and reads as 0x80000002.
    // This holds for colours alone. Max is a plain Long, and 0x80000005 is 2147483653, above the
    // limit of 2147483647, so it overflows.
    run(R"lua(
        assert(rgb(0x11, 0x22, 0x33) == 0x00332211)
        local o = create("OmbrebarLib.Ombre")
        o.BackColor = 0x80000005
        assert(o.BackColor == 0x80000005 and math.type(o.BackColor) == "integer")
        o.BeginColor = Long(-2147483646) -- the same bits as 0x80000002
        assert(o.BeginColor == 0x80000002)
        for _, e in ipairs(bag(o)) do
            if e.key == "BackColor" then assert(e.type == "Long" and e.value == 0x80000005) end
        end
        for _, n in ipairs(tree(o)) do
            if n.back_color then assert(n.back_color >= 0 and n.back_color <= 0xFFFFFFFF) end
        end
        local ok, e = pcall(function() o.Max = 0x80000005 end)
        assert(not ok and e.number == 6, "a Long property is no colour")
    )lua");
}

TEST_P(AutomationTest, FontsArePropertyObjectsSharedWithTheControl) {
    // Comparing the getter's result with == tests identity, not equal contents; a getter that made
    // a new wrapper or a copy each time would fail it. The write to own.Italic is read back
    // through o.Font for the same reason. Font{} refuses an unknown field with 438, just as an
    // unknown member of a control is refused.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        local f = Font{Name = "DejaVu Sans", Size = 11, Bold = true, Charset = 204}
        assert(f.Name == "DejaVu Sans" and f.Size == 11 and f.Bold and f.Charset == 204)
        o.Font = f
        local own = o.Font
        assert(own.Name == "DejaVu Sans" and own.Bold and own.Charset == 204)
        assert(own == o.Font, "the getter returns the control's own font each time")
        own.Italic = true
        assert(o.Font.Italic, "changing the object changes the control's font")
        local ok, e = pcall(function() own.Size = 0 end)
        assert(not ok and e.number == 380)
        assert(not o.Font.Strikethrough)
        ok, e = pcall(Font, {Colour = 1})
        assert(not ok and e.number == 438)
        assert(o.Picture == Nothing and tostring(Nothing) == "Nothing")
    )lua");
    // The control keeps the very object it was given, linked in or in a module: changing it
    // restyles the caption.
    run(R"lua(
        local o = create("VelubarLib.Prg")
        size(o, 4215, 780)
        o.value = 45
        local f = Font{Name = "DejaVu Sans", Size = 8}
        o.Font = f
        assert(o.Font == f, "the getter returns the object that was set")
        local function caption()
            for _, n in ipairs(tree(o)) do if n.name == "CaptionLbl" then return n.height end end
        end
        local before = caption()
        f.Size = 16
        f.Underline = true
        assert(o.Font.Underline and o.Font.Size == 16)
        assert(caption() > before, "the caption grew with its font")
    )lua");
}

// A control's own font, never set, is the same object to a script wherever the control lives:
// the same reads, the same writes refused with the same errors, each write seen through the
// control's getter at once.
TEST_P(AutomationTest, AControlsOwnFontReadsAndWritesAlikeLinkedOrInAModule) {
    // The cases run in order on one font and build on each other. Bold and Weight are two views of
    // one setting: Bold = true reads as 700, Weight = 400 clears Bold and 700 sets it again. The
    // mixed spellings "size" and "BOLD" check that member names ignore case. After a refused write
    // the old value must still be there, a check skipped for Colour because it cannot be read
    // either. The final text depends on the whole run: size 13.5 outlived three refused sizes, and
    // bold comes from the last accepted Weight.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        local f = o.Font
        assert(f == o.Font, "one object")
        -- member, value written, what it and another member read after (fails: an error number)
        local cases = {
            {"Name", "DejaVu Serif", "DejaVu Serif"},
            {"size", 13.5, 13.5},
            {"Size", 0, fails = 380},
            {"Size", 4096, fails = 380},
            {"Size", "big", fails = 13},
            {"Bold", true, true, "Weight", 700},
            {"Weight", 400, 400, "Bold", false},
            {"Weight", 700, 700, "BOLD", true},
            {"Weight", 1001, fails = 380},
            {"Italic", true, true},
            {"Underline", true, true},
            {"Strikethrough", true, true},
            {"Strikethrough", false, false},
            {"Charset", 204, 204},
            {"Charset", 70000, fails = 6},
            {"Colour", 1, fails = 438},
        }
        for i, c in ipairs(cases) do
            local member, value = c[1], c[2]
            local ok, before = pcall(function() return f[member] end)
            local wrote, e = pcall(function() f[member] = value end)
            local where = "case " .. i .. " (" .. member .. ")"
            if c.fails then
                assert(not wrote and e.number == c.fails,
                       where .. ": " .. (wrote and "written" or tostring(e.number)))
                if ok then assert(f[member] == before, where .. ": the font kept its value") end
            else
                assert(wrote, where .. ": " .. tostring(e and e.description))
                assert(f[member] == c[3] and o.Font[member] == c[3], where)
                if c[4] then assert(o.Font[c[4]] == c[5], where .. ": " .. c[4]) end
            end
        end
        assert(tostring(f) == "Font(DejaVu Serif, 13.5, bold)", tostring(f))
        local ok, e = pcall(function() return f.Colour end)
        assert(not ok and e.number == 438)
        -- The control takes its own font back as it is.
        o.Font = f
        assert(o.Font == f and o.Font.Charset == 204)
    )lua");
    // A write through the font restyles the control it came from.
    run(R"lua(
        local o = create("VelubarLib.Prg")
        size(o, 4215, 780)
        o.value = 45
        local function caption()
            for _, n in ipairs(tree(o)) do if n.name == "CaptionLbl" then return n.height end end
        end
        local before = caption()
        local r, g, b = pixel(o, 140, 26)
        o.Font.Size = 20
        o.Font.Bold = true
        assert(caption() > before, "the caption grew with its font")
        local r2, g2, b2 = pixel(o, 140, 26)
        assert(r ~= r2 or g ~= g2 or b ~= b2, "the caption was drawn anew")
    )lua");
}

TEST_P(AutomationTest, TreeListsConstituentsDepthFirstInTheirContainersUnits) {
    // Depth first means a child comes straight after its container, so Picture3 must stand one
    // place behind Picture1. The root's width is in twips (3135), but the cover's Left is in the
    // scale of the panel that holds it: Value 70 puts it at 70 of 100. Shape1 has no scale of its
    // own, so that field is nil rather than zero.
    run(R"lua(
        local o = create("OmbrebarLib.Ombre")
        size(o, 3135, 375)
        o.Value = 70
        local t = tree(o)
        assert(t[1].kind == "UserControl" and t[1].parent == nil and t[1].width == 3135)
        local byName = {}
        for i, n in ipairs(t) do byName[n.name] = n; n.index = i end
        local cover, panel = byName.Picture3, byName.Picture1
        assert(cover.parent == "Picture1" and cover.index == panel.index + 1)
        assert(cover.left == 70, "the cover's Left in the gradient's 100-unit scale")
        assert(panel.scale_width == 100 and panel.scale_height == 100)
        assert(byName.Label1.caption == "" and byName.Label1.kind == "Label")
        assert(byName.Shape1.scale_width == nil)
    )lua");
}

TEST_P(AutomationTest, LoadBagShowsTheStateBeforeTheFirstLayout) {
    // Loading a bag sets the value but does not lay the control out, so the cover is still at 1763
    // until size() moves it to 30. A declared type is applied before the value gets to the
    // control: 40000 does not fit an Integer and gives 6 although Max could hold it, and Currency
    // is refused as a type with 13. 0/0 is NaN and 1/0 and -1/0 are the infinities, so each kind
    // of non-finite number is covered.
    run(R"lua(
        local o = load_bag("OmbrebarLib.Ombre", {{key = "Value", type = "Long", value = 30}}, "Bag")
        assert(tostring(o) == "Bag (OmbrebarLib.Ombre)")
        local function cover()
            for _, n in ipairs(tree(o)) do if n.name == "Picture3" then return n.left end end
        end
        assert(cover() == 1763, "still where the design put it: " .. cover())
        size(o, 3135, 375)
        assert(cover() == 30)
        local ok, e = pcall(load_bag, "OmbrebarLib.Ombre", {{key = "Max", type = "Integer", value = 40000}})
        assert(not ok and e.number == 6)
        ok, e = pcall(load_bag, "OmbrebarLib.Ombre", {{key = "Max", type = "Currency", value = 1}})
        assert(not ok and e.number == 13)
        -- A number no form file can hold is refused, typed or not: no control holds one that
        -- would make every later save of the form fail.
        for _, entry in ipairs{{key = "Orientation", type = "Single", value = 0/0},
                               {key = "CaptionVisible", type = "Double", value = 1/0},
                               {key = "Orientation", value = -1/0}} do
            ok, e = pcall(load_bag, "OmbrebarLib.Ombre", {entry}, "NotFinite")
            assert(not ok and e.number == 5 and tostring(e):find("not finite"), tostring(e))
        end
    )lua");
}

TEST_P(AutomationTest, ScreenMetricsSetTheControlsPixels) {
    // At 30 twips per pixel 3000 by 450 twips are 100 by 15 pixels, so (99, 14) is the last pixel
    // and column 100 is out of range, error 9. At 15 twips the control would be 200 pixels wide
    // and the read at (100, 0) would succeed. One control is created before set_screen and one
    // after, as the new metrics must apply to both.
    run(R"lua(
        local before = create("OmbrebarLib.Ombre")
        set_screen{twips_per_pixel = 30}
        local o = create("OmbrebarLib.Ombre")
        for _, c in ipairs{o, before} do
            size(c, 3000, 450)
            pixel(c, 99, 14)
            local ok, e = pcall(pixel, c, 100, 0)
            assert(not ok and e.number == 9, tostring(e))
        end
    )lua");
}

// ---- GDI use ----------------------------------------------------------------------------------

TEST_P(AutomationTest, GdiUseIsChargedToTheInstanceThatDidTheWork) {
    // The fill counters keep growing, so the test compares readings taken before and after a step.
    // Both controls are sized first, which keeps their initial painting out of the later
    // differences. The brush figures at the end say that b releases each brush before it makes the
    // next: at most one was alive at a time and none is left.
    run(R"lua(
        local a = create("OmbrebarLib.Ombre")
        local b = create("OmbrebarLib.Ombre")
        size(a, 3000, 450); size(b, 3000, 450)
        local a0, b0 = gdi(a).fills, gdi(b).fills
        assert(a0 > 0, "sizing paints")
        a.BeginColor = 0
        local a1 = gdi(a).fills
        assert(a1 > a0 and gdi(b).fills == b0)
        -- a's Click handler makes b repaint: b pays for it, a does not.
        on(a, "Click", function() b.EndColor = rgb(9, 9, 9) end)
        click(a, 10, 10)
        assert(gdi(a).fills == a1, "a " .. gdi(a).fills .. " vs " .. a1)
        assert(gdi(b).fills > b0)
        local g = gdi(b)
        assert(g.brushes_alive == 0 and g.max_brushes_alive == 1)
    )lua");
}

// ---- forms -------------------------------------------------------------------------------------

TEST_P(AutomationTest, AFailedLoadLeavesTheScriptsFormAsItWas) {
    TempDir dir;
    // The JSON stops after a comma, so parsing fails on the first line; the script looks for that
    // line number in the description, behind the file's name.
    testing::writeFile(dir.file("bad.json"), "{\"format\": \"formhost form\", \"version\": 1,");
    // The folder's path is pasted between single quotes in the Lua source, and the raw string
    // begins with the closing quote. A path with a quote or a backslash in it would therefore
    // change the chunk. Setting Value to 34 and back to 33 after the failed load shows that the
    // script's control still works and ends in the state it was saved in.
    run("local dir = '" + dir.path() + R"lua('
        local o = create("OmbrebarLib.Ombre", "Kept")
        o.Value = 33
        save_form(dir .. "/before.json")
        local ok, e = pcall(load_form, dir .. "/bad.json")
        assert(not ok and e.number == 321, tostring(e))
        assert(e.description:find("bad.json:1:", 1, true), e.description)
        o.Value = 34
        o.Value = 33
        save_form(dir .. "/after.json")
        local loaded = load_form(dir .. "/after.json")
        assert(loaded.Kept.Value == 33)
    )lua");
    // Compares the two files as whole texts, so anything the failed load had added to, dropped
    // from or reordered in the form would show, not just a changed Value.
    EXPECT_EQ(readFile(dir.file("before.json")), readFile(dir.file("after.json")));
}

// Runs each AutomationTest once per source. A new TEST_P is picked up without any change here.
INSTANTIATE_TEST_SUITE_P(Sources, AutomationTest,
                         ::testing::Values(Source::Linked, Source::Modules), [](const auto& info) {
                             // Names the two runs by their source; without this function
                             // GoogleTest would number them 0 and 1.
                             return info.param == Source::Linked ? "Linked" : "Modules";
                         });

}  // namespace
}  // namespace form
