/*
 * Turns a parsed type library into the ClassModel that generators write from, and gives them small
 * text and file helpers. load() reads and parses a file and passes it to build(), which runs a
 * Builder once: it finds the two interfaces, copies the enumerations, then walks members and
 * events, resolving each declared type through type(). The Builder notes whether the pointer type
 * turned up, and that decides whether the run-time's enumeration joins the model. Whatever has no
 * binding throws, and load() puts the path before the message.
 */
#include "modules/tools/class_model.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace ctl::gen {

namespace {

// The type library's name of the run-time's pointer enumeration, and the model's.
constexpr std::string_view kPointerType = "MousePointerConstants";
constexpr std::string_view kPointerEnum = "MousePointer";

// English identifiers for the enumerators the controls name in Russian.
const std::map<std::string, std::string, std::less<>> kEnglish = {
    {"Вертикальная", "Vertical"},
    {"Горизонтальная", "Horizontal"},
    {"Стандарт", "Standard"},
    {"Градиент", "Gradient"},
};

// Compares ASCII ranges itself, so the locale has no say and the UTF-8 bytes of a Russian name
// fail. An empty name or a leading digit fails too.
bool isIdentifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// Translates first and checks after, so a name missing from the table passes if it is already an
// ASCII identifier: "solid" becomes "Solid", while an untranslated Russian word throws and stops
// the build.
std::string english(const std::string& enumName, const std::string& name) {
    auto it = kEnglish.find(name);
    const std::string id = it != kEnglish.end() ? it->second : name;
    if (!isIdentifier(id))
        throw std::runtime_error("the enumerator " + enumName + "." + name +
                                 " has no English identifier");
    return upperFirst(id);
}

// Good for one run(), which moves the model out. It holds the library by reference, so the library
// must outlive it.
struct Builder {
    const common::TypeLib& lib;
    ClassModel model;
    bool usesPointers = false;

    // Looks in the fixed table first, then for the pointer type, then among the library's
    // enumerations. `where` serves only the error message, to name the member or parameter at
    // fault.
    Type type(const std::string& declared, const std::string& where) {
        static const std::map<std::string, Kind, std::less<>> kKinds = {
            {"Void", Kind::Void},       {"Integer", Kind::Integer}, {"Long", Kind::Long},
            {"Single", Kind::Single},   {"Double", Kind::Double},   {"Boolean", Kind::Boolean},
            {"String", Kind::String},   {"OLE_COLOR", Kind::Color}, {"Font", Kind::Font},
            {"Picture", Kind::Picture}, {"Variant", Kind::Variant}, {"Long()", Kind::LongArray},
        };
        if (auto it = kKinds.find(declared); it != kKinds.end()) return {it->second, {}};
        if (declared == kPointerType) {
            // Set here because property types, method results and parameters of methods and events
            // all pass through this function.
            usesPointers = true;
            return {Kind::Enum, std::string(kPointerEnum)};
        }
        for (const auto& e : lib.enums)
            if (e.name == declared) return {Kind::Enum, declared};
        throw std::runtime_error(where + ": no binding for the type " + declared);
    }

    std::vector<Param> params(const common::Member& m) {
        std::vector<Param> out;
        for (const auto& p : m.params)
            out.push_back({p.name, type(p.type, m.name + "(" + p.name + ")"), p.byRef});
        return out;
    }

