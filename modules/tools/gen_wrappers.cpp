// Build-time generator of typed C++ wrappers from a module's type library, the way a container
// makes wrapper classes from a type library: for the class a proxy with one getter and setter per
// property, one function per method, one callback setter per event and an enum class per
// enumeration, calling members by their DISPIDs through form::typed::Proxy.
//
//   gen_wrappers TYPELIB OUTPUT.hpp

#include <algorithm>
#include <iostream>
#include <string>

#include "modules/tools/class_model.hpp"

namespace {

using namespace ctl::gen;

// The type as spelled in the generated header. Color, Font and Picture stand unqualified because
// run() writes using-declarations for them, and an enumeration goes by its bare name because it
// lands in the same namespace, ahead of the class.
std::string cppType(const Type& t) {
    switch (t.kind) {
        case Kind::Void:
            return "void";
        case Kind::Integer:
            return "int16_t";
        case Kind::Long:
            return "int32_t";
        case Kind::Single:
            return "float";
        case Kind::Double:
            return "double";
        case Kind::Boolean:
            return "bool";
        case Kind::String:
            return "std::string";
        case Kind::Color:
            return "Color";
        case Kind::Font:
            return "Font";
        case Kind::Picture:
            return "Picture";
        case Kind::Enum:
            return t.enumName;
        case Kind::Variant:
            return "host::Variant";
        case Kind::LongArray:
            return "std::vector<int32_t>";
    }
    return "void";
}

// Empty text gives no line at all, so a member without a description leaves no bare comment marks.
std::string comment(const std::string& text) {
    return text.empty() ? std::string() : "    // " + text + "\n";
}

// Each method appends its piece of the header to `out`, so the order of calls in run() is the
// order of the text. The model is held by reference and must outlive the Writer.
struct Writer {
    const ClassModel& c;
    std::string out;

    void enumerations() {
        for (const auto& e : c.enums) {
            if (e.runtime) out += "// The run-time's own enumeration.\n";
            out += "enum class " + e.name + " : int32_t {\n";
            // Values are written out one by one, so gaps survive: the pointers go from SizeAll =
            // 15 to Custom = 99.
            for (const auto& v : e.values)
                out += "    " + v.english + " = " + std::to_string(v.value) + ",\n";
            out += "};\n\n";
        }
    }

    // For a Long property Value with DISPID 3 this writes value(), which converts get(3) to
    // int32_t, and setValue(v), which calls let(3, ...). A property that is not readable gets no
    // getter, and one that is not writable no setter.
    void property(const Property& p) {
        const std::string t = cppType(p.type);
        const std::string id = std::to_string(p.dispid);
        out += comment(p.description);
        if (p.readable)
            out += "    " + t + " " + lowerFirst(p.name) +
                   "() const { return form::typed::fromVariant<" + t + ">(get(" + id + ")); }\n";
        // Fonts and pictures are assigned by reference, so their setters go through set and the
        // others through let.
        if (p.writable)
            out += "    void set" + upperFirst(p.name) + "(const " + t + "& v) const { " +
                   (p.type.isObject() ? "set" : "let") + "(" + id +
                   ", form::typed::toVariant(v)); }\n";
    }

