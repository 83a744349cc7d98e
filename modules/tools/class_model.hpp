#pragma once
// What every binding generator works from: a control class as read from its module's type
// library, its members walked into properties, methods and events, each declared type reduced
// to one of a few kinds, every enumeration (the run-time's mouse pointers included) with an
// English identifier per enumerator. A back-end per target (C++ wrappers, Qt widgets, ...) maps
// the kinds to its own types and writes its files; none reads the type library itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/common/typelib.hpp"

namespace ctl::gen {

enum class Kind {
    Void,
    Integer,  // 16-bit
    Long,     // 32-bit
    Single,
    Double,
    Boolean,
    String,
    Color,      // OLE_COLOR: a plain colour or a system colour
    Font,       // an object, assigned by reference
    Picture,    // an object, assigned by reference; may be Nothing
    Enum,       // see Type::enumName
    Variant,    // any value
    LongArray,  // an array of Long (colours for the controls' methods)
};

struct Type {
    Kind kind = Kind::Void;
    std::string enumName;  // Kind::Enum: the name of one of ClassModel::enums

    bool isObject() const { return kind == Kind::Font || kind == Kind::Picture; }
    bool isNumber() const;  // Integer, Long, Single, Double
    bool operator==(const Type&) const = default;
};

struct Enumerator {
    std::string name;     // as the type library has it (the control's own word, maybe Russian)
    std::string english;  // an ASCII identifier, capitalised
    int32_t value = 0;
};

struct Enumeration {
    std::string name;
    bool runtime = false;  // the run-time's own (the mouse pointers), not in the type library
    std::vector<Enumerator> values;
};

struct Param {
    std::string name;
    Type type;
    bool byRef = false;
};

struct Property {
    std::string name;
    int32_t dispid = 0;
    Type type;
    bool readable = false;
    bool writable = false;  // by "let", or by "set" for an object
    std::string description;
};

struct Method {
    std::string name;
    int32_t dispid = 0;
    Type result;
    std::vector<Param> params;
    std::string description;
};

struct Event {
    std::string name;
    int32_t dispid = 0;
    std::vector<Param> params;
    std::string description;
};

struct ClassModel {
    std::string library;  // the type library's name, e.g. a namespace
    uint16_t versionMajor = 0, versionMinor = 0;
    std::string className, progId;
    std::string description;         // of the class, in English
    std::vector<Enumeration> enums;  // the library's in its order, then the run-time's it uses
    std::vector<Property> properties;
    std::vector<Method> methods;
    std::vector<Event> events;

    const Enumeration* findEnum(std::string_view name) const;
};

// Raises std::runtime_error for a declared type no kind stands for, an enumerator without an
// English identifier, or a library without the class's interfaces.
ClassModel build(const common::TypeLib& lib);
// Reads and builds from a type-library file; errors name the file.
ClassModel load(const std::string& path);

// The run-time's mouse pointers (the MousePointer property), with their English identifiers.
const Enumeration& mousePointers();

// Helpers every back-end needs.
std::string lowerFirst(std::string_view s);
std::string upperFirst(std::string_view s);
std::string quoted(std::string_view s);  // a C/C++ string literal
// Writes `text` unless the file already holds it (so nothing rebuilds for nothing); raises
// std::runtime_error naming the file when it cannot be written.
void writeIfChanged(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace ctl::gen
