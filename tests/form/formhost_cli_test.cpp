// The formhost program as a user runs it: exit status, output and files written.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>

#include "form_fixture.hpp"
#include "host/color.hpp"
#include "host/picture.hpp"
#include "modules/common/reference.hpp"
#include "ombre/ombre.hpp"
#include "prg/prg.hpp"
#include "registered.hpp"

// POSIX leaves it to the program to declare environ. formhost() below copies its entries for the
// child process.
extern char** environ;

namespace form {
namespace {

using ::testing::HasSubstr;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// `status` is the exit code, 128 plus the signal number if a signal ended the program, or -1 if it
// could not be started. A crash thus cannot pass for the 0, 1 or 2 the tests expect.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the program without a display, so nothing here can open a window. It finds the controls
// in the test's registry of this build's modules, or in `registry` when one is given.
Result formhost(const TempDir& dir, std::vector<std::string> args,
                const std::string& registry = {}) {
    // Called for its effect, and ahead of the copy of the environment below, so that what it sets
    // there reaches the child too.
    testing::moduleRegistry();
    args.insert(args.begin(), FORMHOST);
    std::vector<char*> argv;
    // argv points into the strings of `args`, so `args` must not change from here until the child
    // is started. The program's path was inserted first for that reason.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    // Each name is compared with its "=", so DISPLAY= does not also drop a longer name that starts
    // the same. CTL_REGISTRY is dropped just when a replacement follows; otherwise the child would
    // get two entries of that name.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 &&
            (registry.empty() || std::strncmp(*e, "CTL_REGISTRY=", 13) != 0))
            env.emplace_back(*e);
    if (!registry.empty()) env.push_back("CTL_REGISTRY=" + registry);
    std::vector<char*> envp;
    // The pointers are gathered after `env` is complete, since adding to the vector could move its
    // strings and leave earlier pointers dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Each run in the same folder writes over these two files, so the output is copied into the
    // Result before returning. They also show up in the folder's listing.
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads its input gets end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    // posix_spawn returns 0 on success and takes argv[0] as a path, with no search through PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // An exit code of 2 stays 2; an end by signal 11 becomes 128 + 11 = 139.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read after waitpid, when the child has ended and its output is complete.
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

TEST(FormhostCli, RunPassesArgumentsAndFailsWithTheErrorOnStderr) {
    TempDir dir;
    writeFile(dir.file("args.lua"), "print(arg[0] ~= nil, arg[1], arg[2], select('#', ...))\n");
    // --dpi is also an option of formhost itself, so this shows that option parsing stops at the
    // script's name. "x y" must arrive as one argument, which the count of 2 confirms.
    Result ok = formhost(dir, {"run", dir.file("args.lua"), "--dpi", "x y"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "true\t--dpi\tx y\t2\n") << "arguments after the script are the script's";

    writeFile(dir.file("fails.lua"),
              "local o = create('OmbrebarLib.Ombre')\no.Value = 1000\nprint('not reached')\n");
    Result bad = formhost(dir, {"run", dir.file("fails.lua")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_THAT(bad.err, HasSubstr("fails.lua:2: error 5000: "));

    writeFile(dir.file("syntax.lua"), "local = 1\n");
    // Scripts that do not parse or do not exist exit with 1 like a failed run; 2 is kept for a
    // wrong command line.
    EXPECT_EQ(formhost(dir, {"run", dir.file("syntax.lua")}).status, 1);
    EXPECT_EQ(formhost(dir, {"run", dir.file("missing.lua")}).status, 1);
}

TEST(FormhostCli, LogEventsPrintsEveryEventWithItsArguments) {
    TempDir dir;
    writeFile(dir.file("click.lua"),
              "local o = create('OmbrebarLib.Ombre', 'Bar1')\nsize(o, 3135, 375)\n"
              "click(o, 20, 10)\nkey(o, 'press', 97)\n");
    Result r = formhost(dir, {"--log-events", "run", dir.file("click.lua")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Mouse positions are in percent of the control. At 15 units to the pixel it is 209 x 25 px,
    // so a click at (20, 10) gives X = 20 / 209 * 100 = 9.569378 and Y = 10 / 25 * 100 = 40.
    EXPECT_EQ(r.out,
              "Bar1 MouseDown Button=1 Shift=0 X=9.569378 Y=40\n"
              "Bar1 MouseUp Button=1 Shift=0 X=9.569378 Y=40\n"
              "Bar1 Click\n"
              "Bar1 KeyPress KeyAscii=97\n");
    EXPECT_EQ(formhost(dir, {"run", dir.file("click.lua")}).out, "") << "silent by default";
}

TEST(FormhostCli, RenderDrawsAFormAtTheChosenResolution) {
    TempDir dir;
    writeFile(dir.file("make.lua"),
              "local o = create('OmbrebarLib.Ombre', 'Bar1')\nsize(o, 3000, 450)\n"
              "save_form(arg[1])\n");
    ASSERT_EQ(formhost(dir, {"run", dir.file("make.lua"), dir.file("form.json")}).status, 0);
    // The script sets no form size, so the form keeps its default, 640 x 480 px at 96 dpi. The
    // picture scales with the resolution: 192 / 96 doubles both sides, 48 / 96 halves them.
    for (auto [dpi, w, h] : {std::tuple{"96", 640, 480}, {"192", 1280, 960}, {"48", 320, 240}}) {
        const std::string png = dir.file(std::string("form") + dpi + ".png");
        Result r = formhost(dir, {"render", dir.file("form.json"), "--png", png, "--dpi", dpi});
        ASSERT_EQ(r.status, 0) << r.err;
        const host::PictureRef pic = host::Picture::fromFile(png);
        EXPECT_EQ(pic->width(), w) << dpi;
        EXPECT_EQ(pic->height(), h) << dpi;
    }
}

TEST(FormhostCli, ACorruptFormIsReportedAndNothingIsWritten) {
    TempDir dir;
    writeFile(dir.file("bad.json"), "{\"format\": \"formhost form\",\n \"version\": 1,\n oops}");
    Result r = formhost(dir, {"render", dir.file("bad.json"), "--png", dir.file("out.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(dir.file("bad.json") + ":3:"));
    // readFile gives "" for a file that is not there, so this holds if no picture was written.
    EXPECT_EQ(readFile(dir.file("out.png")), "");
}

TEST(FormhostCli, EntriesNoControlReadsAreWarnedOfAndFailUnderStrict) {
    TempDir dir;
    writeFile(dir.file("make.lua"),
              "local o = create('OmbrebarLib.Ombre', 'Download')\nsize(o, 3000, 450)\n"
              "o.Value = 70\nsave_form(arg[1])\n");
    ASSERT_EQ(formhost(dir, {"run", dir.file("make.lua"), dir.file("good.json")}).status, 0);
    std::string text = readFile(dir.file("good.json"));
    // The quotes are part of the search, so it finds the whole name and not a longer word that
    // contains it. They also make up the length: 5 letters and 2 quotes are the 7 characters
    // replaced.
    const size_t at = text.find("\"Value\"");
    ASSERT_NE(at, std::string::npos);
    writeFile(dir.file("form.json"), text.replace(at, 7, "\"Valeu\""));
    // The same sentence is expected in all the cases below: as a warning, as error 321 under
    // --strict, and as the message a script receives.
    const std::string warning = dir.file("form.json") +
                                ": \"Download\".\"Valeu\": OmbrebarLib.Ombre reads no entry "
                                "\"Valeu\"";

    Result lax = formhost(dir, {"render", dir.file("form.json"), "--png", dir.file("lax.png")});
    EXPECT_EQ(lax.status, 0) << lax.err;
    EXPECT_EQ(lax.err, "formhost: warning: " + warning + "\n");
    EXPECT_NE(readFile(dir.file("lax.png")), "");

    // Under --strict the same entry stops the run, and no picture is left behind.
    Result strict = formhost(
        dir, {"--strict", "render", dir.file("form.json"), "--png", dir.file("strict.png")});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, "formhost: error 321: " + warning + "\n");
    EXPECT_EQ(readFile(dir.file("strict.png")), "");

    // The unaltered form passes under --strict, so the failure above comes from the misspelt entry
    // and not from the option.
    Result clean =
        formhost(dir, {"--strict", "render", dir.file("good.json"), "--png", dir.file("good.png")});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.err, "");

    // Scripts get the same list as load_form's second value; --strict makes load_form fail.
    writeFile(dir.file("load.lua"),
              "local controls, ignored = load_form(arg[1])\n"
              "print(controls.Download.Value, #ignored, ignored[1].control, ignored[1].key,\n"
              "      ignored[1].class, ignored[1].message == arg[2])\n");
    Result script = formhost(dir, {"run", dir.file("load.lua"), dir.file("form.json"), warning});
    EXPECT_EQ(script.status, 0) << script.err;
    // Value is 50 and not the saved 70: the misspelt entry was not read, so the property kept its
    // default. `ignored` holds one entry with the control, the key and the class, and its message
    // equals the text passed as the script's second argument.
    EXPECT_EQ(script.out, "50\t1\tDownload\tValeu\tOmbrebarLib.Ombre\ttrue\n");
    Result strictScript =
        formhost(dir, {"--strict", "run", dir.file("load.lua"), dir.file("form.json"), warning});
    EXPECT_EQ(strictScript.status, 1);
    EXPECT_THAT(strictScript.err, HasSubstr("error 321: " + warning));
}

TEST(FormhostCli, DescribePrintsTheReferenceOfARegisteredClass) {
    TempDir dir;
    // Pairs each registered name with the type information of the class linked into this test. The
    // program has to print from its registered module the same reference, as text and as JSON,
    // that the linked class yields here.
    const struct {
        const char* progId;
        const host::ClassInfo& (*info)();
    } classes[] = {{"OmbrebarLib.Ombre", &ombre::Ombre::typeInfo},
                   {"VelubarLib.Prg", &prg::Prg::typeInfo}};
    for (const auto& c : classes) {
        // Names the class in a failure message, as both go through the same checks.
        SCOPED_TRACE(c.progId);
        Result text = formhost(dir, {"describe", c.progId});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out, ctl::common::referenceText(c.info()));
        Result json = formhost(dir, {"describe", c.progId, "--json"});
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(json.out, ctl::common::referenceJson(c.info()));
    }
    Result unknown = formhost(dir, {"describe", "Nowhere.Bar"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_THAT(unknown.err, HasSubstr("error 5: Unknown class Nowhere.Bar (looked for in the "
                                       "registry "));
    // --json is refused with render as a misuse, hence 2, where the unknown class above gave 1.
    EXPECT_EQ(formhost(dir, {"render", "x.json", "--png", "x.png", "--json"}).status, 2);
}

TEST(FormhostCli, DemoRendersHeadlessAndMatchesTheExampleForm) {
    TempDir dir;
    Result r =
        formhost(dir, {"demo", "--png", dir.file("demo.png"), "--save", dir.file("demo.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    const host::PictureRef pic = host::Picture::fromFile(dir.file("demo.png"));
    EXPECT_EQ(pic->width(), 632);
    EXPECT_EQ(pic->height(), 280);
    // Compared byte for byte, so a change to the demo also needs the example file saved again.
    EXPECT_EQ(readFile(dir.file("demo.json")), readFile(std::string(EXAMPLES_DIR) + "/demo.form"))
        << "examples/demo.form is what the demo builds: formhost demo --save examples/demo.form";
    // The saved demo reopens drawing what the demo drew, but for the two bars painted through
    // many colours, which their bags do not hold.
    Result reopened = formhost(dir, {"render", dir.file("demo.json"), "--png", dir.file("re.png")});
    ASSERT_EQ(reopened.status, 0) << reopened.err;
    const host::Image& drawn = pic->image();
    const host::PictureRef re = host::Picture::fromFile(dir.file("re.png"));
    const host::Image& again = re->image();
    ASSERT_EQ(again.width(), drawn.width());
    ASSERT_EQ(again.height(), drawn.height());
    // The corners are left, top, right, bottom, with right and bottom exclusive: `rainbow` covers
    // x 16 to 455 and y 62 to 85. Both must follow if these bars move in the demo, or their pixels
    // count as differences.
    const host::PixelRect rainbow{16, 62, 16 + 440, 62 + 24}, depth{524, 16, 524 + 30, 16 + 232};
    int64_t differing = 0;
    // Adds 1 for each pixel outside both bars that is not the same in the two pictures. The equal
    // sizes asserted above keep the reads in range.
    for (int32_t y = 0; y < drawn.height(); ++y)
        for (int32_t x = 0; x < drawn.width(); ++x)
            differing += !rainbow.contains(x, y) && !depth.contains(x, y) &&
                         again.pixel(x, y) != drawn.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Without a display the window cannot open; that is an error, not a crash.
    Result window = formhost(dir, {"demo"});
    EXPECT_EQ(window.status, 1);
    EXPECT_THAT(window.err, HasSubstr("formhost: cannot open a window"));
}

// The system colours come from the palette chosen, in formhost's own drawing and in the
// control modules' alike; plain colours stay as set.
TEST(FormhostCli, ThePaletteGivesTheSystemColoursAndABadFileIsRefusedWithItsLine) {
    TempDir dir;
    const std::string custom = dir.file("custom.txt");
    // Sets one colour. `warm` is the classic table with entry 15 changed to match, so the check of
    // entry 7 below also shows that a name the file leaves out keeps its classic colour.
    writeFile(custom, "# a warmer face\nbutton_face = #E0C090\n");
    host::SystemColorTable warm = host::classicSystemColors();
    warm[15] = host::RGB(0xE0, 0xC0, 0x90);
    struct Run {
        std::string palette;
        host::SystemColorTable table;
    };
    for (const Run& run : {Run{"classic", host::classicSystemColors()},
                           Run{"dark", host::darkSystemColors()}, Run{custom, warm}}) {
        SCOPED_TRACE(run.palette);
        // Each pass writes to the same file name. The assert on the status comes before the
        // picture is read, so a failed run does not get judged by the previous one's picture.
        const std::string png = dir.file("palette.png");
        Result r = formhost(dir, {"--palette", run.palette, "demo", "--png", png});
        ASSERT_EQ(r.status, 0) << r.err;
        const host::PictureRef pic = host::Picture::fromFile(png);
        const host::Image& img = pic->image();
        // The table holds colorrefs and the image ARGB pixels, so an entry is converted before the
        // two are compared.
        auto sys = [&](int i) { return host::argbFromColorref(run.table[static_cast<size_t>(i)]); };
        EXPECT_EQ(img.pixel(5, 5), sys(15)) << "the form's button face";
        // Drawn by the Velubar module: the reversed bar's cover in its BackColor, the button
        // face, and its single-line border in its BorderColor, the menu text colour.
        EXPECT_EQ(img.pixel(100, 247), sys(15)) << "a bar's cover";
        EXPECT_EQ(img.pixel(100, 237), sys(7)) << "a bar's border";
        // Ombre's cover is a plain colour.
        EXPECT_EQ(img.pixel(400, 30), host::argbFromColorref(host::RGB(0xF4, 0xF4, 0xF4)));
    }
    const std::string bad = dir.file("bad.txt");
    writeFile(bad, "menu = #000000\nbuton_face = #FFFFFF\n");
    Result r = formhost(dir, {"--palette", bad, "demo", "--png", dir.file("bad.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr(bad + ":2: unknown colour name \"buton_face\""));
    // Stricter than comparing readFile with "": an empty file left behind would fail here too.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.png")));
    Result missing =
        formhost(dir, {"--palette", dir.file("none.txt"), "demo", "--png", dir.file("none.png")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr(dir.file("none.txt")));
}

TEST(FormhostCli, AClassMissingFromTheRegistryIsReportedWithWhereItWasLookedFor) {
    TempDir dir;
    // A registry file that exists but lists no class. Given as the last argument of formhost(), it
    // takes the place of the test's own CTL_REGISTRY.
    const std::string empty = dir.file("registry");
    writeFile(empty, "# nothing registered\n");
    Result r = formhost(dir, {"demo", "--png", dir.file("demo.png")}, empty);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("Unknown class OmbrebarLib.Ombre (looked for in the registry " +
                                 empty + ")"));
    EXPECT_EQ(readFile(dir.file("demo.png")), "");
    // No example script gets by without its class.
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
        // Other files in the folder, such as demo.form, are passed over.
        if (entry.path().extension() != ".lua") continue;
        ++scripts;
        Result script = formhost(dir, {"run", entry.path().string()}, empty);
        EXPECT_EQ(script.status, 1) << entry.path() << ": " << script.out;
        EXPECT_THAT(script.err, HasSubstr("Unknown class ")) << entry.path();
    }
    // Without this the loop would pass having run nothing if the folder held no scripts.
    EXPECT_GT(scripts, 0);
}

TEST(FormhostCli, UsageErrorsExitWithTwo) {
    TempDir dir;
    // Among these are no command at all, an unknown command and option, a missing or extra file
    // name, a resolution of zero or with letters after the number, and --png given to a command
    // that does not take it. Each must end with 2 and print the usage to stderr, whether or not
    // the files named exist.
    const std::vector<std::vector<std::string>> misuses = {
        {},
        {"paint"},
        {"--frobnicate", "demo"},
        {"render", "form.json"},
        {"show"},
        {"show", "a.json", "b.json"},
        {"--dpi", "0", "demo"},
        {"--dpi", "96dpi", "demo"},
        {"run"},
        {"show", "form.json", "--png", "x.png"},
    };
    for (const auto& args : misuses) {
        Result r = formhost(dir, args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_THAT(r.err, HasSubstr("usage: formhost"));
    }
    EXPECT_EQ(formhost(dir, {"--help"}).status, 0);
    const Result version = formhost(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // Just the start of the line is compared, so the version number can change without touching
    // this test.
    EXPECT_THAT(version.out, ::testing::StartsWith("formhost (formbars) "));
}

}  // namespace
}  // namespace form