    // Arrays of Long are passed by reference as vectors, of numbers or of colours.
    void method(const Method& m) {
        const std::string r = cppType(m.result);
        // Each pass writes one overload: the first takes Long arrays as vectors of int32_t, the
        // second as vectors of Color. `prepare` gathers the lines that go before the call and
        // `back` those that go after it.
        for (const char* element : {"int32_t", "Color"}) {
            bool hasArray = false;
            std::string params, prepare, back;
            for (size_t i = 0; i < m.params.size(); ++i) {
                const auto& p = m.params[i];
                if (!params.empty()) params += ", ";
                // The slot number is the parameter's position, so arguments reach the call in the
                // declared order.
                const std::string at = "a[" + std::to_string(i) + "]";
                if (p.type.kind == Kind::LongArray) {
                    hasArray = true;
                    params += "std::vector<" + std::string(element) + ">& " + p.name;
                    prepare += "        " + at + " = arrayVariant(" + p.name + ");\n";
                    // An array parameter is a non-const reference in either case, but it is filled
                    // from the slot again only when the library declares it byRef.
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
            // Without an array the second overload would have the same signature as the first, and
            // the header would not compile.
            if (!hasArray && std::string(element) == "Color") break;
            out += comment(m.description);
            out += "    " + r + " " + lowerFirst(m.name) + "(" + params + ") const {\n";
            // C++ has no zero-length arrays, so a method without parameters still declares one
            // slot, a[1], while the call below passes the count 0.
            out += "        host::Variant a[" +
                   std::to_string(std::max<size_t>(m.params.size(), 1)) + "];\n" + prepare;
            out += "        ";
            // The result is kept in a variable because the copy-back lines stand between the call
            // and the return.
            if (r != "void") out += "const host::Variant result = ";
            out += "call(" + std::to_string(m.dispid) + ", {a, " + std::to_string(m.params.size()) +
                   "});\n" + back;
            if (r != "void") out += "        return form::typed::fromVariant<" + r + ">(result);\n";
            out += "    }\n";
        }
    }

    // The fields are references, so what a handler assigns lands in the locals that event()
    // declares. Events without parameters need no struct, as their handlers take no argument.
    void argsStruct(const Event& e) {
        if (e.params.empty()) return;
        out += "    struct " + e.name + "Args {\n";
        for (const auto& p : e.params) out += "        " + cppType(p.type) + "& " + p.name + ";\n";
        out += "    };\n";
    }

    void event(const Event& e) {
        const std::string id = std::to_string(e.dispid);
        out += comment(e.description);
        if (e.params.empty()) {
            out += "    void on" + e.name + "(std::function<void()> fn) const {\n";
            // An empty function is passed on as an empty handler. Wrapped in the lambda it would
            // count as set, and calling it when the event fires would throw
            // std::bad_function_call.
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
        // The lines below index up to a[n - 1], so an event that arrives with fewer arguments is
        // dropped without calling the handler.
        out += "            if (a.size() < " + n + ") return;\n";
        std::string names;
        for (size_t i = 0; i < e.params.size(); ++i) {
            const auto& p = e.params[i];
            // Every argument is first converted to a named local, which gives the struct's
            // references something to bind to. `names` lists them in parameter order, the same
            // order argsStruct() uses for the fields, as the braces initialise by position.
            out += "            auto " + p.name + " = form::typed::fromVariant<" + cppType(p.type) +
                   ">(a[" + std::to_string(i) + "]);\n";
            names += (names.empty() ? "" : ", ") + p.name;
        }
        out += "            " + e.name + "Args args{" + names + "};\n";
        out += "            fn(args);\n";
        // After the handler returns, only byRef parameters are converted back into their slots;
        // changes it made to the others are lost with the locals.
        for (size_t i = 0; i < e.params.size(); ++i)
            if (e.params[i].byRef)
                out += "            a[" + std::to_string(i) + "] = form::typed::toVariant(" +
                       e.params[i].name + ");\n";
        out += "        });\n    }\n";
    }

    // Starts `out` afresh and then writes from top to bottom. Enumerations precede the class
    // because its signatures name them.
    std::string run() {
        out = "// Generated by gen_wrappers from the type library " + c.library + " " +
              std::to_string(c.versionMajor) + "." + std::to_string(c.versionMinor) +
              "; not to be edited.\n";
        out +=
            "#pragma once\n\n#include <cstdint>\n#include <functional>\n#include <span>\n#include "
            "<utility>\n"
            "#include <string>\n#include <string_view>\n#include <vector>\n\n"
            "#include \"form/typed/proxy.hpp\"\n\n";
        out += "namespace " + c.library + " {\n\n";
        out +=
            "using form::typed::Color;\nusing form::typed::Font;\nusing form::typed::Picture;\n\n";
        enumerations();
        if (!c.description.empty()) out += "// " + c.description + "\n";
        out += "class " + c.className + " : public form::typed::Proxy {\n  public:\n";
        out += "    static constexpr std::string_view progId = " + quoted(c.progId) + ";\n\n";
        out += "    // Error 13 unless the instance is of this class.\n";
        out += "    explicit " + c.className +
               "(form::InstanceRef instance) : Proxy(std::move(instance), progId) {}\n";
        out += "    // A new instance on `form`, of the class `classes` has under progId.\n";
        out += "    static " + c.className +
               " create(form::Form& form, const form::ClassSource& classes, std::string name = {}) "
               "{\n";
        out += "        return " + c.className +
               "(make(form, classes, progId, std::move(name)));\n    }\n\n";
        // All structs go before the functions: a parameter type must be declared before the
        // signature that uses it, even inside a class.
        for (const auto& e : c.events) argsStruct(e);
        out += "\n";
        for (const auto& p : c.properties) property(p);
        for (const auto& m : c.methods) method(m);
        for (const auto& e : c.events) event(e);
        out += "\n  private:\n";
        // These private overloads let method() write the same arrayVariant and fromArray calls for
        // both element types. Function bodies see the whole class, so they can stand last. The
        // int32_t versions pass through Color, by fromOle on the way in and ole() on the way out,
        // and fromArray clears the vector before refilling it.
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
        out += "};\n\n}  // namespace " + c.library + "\n";
        return out;
    }
};

}  // namespace

// Exits with 2 for wrong arguments and 1 for a failure, which stops the build step.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gen_wrappers TYPELIB OUTPUT.hpp\n";
        return 2;
    }
    try {
        const ClassModel model = load(argv[1]);
        // The whole text is built before the output is touched, so a library that cannot be bound
        // leaves the earlier header in place.
        writeIfChanged(argv[2], Writer{model, {}}.run());
    } catch (const std::exception& e) {
        std::cerr << "gen_wrappers: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
