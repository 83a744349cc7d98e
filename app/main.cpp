// formhost: shows and renders forms of progress-bar controls, runs the demo and runs Lua
// automation scripts against the controls.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form/automation.hpp"
#include "form/class_source.hpp"
#include "form/demo.hpp"
#include "form/display_density.hpp"
#include "form/form.hpp"
#include "form/form_file.hpp"
#include "form/form_render.hpp"
#include "form/palette.hpp"
#include "form/window.hpp"
#include "host/codec/png_encode.hpp"
#include "host/error.hpp"
#include "modules/common/reference.hpp"
#include "modules/common/registry_file.hpp"

namespace {

// Turns the command line into an Options value, and that into an exit status. parse ends the
// process itself for --help, --version and misuse, so run only sees a known command whose operands
// have been counted. run sets the system colours first, then builds the environment and class
// registry that the commands share. describe and run finish early, while demo, show and render go
// on to a form that is saved, drawn or put in a window. Exceptions from run end in main as one
// line on stderr and status 1.
constexpr const char* kUsage =
    "usage: formhost [OPTIONS] COMMAND [ARGUMENTS]\n"
    "\n"
    "commands:\n"
    "  demo [--png FILE] [--save FILE]  the built-in demo form, animated in a window; --png\n"
    "                                   renders one frame instead, --save writes the form file\n"
    "  show FORM                        a form file in a window\n"
    "  render FORM --png FILE           a form file drawn into a PNG, without a window\n"
    "  run SCRIPT.lua [ARGS...]         runs a Lua automation script with its arguments\n"
    "  describe PROGID [--json]         the reference of a registered class, from its type\n"
    "                                   library: every member, event, enumeration and\n"
    "                                   property-bag entry; --json prints it as JSON\n"
    "\n"
    "options (before the script of run; anywhere for the other commands):\n"
    "  --design        the controls see a designer (ambient UserMode False)\n"
    "  --dpi N         N pixels per inch: 1440/N twips per pixel (default: a window takes its\n"
    "                  display's, following it to another display; otherwise 96)\n"
    "  --palette P     the system colours: classic (the default), dark, or a palette file of\n"
    "                  \"name = #RRGGBB\" lines\n"
    "  --log-events    print every event a control raises, one line each\n"
    "  --strict        a form-file entry a control does not read is an error, not a warning\n"
    "  --help          this text\n"
    "  --version       the program's version\n"
    "\n"
    "Controls come from the control modules named in the registry: $CTL_REGISTRY alone when it\n"
    "is set, else the user's ($XDG_CONFIG_HOME/ctl/registry, else ~/.config/ctl/registry), then\n"
    "the system's (ctl/registry in each folder of $XDG_CONFIG_DIRS, else /etc/xdg/ctl/registry).\n"
    "Register a module with \"regctl register MODULE\".\n";

// An empty png, save or dpi means the option was not given. dpi is optional rather than defaulting
// to 96 because run treats an explicit --dpi 96 differently from none: the explicit one stops a
// window from following its display.
struct Options {
    bool design = false;
    bool logEvents = false;
    bool strict = false;
    bool json = false;
    std::optional<int> dpi;
    std::string palette = "classic";
    std::string command;
    std::vector<std::string> operands;  // FORM or SCRIPT, then a script's arguments
    std::string png;
    std::string save;
};

// Exits with status 2, which tells misuse apart from the 1 that fail returns. Being noreturn, it
// lets callers carry on below a check as if the check had passed.
[[noreturn]] void usageError(const std::string& what) {
    std::fprintf(stderr, "formhost: %s\n\n%s", what.c_str(), kUsage);
    std::exit(2);
}

int parseDpi(const std::string& text) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would
    // otherwise look like a failure here.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // "96x" stops at the x and "9.5" at the dot, so *end refuses both; leading blanks and a plus
    // sign pass, as strtol skips them. The range keeps 1440/N between 1 and 144 twips per pixel.
    if (text.empty() || *end != '\0' || errno != 0 || v < 10 || v > 1440)
        usageError("--dpi takes a whole number from 10 to 1440, not \"" + text + "\"");
    return static_cast<int>(v);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Everything after the script of run belongs to the script.
        if (o.command == "run" && !o.operands.empty()) {
            o.operands.push_back(a);
            continue;
        }
        // Moves i onto the value, so the loop does not read it again as an option or operand. The
        // next argument is taken whatever it looks like: "--png --strict" names a file "--strict".
        auto value = [&](const char* name) {
            if (i + 1 >= argc) usageError(std::string(name) + " needs a value");
            return std::string(argv[++i]);
        };
        // Acts as soon as it is reached: a mistake earlier on the line is reported instead, and
        // one later on is not seen.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::puts("formhost (formbars) " FORMBARS_VERSION);
            std::exit(0);
        } else if (a == "--design") {
            o.design = true;
        } else if (a == "--log-events") {
            o.logEvents = true;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--dpi") {
            o.dpi = parseDpi(value("--dpi"));
        } else if (a == "--palette") {
            o.palette = value("--palette");
        } else if (a == "--png") {
            o.png = value("--png");
        } else if (a == "--save") {
            o.save = value("--save");
        } else if (a == "--") {
            // Ends the options: a form or script whose name starts with a dash follows.
            if (++i < argc) {
                // The operand is stored without a look at its dash, so the command must already be
                // known. Just this one argument is exempt: in "show -- -a.json --strict" the last
                // word is still read as an option.
                if (o.command.empty()) usageError("a command comes before --");
                o.operands.push_back(argv[i]);
            }
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" has size 1 and so is not an option; it falls through to become the
            // command or an operand.
            usageError("unknown option " + a);
        } else if (o.command.empty()) {
            o.command = a;
        } else {
            o.operands.push_back(a);
        }
    }
    // The checks wait for the end of the loop because options may stand before or after the
    // command, as in "--json describe X". run relies on them and does not repeat them.
    if (o.command.empty()) usageError("no command given");
    const std::string& c = o.command;
    if (c != "demo" && c != "show" && c != "render" && c != "run" && c != "describe")
        usageError("unknown command " + c);
    if (c == "describe" && o.operands.size() != 1) usageError("describe takes one class");
    if (o.json && c != "describe") usageError("--json is for describe");
    if (c == "demo" && !o.operands.empty()) usageError("demo takes no operands");
    if ((c == "show" || c == "render") && o.operands.size() != 1)
        usageError(c + " takes one form file");
    if (c == "run" && o.operands.empty()) usageError("run takes a script");
    if (c == "render" && o.png.empty()) usageError("render needs --png FILE");
    if (!o.png.empty() && c != "demo" && c != "render") usageError("--png is for demo and render");
    if (!o.save.empty() && c != "demo") usageError("--save is for demo");
    return o;
}