    ClassModel run() {
        const auto* dispatch = lib.findInterface(lib.defaultInterface);
        const auto* source = lib.findInterface(lib.defaultSource);
        if (!dispatch || !source)
            throw std::runtime_error("the library " + lib.name + " lacks the class's interfaces");
        model.library = lib.name;
        model.versionMajor = lib.versionMajor;
        model.versionMinor = lib.versionMinor;
        model.className = lib.className;
        model.progId = lib.progId;
        model.description = lib.description;
        for (const auto& e : lib.enums) {
            Enumeration en{e.name, false, {}};
            for (const auto& v : e.values)
                en.values.push_back({v.name, english(e.name, v.name), v.value});
            model.enums.push_back(std::move(en));
        }
        for (const auto& m : dispatch->members) {
            const std::string text = m.description.empty() ? m.help : m.description;
            if (m.kind == common::Member::Method) {
                model.methods.push_back({m.name, m.dispid, type(m.type, m.name), params(m), text});
                continue;
            }
            // A property with arguments (none of the controls has one) has no plain binding.
            if (!m.params.empty())
                throw std::runtime_error(m.name + ": a property with arguments has no binding");
            // Starts with no access; "get" makes it readable, and either "let" or "set" makes it
            // writable. Which of the two a setter must use follows later from Type::isObject().
            Property p{m.name, m.dispid, type(m.type, m.name), false, false, text};
            for (const auto& a : m.access) {
                if (a == "get") p.readable = true;
                if (a == "let" || a == "set") p.writable = true;
            }
            model.properties.push_back(std::move(p));
        }
        for (const auto& e : source->members)
            model.events.push_back(
                {e.name, e.dispid, params(e), e.description.empty() ? e.help : e.description});
        // Has to come after both loops: only when the last event parameter is resolved is it known
        // whether the pointer type is used.
        if (usesPointers) model.enums.push_back(mousePointers());
        // model is a member, not a local, so without the move it would be copied.
        return std::move(model);
    }
};

}  // namespace

// Boolean, Color and Enum do not count as numbers here.
bool Type::isNumber() const {
    return kind == Kind::Integer || kind == Kind::Long || kind == Kind::Single ||
           kind == Kind::Double;
}

// The pointer leads into `enums`, so it holds only until that vector changes; null when the name
// is unknown.
const Enumeration* ClassModel::findEnum(std::string_view name) const {
    for (const auto& e : enums)
        if (e.name == name) return &e;
    return nullptr;
}

// Built once on the first call. The names are already identifiers, so each serves as its own
// English one. Values run from 0 to 15 and then jump to 99, which is why they are spelled out.
const Enumeration& mousePointers() {
    static const Enumeration kPointers = [] {
        Enumeration e{std::string(kPointerEnum), true, {}};
        constexpr std::pair<const char*, int32_t> kValues[] = {
            {"Default", 0},        {"Arrow", 1},
            {"Cross", 2},          {"IBeam", 3},
            {"Icon", 4},           {"Size", 5},
            {"SizeNESW", 6},       {"SizeNS", 7},
            {"SizeNWSE", 8},       {"SizeWE", 9},
            {"UpArrow", 10},       {"Hourglass", 11},
            {"NoDrop", 12},        {"ArrowHourglass", 13},
            {"ArrowQuestion", 14}, {"SizeAll", 15},
            {"Custom", 99}};
        for (const auto& [name, value] : kValues) e.values.push_back({name, name, value});
        return e;
    }();
    return kPointers;
}

ClassModel build(const common::TypeLib& lib) {
    return Builder{lib, {}}.run();
}

ClassModel load(const std::string& path) {
    try {
        return build(common::parseTypeLib(readFile(path)));
    } catch (const std::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// Changes only a leading ASCII capital: "BackColor" becomes "backColor", and an empty string stays
// empty.
std::string lowerFirst(std::string_view s) {
    std::string r(s);
    if (!r.empty() && r[0] >= 'A' && r[0] <= 'Z') r[0] = static_cast<char>(r[0] - 'A' + 'a');
    return r;
}

std::string upperFirst(std::string_view s) {
    std::string r(s);
    if (!r.empty() && r[0] >= 'a' && r[0] <= 'z') r[0] = static_cast<char>(r[0] - 'a' + 'A');
    return r;
}

std::string quoted(std::string_view s) {
    std::string r = "\"";
    for (char c : s) {
        // A quote or backslash gets a backslash and is then added below. A newline is replaced by
        // the two characters \n and must skip that step, or the raw line break would end up inside
        // the literal.
        if (c == '"' || c == '\\')
            r += '\\';
        else if (c == '\n') {
            r += "\\n";
            continue;
        }
        r += c;
    }
    return r + "\"";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeIfChanged(const std::string& path, const std::string& text) {
    {
        // The inner block closes the input before the same file is opened for writing. A file that
        // cannot be opened leaves `in` failed, so it counts as different and is written.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return;
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing here brings out errors that the destructor would swallow; a failed open shows up
    // here as well.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace ctl::gen
