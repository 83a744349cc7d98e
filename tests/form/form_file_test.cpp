/*
 * Exercises the form file format at two levels: FormDocument to and from JSON text, and live
 * controls through saveForm and loadForm. The refusal tests share one path: validText() serialises
 * a small valid document, replaced() damages one spot of it, and the parser or loader must throw a
 * host::RuntimeError whose number and text are then checked. The saving tests compare the bytes on
 * disk and the folder's listing before and after a save that fails, is killed or meets a link.
 * Base64, which carries the pictures, is checked alone at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "form/base64.hpp"
#include "form/form_file.hpp"
#include "form/linked/classes.hpp"
#include "form_fixture.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "registered.hpp"
#include "support/memory_cap.hpp"

namespace form {
namespace {

using ::testing::HasSubstr;
using testing::makePicture;
using ::testing::MatchesRegex;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// The linked classes, which most tests here load with; tests that must also hold for the
// registered modules loop over kBothSources instead.
const ClassSource& classes() {
    return standardClasses();
}

// ---- round trips through real controls ----------------------------------------------------------

struct Setting {
    const char* name;
    host::Variant value;
};

// One control class with the settings to give it. The test applies them in the order listed, so
// Max and Min come before the value that depends on them.
struct RoundTripCase {
    const char* progId;
    std::vector<Setting> settings;
};

// Passes a colour as a Double because one with the high bit set does not fit a positive Long:
// 0x80000002 is 2147483650. SaveLoadSaveGivesTheSameFile also takes the Double type as the mark of
// a colour and compares such settings by toColor(), so a setting that is a true Double would need
// another way to be told apart.
host::Variant colour(uint32_t c) {
    return host::Variant(static_cast<double>(c));
}

std::vector<RoundTripCase> roundTripCases() {
    // One Font object is shared by both cases through the shared_ptr, so a change to it in one
    // control's test would show in the other's.
    auto font = std::make_shared<host::Font>("DejaVu Serif", 12.5, true, int16_t{204});
    font->setItalic(true);
    return {
        {"OmbrebarLib.Ombre",
         {{"Max", host::Variant(int32_t{250})},
          {"Min", host::Variant(int32_t{-20})},
          {"Value", host::Variant(int32_t{123})},
          {"Caption", host::Variant("Проверка «связи»")},
          {"Font", host::Variant(font)},
          {"BeginColor", colour(0x80000002)},
          {"EndColor", colour(0x00123456)},
          {"BackColor", colour(0x0000FF00)},
          {"ForeColor", colour(0x00336699)},
          {"Orientation", host::Variant(int32_t{0})},
          {"Shift", host::Variant(int32_t{45})},
          {"CaptionVisible", host::Variant(false)},
          {"MousePointer", host::Variant(int32_t{99})},
          {"Picture", host::Variant(makePicture(1))},
          {"BackPicture", host::Variant(makePicture(2, 5, 9))},
          {"MouseIcon", host::Variant(makePicture(3, 16, 16))},
          {"Enabled", host::Variant(false)}}},
        {"VelubarLib.Prg",
         {{"Max", host::Variant(int32_t{400})},
          {"value", host::Variant(int32_t{130})},
          {"ProgressStyle", host::Variant(int32_t{1})},
          {"GradOrientation", host::Variant(int32_t{1})},
          {"PrBarOrientation", host::Variant(int32_t{1})},
          {"Direction", host::Variant(int32_t{1})},
          {"BorderStyle", host::Variant(int32_t{3})},
          {"BorderColor", colour(0x00808000)},
          {"BeginColor", colour(0x000000FF)},
          {"EndColor", colour(0x80000002)},
          // No Caption: loading sets the value, whose setter writes the percentage over it.
          {"ForeColor", colour(0x00FFFFFF)},
          {"BackColor", colour(0x00202020)},
          {"Font", host::Variant(font)}}},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the class name for a parameter;
// without it the report would show the struct's raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.progId;
}

// Carries no state of its own: each test builds its form and temporary folder afresh, so the cases
// do not depend on their order.
class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Sets up a control, saves it, loads that file and saves again. The properties are compared one by
// one to show which of them was lost, and the two files byte for byte to catch whatever the list
// does not name.
TEST_P(RoundTrip, SaveLoadSaveGivesTheSameFile) {
    const RoundTripCase& c = GetParam();
    if (!classes().find(c.progId)) GTEST_SKIP() << c.progId << " is not registered";
    TempDir dir;
    Form form;
    form.width = 6000;
    form.environment().font = std::make_shared<host::Font>("DejaVu Sans", 9);
    InstanceRef changed = form.create(classes(), c.progId, "Changed", 120, 1200);
    for (const Setting& s : c.settings) {
        SCOPED_TRACE(s.name);
        // Fonts and pictures are objects and need a Property Set; plain values go through a
        // Property Let.
        if (s.value.isObject())
            host::setProperty(changed->object(), s.name, s.value);
        else
            host::letProperty(changed->object(), s.name, s.value);
    }
    // Sized last, as loading sizes it: a control may adjust its own size to its settings.
    changed->resize(4515, 555);
    const std::string first = dir.file("first.json"), second = dir.file("second.json");
    saveForm(form, first);

    Form loaded = loadForm(first, classes(), form.environment());
    // An ASSERT, since instances()[0] below would be out of bounds on an empty form.
    ASSERT_EQ(loaded.instances().size(), 1u);
    const InstanceRef& back = loaded.instances()[0];
    EXPECT_EQ(back->name(), "Changed");
    EXPECT_EQ(back->width(), changed->width());
    EXPECT_EQ(back->height(), changed->height());
    EXPECT_EQ(back->top, 1200);
    EXPECT_EQ(loaded.environment().font->name(), "DejaVu Sans");
    for (const Setting& s : c.settings) {
        // A loaded font or picture is a new object, so it is not compared here; its contents are
        // covered by the comparison of the two files below.
        if (s.value.isObject()) continue;
        SCOPED_TRACE(s.name);
        const host::Variant now = host::getProperty(back->object(), s.name);
        // Colours travel as Longs with the colour's bits.
        if (s.value.type() == host::VarType::Double)
            EXPECT_EQ(now.toColor(), s.value.toColor());
        else
            EXPECT_TRUE(host::bagEqual(now, s.value)) << now.describe();
    }
    saveForm(loaded, second);
    EXPECT_EQ(readFile(first), readFile(second));
}

// A new control's first save is not always what it loads back as (some of its keys are read
// with other defaults than they are written with); from the first load on, the file is stable.
TEST_P(RoundTrip, ANewControlIsStableFromItsFirstLoadOn) {
    const RoundTripCase& c = GetParam();
    if (!classes().find(c.progId)) GTEST_SKIP() << c.progId << " is not registered";
    TempDir dir;
    Form form;
    form.create(classes(), c.progId, "Fresh");
    saveForm(form, dir.file("a.json"));
    // Three generations are made: a.json from the new control, b.json after one load, c.json after
    // two. Only the last two are compared, as the first may differ.
    Form once = loadForm(dir.file("a.json"), classes(), Environment{});
    saveForm(once, dir.file("b.json"));
    Form twice = loadForm(dir.file("b.json"), classes(), Environment{});
    saveForm(twice, dir.file("c.json"));
    EXPECT_EQ(readFile(dir.file("b.json")), readFile(dir.file("c.json")));
}

INSTANTIATE_TEST_SUITE_P(BothControls, RoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so the part up to the dot is dropped: in "OmbrebarLib.Ombre"
                             // the dot is at index 11 and the name starts at 12, giving "Ombre".
                             std::string n = info.param.progId;
                             return n.substr(n.find('.') + 1);
                         });

// Every type a bag entry can have keeps its type and value through a file, and text written by
// the writer reads back to the same text.
TEST(FormFile, EveryEntryTypeKeepsItsTypeAndValue) {
    FormDocument doc;
    doc.font = std::make_shared<host::Font>("Arial", 9.75);
    // The numbers after the name start with left and top; the negative -15 and the fractional 30.5
    // check that positions are neither clamped nor rounded to whole twips.
    ControlRecord c{"OmbrebarLib.Ombre", "Bar1", -15, 30.5, 3000, 450, {}};
    // Values at the edges of their types: the lowest Integer, the lowest Long (written as a
    // subtraction because 2147483648 does not fit an int literal), and 0.1f and 1/3, which have no
    // exact binary or short decimal form and come back equal only if enough digits are written.
    const std::vector<host::PropertyBag::Entry> entries = {
        {"AnEmpty", host::Variant()},
        {"AnInteger", host::Variant(int16_t{-32768})},
        {"ALong", host::Variant(int32_t{-2147483647 - 1})},
        {"BackColor", host::Variant(int32_t(0x8000000Fu))},
        {"ASingle", host::Variant(0.1f)},
        {"ADouble", host::Variant(1.0 / 3.0)},
        {"ABoolean", host::Variant(true)},
        {"AString", host::Variant("строка \"в кавычках\"\n")},
        {"AFont", host::Variant(std::make_shared<host::Font>("DejaVu Sans", 14, true))},
        {"APicture", host::Variant(makePicture(7))},
        {"ANothing", host::Variant::nothing()},
    };
    c.entries = entries;
    doc.controls.push_back(c);
    const std::string text = serializeFormDocument(doc);
    // The bits 0x8000000F held in a signed Long are -2147483633; under a colour's key the file
    // must show the same bits as 2147483663.
    EXPECT_THAT(text, HasSubstr("\"value\": 2147483663")) << "a colour is written unsigned";

    const FormDocument back = parseFormDocument(text, "t.json", classes());
    ASSERT_EQ(back.controls.size(), 1u);
    const auto& got = back.controls[0].entries;
    ASSERT_EQ(got.size(), entries.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(entries[i].key);
        EXPECT_EQ(got[i].key, entries[i].key);
        // The type is checked apart from the value, so that an Integer coming back as a Long of
        // the same value still counts as a loss.
        EXPECT_EQ(got[i].value.type(), entries[i].value.type());
        EXPECT_TRUE(host::bagEqual(got[i].value, entries[i].value))
            << got[i].value.describe() << " vs " << entries[i].value.describe();
    }
    EXPECT_EQ(back.controls[0].top, 30.5);
    EXPECT_EQ(back.font->size(), 9.75);
    // Writing what was read must give the same text, which also covers the font and the control's
    // other members not compared above.
    EXPECT_EQ(serializeFormDocument(back), text);
}

// JSON has no literal for infinity and the format has no type for an array, so saving must fail
// with an error rather than write a file that cannot be loaded.
TEST(FormFile, ValuesNoFileCanHoldAreRefusedOnSaving) {
    FormDocument doc;
    doc.font = std::make_shared<host::Font>();
    ControlRecord c{"OmbrebarLib.Ombre", "Bar1", 0, 0, 10, 10, {}};
    c.entries = {{"Bad", host::Variant(std::numeric_limits<double>::infinity())}};
    doc.controls.push_back(c);
    try {
        serializeFormDocument(doc);
        // FAIL() records the failure and returns from the test, so the catch below sees only what
        // the serialiser threw.
        FAIL() << "an infinite Double was written";
    } catch (const host::RuntimeError& e) {
        EXPECT_THAT(e.description(), HasSubstr("control \"Bar1\", key \"Bad\""));
    }
    doc.controls[0].entries = {{"Arr", host::Variant(std::make_shared<host::LongArray>())}};
    EXPECT_THROW(serializeFormDocument(doc), host::RuntimeError);
}

// ---- strict reading
// -------------------------------------------------------------------------------

// A valid file with one control, for the corruptions below to start from.
std::string validText() {
    FormDocument doc;
    doc.font = std::make_shared<host::Font>("Arial", 10);
    ControlRecord c{"OmbrebarLib.Ombre", "Bar1", 0, 0, 3000, 450, {}};
    // The order and the values matter to the tests below. BackColor is read back as entries[3],
    // Caption is the first String, FillStyle the one Integer, and the replacements look for texts
    // such as "value": 100 exactly as the writer lays them out.
    c.entries = {{"Caption", host::Variant("hello")},
                 {"Max", host::Variant(int32_t{100})},
                 {"FillStyle", host::Variant(int16_t{1})},
                 {"BackColor", host::Variant(int32_t(0x8000000Fu))},
                 {"Picture", host::Variant(makePicture(4))}};
    doc.controls.push_back(c);
    return serializeFormDocument(doc);
}

// Replaces the first occurrence only. A text that is not there throws, so that a change in the
// writer's layout breaks the test loudly instead of leaving the file valid and the corruption
// untested.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" in the form");
    return text.replace(at, from.size(), to);
}

struct Corruption {
    const char* name;
    std::function<std::string(const std::string&)> corrupt;
    // May be just the start of the message, since it is looked for as a substring:
    // ColourBeyond32Bits stops at "is outside".
    const char* message;  // what the error must say, after the file name
};

// The picture's base64 text as it stands in the file. The 10 is the length of the searched text up
// to and including the value's opening quote, and the next quote ends the value because base64 has
// none in its alphabet.
std::string pictureText(const std::string& t) {
    const size_t key = t.find("\"Picture\"");
    const size_t start = t.find("\"value\": \"", key) + 10;
    return t.substr(start, t.find('"', start) - start);
}

// Each case changes one thing in the valid text, so the refusal can come from that alone. The
// names become test names and must be unique and made of letters and digits.
std::vector<Corruption> corruptions() {
    return {
        {"UnknownClass",
         [](const std::string& t) { return replaced(t, "OmbrebarLib.Ombre", "Nowhere.Bar"); },
         "control \"Bar1\": unknown class \"Nowhere.Bar\""},
        {"WrongTypeTag",
         [](const std::string& t) {
             // Hits the Caption, the first entry with this tag; its value stays the string
             // "hello", which no longer suits the type.
             return replaced(t, "\"type\": \"String\"", "\"type\": \"Long\"");
         },
         "control \"Bar1\", key \"Caption\": Long must be an integer, not a string"},
        {"UnknownTypeTag",
         [](const std::string& t) {
             return replaced(t, "\"type\": \"String\"", "\"type\": \"Currency\"");
         },
         "control \"Bar1\", key \"Caption\": unknown type \"Currency\""},
        {"DuplicateMember",
         [](const std::string& t) {
             return replaced(t, "\"type\": \"Integer\",",
                             "\"type\": \"Integer\", \"type\": \"Long\",");
         },
         "control \"Bar1\", key \"FillStyle\": duplicate member \"type\""},
        {"DuplicateBagKey",
         [](const std::string& t) {
             // Bag keys match without regard to case, so Max renamed to CAPTION collides with the
             // existing Caption, and the message quotes the second spelling.
             return replaced(t, "\"key\": \"Max\"", "\"key\": \"CAPTION\"");
         },
         "control \"Bar1\", key \"CAPTION\": the key appears twice"},
        {"DuplicateControlName",
         [](const std::string& t) {
             // Cuts out the whole control by its indentation: from its opening brace to just after
             // the last brace indented by four spaces, which is five characters long. The copy is
             // inserted behind the original and renamed in lower case, as control names also
             // collide without regard to case.
             const size_t start = t.find("    {\n      \"class\"");
             const size_t end = t.rfind("    }") + 5;
             const std::string control = t.substr(start, end - start);
             std::string twice = t;
             twice.insert(end, ",\n" + replaced(control, "\"Bar1\"", "\"bar1\""));
             return twice;
         },
         "control \"bar1\": a second control with this name"},
        {"BadBase64",
         [](const std::string& t) {
             const std::string p = pictureText(t);
             // The asterisk is outside the base64 alphabet. It replaces a character rather than
             // being added, so the length stays a multiple of four and the character alone is
             // wrong.
             return replaced(t, p, "*" + p.substr(1));
         },
         "control \"Bar1\", key \"Picture\": the picture is not valid base64"},
        {"Base64NotAPicture",
         [](const std::string& t) { return replaced(t, pictureText(t), "AAAA"); },
         "control \"Bar1\", key \"Picture\": error 481"},
        {"IntegerOutOfRange",
         [](const std::string& t) { return replaced(t, "\"value\": 1\n", "\"value\": 40000\n"); },
         "control \"Bar1\", key \"FillStyle\": Integer 40000 is outside -32768..32767"},
        {"LongOutOfRange",
         [](const std::string& t) {
             // One more than the largest Long, 2147483647. Max is not a colour key, so the
             // unsigned spelling is not open to it.
             return replaced(t, "\"value\": 100", "\"value\": 2147483648");
         },
         "control \"Bar1\", key \"Max\": Long 2147483648 is outside -2147483648..2147483647"},
        {"ColourBeyond32Bits",
         [](const std::string& t) {
             // A colour key takes 2147483663, beyond a signed Long, but 4294967296 is 2 to the
             // 32nd and needs a 33rd bit.
             return replaced(t, "\"value\": 2147483663", "\"value\": 4294967296");
         },
         "control \"Bar1\", key \"BackColor\": Long 4294967296 is outside"},
        {"IntegerWithFraction",
         [](const std::string& t) { return replaced(t, "\"value\": 100", "\"value\": 100.0"); },
         "control \"Bar1\", key \"Max\": Long must be an integer, not a number with a fraction"},
        {"TooDeep",
         [](const std::string& t) {
             // Nine arrays pass the limit of eight by themselves, whatever the depth of the entry
             // that holds them.
             return replaced(t, "\"value\": \"hello\"", "\"value\": [[[[[[[[[\"hello\"]]]]]]]]]");
         },
         "nesting deeper than 8 levels"},
        {"OversizedString",
         [](const std::string& t) {
             // One byte over the limit, 65537, to pin the boundary itself.
             return replaced(t, "\"hello\"", "\"" + std::string(kMaxStringBytes + 1, 'a') + "\"");
         },
         "control \"Bar1\", key \"Caption\": \"value\" is longer than 65536 bytes"},
        {"OversizedPicture",
         [](const std::string& t) {
             // The smallest round step over the limit: 8388608 / 3 is 2796202 whole groups, or
             // 11184808 characters, and 8 more make 11184816, which decode to 8388612 bytes. The
             // length stays a multiple of four, so size is the only thing wrong with it.
             return replaced(t, pictureText(t),
                             std::string(kMaxEmbeddedPictureBytes / 3 * 4 + 8, 'A'));
         },
         "control \"Bar1\", key \"Picture\": the picture is larger than 8388608 bytes"},
        {"UnknownMember",
         [](const std::string& t) {
             return replaced(t, "\"left\": 0,", "\"left\": 0, \"colour\": 1,");
         },
         "control \"Bar1\": a control has an unknown member \"colour\""},
        {"MissingMember", [](const std::string& t) { return replaced(t, "\"top\": 0,", ""); },
         "control \"Bar1\": a control has no member \"top\""},
        {"InvalidName", [](const std::string& t) { return replaced(t, "\"Bar1\"", "\"../Bar\""); },
         "control #1: invalid name \"../Bar\""},
        {"NotAForm",
         [](const std::string& t) { return replaced(t, "formhost form", "something else"); },
         "not a form file"},
        {"NumberBeyondADouble",
         [](const std::string& t) { return replaced(t, "\"value\": 100", "\"value\": 1e400"); },
         "malformed JSON: number overflow parsing '1e400'"},
        {"NewerVersion",
         [](const std::string& t) { return replaced(t, "\"version\": 1", "\"version\": 2"); },
         "unsupported version 2"},
    };
}

// Keeps the report to the case's name, as for RoundTripCase.
void PrintTo(const Corruption& c, std::ostream* os) {
    *os << c.name;
}

class CorruptForm : public ::testing::TestWithParam<Corruption> {};

TEST_P(CorruptForm, IsRefusedNamingFileControlAndKey) {
    const std::string text = GetParam().corrupt(validText());
    try {
        parseFormDocument(text, "form.json", classes());
        FAIL() << "accepted";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), host::err::InvalidFileFormat);
        // The position is matched only by shape here; RefusalsGiveTheLineAndColumnOfWhatIsWrong
        // checks the numbers.
        EXPECT_THAT(e.description(), MatchesRegex("form\\.json:[0-9]+:[0-9]+: .*"));
        // The leading ": " ties the message to the start of a part after the position, so text
        // that merely ends in the same words does not pass.
        EXPECT_THAT(e.description(), HasSubstr(std::string(": ") + GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptForm, ::testing::ValuesIn(corruptions()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormFile, MalformedJsonGivesLineAndColumn) {
    std::string text = validText();
    // Drop the comma after the class: the error is at the end of the member that follows.
    text = replaced(text, "\"OmbrebarLib.Ombre\",", "\"OmbrebarLib.Ombre\"");
    // Lines count from 1, so the line of the name is one more than the newlines before it.
    size_t line = 1;
    for (size_t i = 0; i < text.find("\"name\": \"Bar1\""); ++i) line += text[i] == '\n';
    try {
        parseFormDocument(text, "form.json", classes());
        FAIL() << "accepted";
    } catch (const host::RuntimeError& e) {
        // Column 12 follows from the layout: six spaces of indentation, then "name" with its
        // quotes in columns 7 to 12. The parser stops at the end of that string, where it wanted a
        // comma.
        EXPECT_THAT(e.description(), MatchesRegex("form\\.json:" + std::to_string(line) +
                                                  ":12: malformed JSON: .*"));
    }
}

// The line and column of the object in question: the entry for a bad value, the control for a
// bad member, the key itself for a duplicate.
TEST(FormFile, RefusalsGiveTheLineAndColumnOfWhatIsWrong) {
    const std::string valid = validText();
    // One-based line of an offset: the newlines before it, plus one.
    auto lineOf = [](const std::string& text, size_t at) {
        return 1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '\n');
    };
    // One-based column of an offset. In "ab\ncd" the d is at 4, the newline before it at 2, so the
    // line starts at 3 and the column is 2. On the first line rfind gives npos, which wraps to 0
    // when one is added, so the same sum holds.
    auto columnOf = [](const std::string& text, size_t at) {
        return at - (text.rfind('\n', at - 1) + 1) + 1;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string anchor;  // the error lies at the first '{' before it (for a duplicate, at
                             // the closing quote of the second key)
    } cases[] = {
        {"entry", replaced(valid, "\"value\": 100\n", "\"value\": 1.5\n"), "\"key\": \"Max\""},
        {"control", replaced(valid, "\"top\": 0,", "\"top\": 0, \"colour\": 1,"),
         "\"class\": \"OmbrebarLib.Ombre\""},
        {"duplicate", replaced(valid, "\"top\": 0,", "\"top\": 0, \"top\": 0,"),
         "\"top\": 0, \"top\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t at = c.text.find(c.anchor);
        ASSERT_NE(at, std::string::npos);
        // A duplicate is reported while its key is read, before the object is complete, so the
        // place is the second key's closing quote: the offset added is the length of the text up
        // to that quote. The other errors are reported at the object, hence the search back for
        // its brace.
        if (std::string_view(c.name) == "duplicate")
            at += std::string_view("\"top\": 0, \"top").size();
        else
            at = c.text.rfind('{', at);
        const std::string expected = "form.json:" + std::to_string(lineOf(c.text, at)) + ":" +
                                     std::to_string(columnOf(c.text, at)) + ": ";
        try {
            parseFormDocument(c.text, "form.json", classes());
            FAIL() << "accepted";
        } catch (const host::RuntimeError& e) {
            EXPECT_EQ(e.number(), host::err::InvalidFileFormat);
            EXPECT_THAT(e.description(), ::testing::StartsWith(expected));
        }
    }
}

TEST(FormFile, ColourKeysAcceptBothSpellingsOfTheirBits) {
    const std::string unsignedText = validText();
    // The same 32 bits read as signed: 2147483663 - 4294967296 is -2147483633.
    const std::string signedText =
        replaced(unsignedText, "\"value\": 2147483663", "\"value\": -2147483633");
    for (const std::string& t : {unsignedText, signedText}) {
        const FormDocument d = parseFormDocument(t, "form.json", classes());
        // entries[3] is BackColor, by the order in validText(). The cast compares bits, since
        // asLong() is negative here.
        EXPECT_EQ(static_cast<uint32_t>(d.controls[0].entries[3].value.asLong()), 0x8000000Fu);
    }
}

// The same for linked classes and for the modules' classes, which know the class's entries
// from its type library alone.
const ClassSource* const kBothSources[] = {&standardClasses(), &testing::registeredClasses()};

// These files pass the parser, as each value suits its own type tag; they fail only when the
// control reads the entry. The error therefore keeps the number of the run-time error instead of
// InvalidFileFormat, though its text still starts with the path.
TEST(FormFile, AControlThatFailsToReadItsBagFailsTheLoadNamingKeyAndTypes) {
    TempDir dir;
    const std::string path = dir.file("form.json");
    // The texts to replace span all three lines of an entry, indentation included, so that another
    // entry with the same type or value is not hit. The number 70000 is a fine Long but over the
    // Integer limit of 32767, while 9 fits an Integer and is refused by the control itself.
    const struct {
        const char* from;
        const char* to;
        int32_t error;
        const char* message;
    } cases[] = {
        {"\"key\": \"Max\",\n          \"type\": \"Long\",\n          \"value\": 100",
         "\"key\": \"Max\",\n          \"type\": \"String\",\n          \"value\": \"many\"",
         host::err::TypeMismatch,
         "\"Bar1\".\"Max\": error 13: Type mismatch (String \"many\" where Long is read)"},
        {"\"key\": \"FillStyle\",\n          \"type\": \"Integer\",\n          \"value\": 1",
         "\"key\": \"FillStyle\",\n          \"type\": \"Long\",\n          \"value\": 70000",
         host::err::Overflow,
         "\"Bar1\".\"FillStyle\": error 6: Overflow (Long 70000 where Integer is read)"},
        // A value that converts but that the control refuses names the control only.
        {"\"key\": \"FillStyle\",\n          \"type\": \"Integer\",\n          \"value\": 1",
         "\"key\": \"FillStyle\",\n          \"type\": \"Integer\",\n          \"value\": 9",
         host::err::InvalidPropertyValue, "control \"Bar1\": error 380"},
    };
    for (const ClassSource* source : kBothSources) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            writeFile(path, replaced(validText(), c.from, c.to));
            try {
                loadForm(path, *source, Environment{});
                // ADD_FAILURE goes on with the loop, where FAIL would return and leave the
                // remaining cases and the other source untried.
                ADD_FAILURE() << "loaded";
            } catch (const host::RuntimeError& e) {
                EXPECT_EQ(e.number(), c.error);
                EXPECT_THAT(e.description(), HasSubstr(path + ": " + c.message));
            }
        }
    }
}

// A few hundred bytes asking for a control of gigabytes of pixels are refused with the run-time's
// error 7 naming the control, before any pixel is allocated.
TEST(FormFile, AControlBeyondTheImageBudgetFailsTheLoadNamingIt) {
    // The shift case slips a whole entry in front of the Caption: it uses up the Caption's opening
    // brace and supplies a new one for it.
    const struct {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"width", "\"width\": 3000", "\"width\": 1000000"},
        {"shift", "\"key\": \"Caption\"",
         "\"key\": \"Shift\", \"type\": \"Long\", \"value\": -100000}, {\"key\": \"Caption\""},
    };
    TempDir dir;
    const std::string path = dir.file("form.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, replaced(validText(), c.from, c.to));
        // The lambda reports through its return value: 0 when the form loaded, -3 for a run-time
        // error that does not name the file, the control and error 7, else the error's number.
        // Only the last can equal OutOfMemory.
        const int outcome = test_support::underMemoryCap([&] {
            try {
                loadForm(path, classes(), Environment{});
            } catch (const host::RuntimeError& e) {
                const bool named = e.description().find(path + ": control \"Bar1\": error 7: ") !=
                                   std::string::npos;
                return named ? e.number() : -3;
            }
            return 0;
        });
        EXPECT_EQ(outcome, host::err::OutOfMemory);
    }
}

TEST(FormFile, EntriesNoControlReadsAreReportedAndRefusedWhenStrict) {
    TempDir dir;
    const std::string path = dir.file("form.json");
    // A misspelt key, and one in another case (keys match without regard to case: read).
    writeFile(path, replaced(replaced(validText(), "\"key\": \"Max\"", "\"key\": \"Valeu\""),
                             "\"key\": \"Caption\"", "\"key\": \"CAPTION\""));
    for (const ClassSource* source : kBothSources) {
        std::vector<FormWarning> warnings;
        // The options are the strict flag and the list that receives the warnings. Without strict
        // the control loads and the unread entry is merely reported.
        Form form = loadForm(path, *source, Environment{}, {false, &warnings});
        ASSERT_EQ(form.instances().size(), 1u);
        EXPECT_EQ(host::getProperty(form.instances()[0]->object(), "Caption").toString(), "hello");
        // Exactly one warning shows both halves: Valeu was not read, and CAPTION counts as read in
        // spite of its case.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].control, "Bar1");
        EXPECT_EQ(warnings[0].key, "Valeu");
        EXPECT_EQ(warnings[0].message(),
                  path + ": \"Bar1\".\"Valeu\": OmbrebarLib.Ombre reads no entry \"Valeu\"");
        try {
            loadForm(path, *source, Environment{}, {true, nullptr});
            ADD_FAILURE() << "loaded under strict";
        } catch (const host::RuntimeError& e) {
            EXPECT_EQ(e.number(), host::err::InvalidFileFormat);
            // Strict turns the very same message into the error, even when no list is given to
            // collect warnings.
            EXPECT_EQ(e.description(), warnings[0].message());
        }
    }
    // A file every entry of which is read loads under strict with no warning.
    writeFile(path, validText());
    std::vector<FormWarning> none;
    loadForm(path, classes(), Environment{}, {true, &none});
    EXPECT_TRUE(none.empty());
}

// ---- atomic saving
// ---------------------------------------------------------------------------------

Form smallForm(int value) {
    Form form;
    InstanceRef bar = form.create(classes(), "OmbrebarLib.Ombre", "Bar1");
    host::letProperty(bar->object(), "Value", host::Variant(int32_t{value}));
    // Makes the saved file longer than the 1000 bytes the tests below allow, so that a write is
    // cut off part-way. The value is what tells one saved form from another.
    host::letProperty(bar->object(), "Caption", host::Variant(std::string(5000, 'x')));
    return form;
}

// The file-size limit makes write() itself fail part-way, as a full disk would.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ kills the process that passes the limit. Ignored, it lets write()
        // fail with EFBIG, which is what the save must handle; it is set before the limit is
        // lowered so there is no moment when the signal could strike.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Only the soft limit is lowered. The hard one stays, as an unprivileged process could not
        // raise it again in the destructor.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit goes back up before the signal regains its old
        // action.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    sighandler_t previous_;
};

TEST(AtomicSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("form.json");
    Form before = smallForm(10);
    saveForm(before, path);
    const std::string old = readFile(path);
    Form after = smallForm(90);
    try {
        // Lives inside the try block, so the exception's unwinding lifts the limit before the
        // catch and the checks after it run.
        FileSizeLimit limit(1000);
        saveForm(after, path);
        FAIL() << "the save succeeded despite the limit";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), host::err::PathFileAccess);
        EXPECT_THAT(e.description(), HasSubstr(path));
    }
    EXPECT_EQ(readFile(path), old);
    // The listing must hold the form alone: a failed save has to remove the temporary it was
    // writing.
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"form.json"});
}

TEST(AtomicSave, AProcessKilledMidSaveLeavesTheOldFileAndItsTemporaryIsIgnored) {
    TempDir dir;
    const std::string path = dir.file("form.json");
    Form first = smallForm(10);
    saveForm(first, path);
    // Kept for comparison after the child's death. The limit is set in the forked child, so the
    // parent is not bound by it, and the child's exit(0) is reached only if the save got through,
    // which fails the expectation of a signal.
    const std::string old = readFile(path);
    // The child dies of SIGXFSZ inside write(), half-way through the new file.
    EXPECT_EXIT(
        {
            rlimit lim{};
            getrlimit(RLIMIT_FSIZE, &lim);
            lim.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &lim);
            Form second = smallForm(90);
            saveForm(second, path);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(readFile(path), old);
    const std::vector<std::string> left = dir.listing();
    ASSERT_EQ(left.size(), 2u) << "the killed save's temporary stays behind";
    // The leading dot puts the temporary before form.json in the listing, so it is the first of
    // the two.
    EXPECT_THAT(left[0], MatchesRegex("\\.form\\.json\\.tmp-.*"));

    // The next save and load go on as if it were not there.
    Form third = smallForm(55);
    saveForm(third, path);
    Form loaded = loadForm(path, classes(), Environment{});
    EXPECT_EQ(host::getProperty(loaded.instances()[0]->object(), "Value").toLong(), 55);
    // Still two: the later save removed its own temporary and left the stale one alone.
    EXPECT_EQ(dir.listing().size(), 2u);
}

// The save does not create missing parent folders; it fails with the access error and names the
// full path asked for.
TEST(AtomicSave, ASaveIntoAMissingFolderReportsThePath) {
    TempDir dir;
    Form form = smallForm(1);
    const std::string path = dir.file("no/such/folder/form.json");
    try {
        saveForm(form, path);
        FAIL() << "saved";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), host::err::PathFileAccess);
        EXPECT_THAT(e.description(), HasSubstr(path));
    }
}

TEST(AtomicSave, ALinkIsFollowedAndAnythingButAFileIsRefused) {
    TempDir dir;
    Form form = smallForm(5);
    const std::string target = dir.file("real.json"), link = dir.file("link.json");
    saveForm(form, target);
    // The link's target is relative, so it is resolved from the link's own folder, not from the
    // working directory of the test.
    ASSERT_EQ(symlink("real.json", link.c_str()), 0);
    Form changed = smallForm(6);
    saveForm(changed, link);
    struct stat st {};
    // lstat looks at the link itself. Renaming a temporary over the link's path would have put a
    // regular file in its place and left real.json with the old contents.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(readFile(target), readFile(link));
    // Equal contents alone would also hold if nothing had been written; the value 6 shows that the
    // second form arrived in the target.
    EXPECT_NE(readFile(target).find("\"value\": 6"), std::string::npos);

    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    // Opening a pipe for writing blocks until someone reads it, so the kind of file has to be
    // found out without such an open or the test would hang.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
    for (const char* name : {"folder", "pipe"}) {
        SCOPED_TRACE(name);
        try {
            saveForm(form, dir.file(name));
            FAIL() << "saved over a " << name;
        } catch (const host::RuntimeError& e) {
            EXPECT_EQ(e.number(), host::err::PathFileAccess);
            EXPECT_THAT(e.description(), HasSubstr("not a regular file"));
        }
        ASSERT_EQ(lstat(dir.file(name).c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
    }
    // The full listing also shows that neither the saves that worked nor those refused left a
    // temporary behind.
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"folder", "link.json", "pipe", "real.json"}));
}

// ---- base64 ------------------------------------------------------------------------------------

TEST(Base64, RoundTripsEveryLengthAndRefusesNonCanonicalText) {
    // Grows by one byte at the end of each pass, so the first pass encodes nothing and the lengths
    // 0 to 39 go through every remainder by three, that is, through no, two and one padding
    // characters.
    std::vector<uint8_t> bytes;
    for (int n = 0; n < 40; ++n) {
        const std::string text = base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(base64Decode(text), bytes) << text;
        bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
    }
    // Two bytes are 16 bits, which fill three characters with two zero bits to spare; one =
    // completes the group of four.
    EXPECT_EQ(base64Encode(std::vector<uint8_t>{'M', 'a'}), "TWE=");
    // Each text breaks one rule or more: missing, misplaced or excess padding, white space, a
    // character of the URL alphabet, or padding before the end. TWF= differs from TWE= only in the
    // spare bits, which must be zero, or two texts would stand for the same bytes.
    const char* refused[] = {
        "TWE", "TW=E", "TWF=", "TQ=A", "T===", "TW E=", "TWE=\n", "TWE-", "====", "TQ==TQ=="};
    for (const char* text : refused) EXPECT_FALSE(base64Decode(text).has_value()) << text;
}

}  // namespace
}  // namespace form