class EventPrinter : public form::EventSink {
  public:
    void event(form::Instance& instance, const host::EventInfo& event,
               std::span<host::Variant> args) override {
        const std::string line = form::describeEvent(instance, event, args) + "\n";
        std::fputs(line.c_str(), stdout);
        // Flushed per event, so each line appears at once even when stdout is a pipe or file and
        // would be buffered.
        std::fflush(stdout);
    }
};

int fail(const std::string& what) {
    std::fprintf(stderr, "formhost: %s\n", what.c_str());
    return 1;
}

// Reads operands[0] unchecked for describe, run, show and render, which parse guarantees to have
// one. Returns 0 or, through fail, 1, and lets exceptions pass to main.
int run(const Options& o) {
    // What system colours translate to here; control modules ask the container for them.
    host::setSystemColors(form::choosePalette(o.palette));
    form::Environment settings;
    settings.userMode = !o.design;
    // A window draws at its display's density unless told one; pictures and scripts at 96.
    const bool window =
        o.command == "show" || (o.command == "demo" && o.png.empty() && o.save.empty());
    // An explicit --dpi wins for windows too. The display is asked only when a window will open
    // without one, and 96 stands in when it gives no answer.
    int dpi = o.dpi.value_or(96);
    if (window && !o.dpi) dpi = form::firstDisplayDpi().value_or(96);
    // 96 dpi gives 15 twips per pixel and 144 gives 10, the same on both axes.
    settings.screen.twipsPerPixelX = settings.screen.twipsPerPixelY =
        1440.0f / static_cast<float>(dpi);
    // The settings keep this object's address, so it is declared before the automation and the
    // form: locals are destroyed in reverse order, and the printer must outlast whatever may still
    // raise events.
    EventPrinter printer;
    if (o.logEvents) settings.sink = &printer;
    const form::RegisteredClasses classes(ctl::common::registrySearchPath());

    if (o.command == "describe") {
        const host::ClassInfo* info = classes.find(o.operands[0]);
        // This call must not return for a null info, since the statement below dereferences it.
        if (!info) form::unknownClass(classes, o.operands[0]);
        const std::string text =
            o.json ? ctl::common::referenceJson(*info) : ctl::common::referenceText(*info);
        std::fputs(text.c_str(), stdout);
        return 0;
    }

    if (o.command == "run") {
        form::Automation automation(classes, settings);
        if (o.logEvents) automation.logEventsTo(stdout);
        automation.strictForms(o.strict);
        std::string error;
        // The script itself is operands[0]; the rest are its arguments, possibly none.
        const std::vector<std::string> args(o.operands.begin() + 1, o.operands.end());
        if (!automation.runFile(o.operands[0], args, error)) return fail(error);
        return 0;
    }

    // The form gets its own shared copy of settings, so later changes to the local would not reach
    // it. demo fills this form; show and render replace it with the loaded one.
    form::Form form(std::make_shared<form::Environment>(settings));
    std::string title = "formhost";
    if (o.command == "demo") {
        form::buildDemo(form, classes);
        title = "formhost demo";
    } else {
        std::vector<form::FormWarning> warnings;
        // Warnings are gathered during the load and printed afterwards; they leave the exit status
        // alone.
        form = form::loadForm(o.operands[0], classes, settings, {o.strict, &warnings});
        for (const auto& w : warnings)
            std::fprintf(stderr, "formhost: warning: %s\n", w.message().c_str());
        title = "formhost: " + o.operands[0];
    }
    // Saving comes before drawing, so demo with both --save and --png writes both files. With
    // --save alone, the second test of o.save below ends the run before a window opens.
    if (!o.save.empty()) form::saveForm(form, o.save);
    if (!o.png.empty()) {
        host::codec::writePngFile(o.png, form::renderForm(form));
        return 0;
    }
    if (!o.save.empty()) return 0;
    form::WindowOptions options;
    options.title = title;
    options.displayDensity = !o.dpi;
    if (o.command == "demo") {
        // Both callbacks hold the form by reference, so they must not be called after run returns.
        options.tick = [&form](double t) { form::animateDemo(form, t); };
        options.screenChanged = [&form] { form::paintDemoGradients(form); };
    }
    std::string error;
    if (!form::showWindow(form, options, error)) return fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Outside the try block, because parse reports its own errors and exits.
    const Options options = parse(argc, argv);
    try {
        return run(options);
    } catch (const host::RuntimeError& e) {
        // Has its own handler so that the error number reaches the message, which the general one
        // below cannot add.
        return fail("error " + std::to_string(e.number()) + ": " + e.description());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
