// Build-time generator of typed C++ wrappers from a module's type library, the way a container
// makes wrapper classes from a type library: for the class a proxy with one getter and setter per
// property, one function per method, one callback setter per event and an enum class per
// enumeration, calling members by their DISPIDs through form::typed::Proxy.
//
//   gen_wrappers TYPELIB OUTPUT.hpp

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modules/common/typelib.hpp"

namespace {

using ctl::typelib::Member;
using ctl::typelib::TypeLib;

struct Generator {
    const TypeLib& lib;
    std::set<std::string> enums;
    std::string out;

    explicit Generator(const TypeLib& l) : lib(l) {
        for (const auto& e : lib.enums) enums.insert(e.name);
    }

    // The C++ type of a declared type; an enumeration the library does not define (the
    // platform's) is its 32-bit value.
    std::string cppType(const std::string& t) const {
        if (t == "Integer") return "int16_t";
        if (t == "Long") return "int32_t";
        if (t == "Single") return "float";
        if (t == "Double") return "double";
        if (t == "Boolean") return "bool";
        if (t == "String") return "std::string";
        if (t == "OLE_COLOR") return "Color";
        if (t == "Font") return "Font";
        if (t == "Picture") return "Picture";
        if (t == "Variant") return "host::Variant";
        if (t == "Void") return "void";
        if (enums.count(t)) return t;
        return "int32_t";
    }

    static std::string lowerFirst(std::string s) {
        if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] + 32);
        return s;
    }
    static std::string upperFirst(std::string s) {
        if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
        return s;
    }
    static std::string dispid(int32_t id) { return std::to_string(id); }
    static std::string comment(const Member& m) {
        std::string text = m.description.empty() ? m.help : m.description;
        return text.empty() ? std::string() : "    // " + text + "\n";
    }

    void enumerations() {
        for (const auto& e : lib.enums) {
            out += "enum class " + e.name + " : int32_t {\n";
            for (const auto& v : e.values)
                out += "    " + v.name + " = " + std::to_string(v.value) + ",\n";
            out += "};\n\n";
        }
    }

    void property(const Member& m) {
        const std::string t = cppType(m.type);
        const std::string id = dispid(m.dispid);
        out += comment(m);
        for (const auto& a : m.access) {
            if (a == "get")
                out += "    " + t + " " + lowerFirst(m.name) +
                       "() const { return form::typed::fromVariant<" + t + ">(get(" + id +
                       ")); }\n";
            if (a == "let" || a == "set")
                out += "    void set" + upperFirst(m.name) + "(const " + t + "& v) const { " + a +
                       "(" + id + ", form::typed::toVariant(v)); }\n";
        }
    }

    // Arrays of Long are passed by reference as vectors, of numbers or of colours.
    void method(const Member& m) {
        const std::string r = cppType(m.type);
        for (const char* element : {"int32_t", "Color"}) {
            bool hasArray = false;
            std::string params, prepare, back;
            for (size_t i = 0; i < m.params.size(); ++i) {
                const auto& p = m.params[i];
                if (!params.empty()) params += ", ";
                const std::string at = "a[" + std::to_string(i) + "]";
                if (p.type == "Long()") {
                    hasArray = true;
                    params += "std::vector<" + std::string(element) + ">& " + p.name;
                    prepare += "        " + at + " = arrayVariant(" + p.name + ");\n";
                    if (p.byRef) back += "        fromArray(" + at + ", " + p.name + ");\n";
                } else {
                    const std::string t = cppType(p.type);
                    params += (p.byRef ? t + "& " : "const " + t + "& ") + p.name;
                    prepare += "        " + at + " = form::typed::toVariant(" + p.name + ");\n";
                    if (p.byRef)
                        back += "        " + p.name + " = form::typed::fromVariant<" + t + ">(" +
                                at + ");\n";
                }
            }
            if (!hasArray && std::string(element) == "Color") break;
            out += comment(m);
            out += "    " + r + " " + lowerFirst(m.name) + "(" + params + ") const {\n";
            out += "        host::Variant a[" +
                   std::to_string(std::max<size_t>(m.params.size(), 1)) + "];\n" + prepare;
            out += "        ";
            if (r != "void") out += "const host::Variant result = ";
            out += "call(" + dispid(m.dispid) + ", {a, " + std::to_string(m.params.size()) +
                   "});\n" + back;
            if (r != "void") out += "        return form::typed::fromVariant<" + r + ">(result);\n";
            out += "    }\n";
        }
    }

    void argsStruct(const Member& e) {
        if (e.params.empty()) return;
        out += "    struct " + e.name + "Args {\n";
        for (const auto& p : e.params) out += "        " + cppType(p.type) + "& " + p.name + ";\n";
        out += "    };\n";
    }

    void event(const Member& e) {
        const std::string id = dispid(e.dispid);
        out += comment(e);
        if (e.params.empty()) {
            out += "    void on" + e.name + "(std::function<void()> fn) const {\n";
            out += "        if (!fn) return on(" + id + ", {});\n";
            out += "        on(" + id +
                   ", [fn = std::move(fn)](std::span<host::Variant>) { fn(); });\n";
            out += "    }\n";
            return;
        }
        const std::string n = std::to_string(e.params.size());
        out += "    void on" + e.name + "(std::function<void(" + e.name + "Args&)> fn) const {\n";
        out += "        if (!fn) return on(" + id + ", {});\n";
        out += "        on(" + id + ", [fn = std::move(fn)](std::span<host::Variant> a) {\n";
        out += "            if (a.size() < " + n + ") return;\n";
        std::string names;
        for (size_t i = 0; i < e.params.size(); ++i) {
            const auto& p = e.params[i];
            out += "            auto " + p.name + " = form::typed::fromVariant<" + cppType(p.type) +
                   ">(a[" + std::to_string(i) + "]);\n";
            names += (names.empty() ? "" : ", ") + p.name;
        }
        out += "            " + e.name + "Args args{" + names + "};\n";
        out += "            fn(args);\n";
        for (size_t i = 0; i < e.params.size(); ++i)
            if (e.params[i].byRef)
                out += "            a[" + std::to_string(i) + "] = form::typed::toVariant(" +
                       e.params[i].name + ");\n";
        out += "        });\n    }\n";
    }

    std::string run() {
        const auto* dispatch = lib.findInterface(lib.defaultInterface);
        const auto* source = lib.findInterface(lib.defaultSource);
        if (!dispatch || !source)
            throw std::runtime_error("the library lacks the class's interfaces");
        out = "// Generated by gen_wrappers from the type library " + lib.name + " " +
              std::to_string(lib.versionMajor) + "." + std::to_string(lib.versionMinor) +
              "; not to be edited.\n";
        out +=
            "#pragma once\n\n#include <cstdint>\n#include <functional>\n#include <span>\n#include "
            "<utility>\n"
            "#include <string>\n#include <string_view>\n#include <vector>\n\n"
            "#include \"form/typed/proxy.hpp\"\n\n";
        out += "namespace " + lib.name + " {\n\n";
        out +=
            "using form::typed::Color;\nusing form::typed::Font;\nusing form::typed::Picture;\n\n";
        enumerations();
        if (!lib.description.empty()) out += "// " + lib.description + "\n";
        out += "class " + lib.className + " : public form::typed::Proxy {\n  public:\n";
        out += "    static constexpr std::string_view progId = \"" + lib.progId + "\";\n\n";
        out += "    // Error 13 unless the instance is of this class.\n";
        out += "    explicit " + lib.className +
               "(form::InstanceRef instance) : Proxy(std::move(instance), progId) {}\n";
        out += "    // A new instance on `form`, of the class `classes` has under progId.\n";
        out += "    static " + lib.className +
               " create(form::Form& form, const form::ClassSource& classes, std::string name = {}) "
               "{\n";
        out += "        return " + lib.className +
               "(make(form, classes, progId, std::move(name)));\n    }\n\n";
        for (const auto& e : source->members) argsStruct(e);
        out += "\n";
        for (const auto& m : dispatch->members) {
            if (m.kind == Member::Property)
                property(m);
            else
                method(m);
        }
        for (const auto& e : source->members) event(e);
        out += "\n  private:\n";
        out +=
            "    static host::Variant arrayVariant(const std::vector<Color>& v) { return "
            "form::typed::toArrayVariant(v); }\n";
        out += "    static host::Variant arrayVariant(const std::vector<int32_t>& v) {\n";
        out +=
            "        std::vector<Color> c;\n        for (int32_t x : v) "
            "c.push_back(Color::fromOle(static_cast<uint32_t>(x)));\n";
        out += "        return form::typed::toArrayVariant(c);\n    }\n";
        out +=
            "    static void fromArray(const host::Variant& a, std::vector<Color>& v) { "
            "form::typed::fromArrayVariant(a, v); }\n";
        out += "    static void fromArray(const host::Variant& a, std::vector<int32_t>& v) {\n";
        out += "        std::vector<Color> c;\n        form::typed::fromArrayVariant(a, c);\n";
        out +=
            "        v.clear();\n        for (Color x : c) "
            "v.push_back(static_cast<int32_t>(x.ole()));\n    }\n";
        out += "};\n\n}  // namespace " + lib.name + "\n";
        return out;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gen_wrappers TYPELIB OUTPUT.hpp\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::ostringstream text;
        text << in.rdbuf();
        const TypeLib lib = ctl::typelib::parse(text.str());
        const std::string header = Generator(lib).run();
        std::ofstream f(argv[2], std::ios::binary);
        f << header;
        if (!f.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "gen_wrappers: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
