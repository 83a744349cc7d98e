// The Qt back-end of the binding generators: a typed widget for a control class, from the
// class model of its type library: a Q_PROPERTY per property, a Q_ENUM per enumeration with
// English enumerator names, a notify signal per property, a signal per event with writable
// arguments, and the methods.
//
//   gen_qt_widgets TYPELIB TOOLBOX.bmp WIDGET OUTPUT   writes OUTPUT.hpp and OUTPUT.cpp

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "modules/tools/class_model.hpp"

namespace {

using namespace ctl::gen;

struct QtType {
    std::string type;  // the Q_PROPERTY type; empty: no property binding
    std::string get;   // expression of `v` (a host::Variant) giving the Qt value
    std::string put;   // expression of `value` giving the host::Variant
};

QtType qtType(const Type& t) {
    switch (t.kind) {
        case Kind::Integer:
            return {"int", "v.toLong()", "host::Variant(static_cast<int16_t>(value))"};
        case Kind::Long:
            return {"int", "v.toLong()", "host::Variant(static_cast<int32_t>(value))"};
        case Kind::Single:
        case Kind::Double:
            return {"double", "v.toDouble()", "host::Variant(value)"};
        case Kind::Boolean:
            return {"bool", "v.toBoolean()", "host::Variant(value)"};
        case Kind::String:
            return {"QString", "QString::fromStdString(v.toString())",
                    "host::Variant(value.toStdString())"};
        case Kind::Color:
            return {"QColor", "colorOf(v)", "oleColorOf(value)"};
        case Kind::Font:
            return {"QFont", "qfontOf(v)", "fontValueOf(value)"};
        case Kind::Picture:
            return {"QPixmap", "pixmapOf(v)", "pictureValueOf(value)"};
        case Kind::Enum:
            return {t.enumName, t.enumName + "(v.toLong())",
                    "host::Variant(static_cast<int32_t>(value))"};
        case Kind::Void:
        case Kind::Variant:
        case Kind::LongArray:
            break;
    }
    return {};
}

// Event arguments are numbers: Qt code sees them as int or double.
std::string argType(const Param& p) {
    if (!p.type.isNumber() && p.type.kind != Kind::Boolean)
        throw std::runtime_error("the event argument " + p.name + " has no Qt binding");
    return p.type.kind == Kind::Single || p.type.kind == Kind::Double ? "double" : "int";
}

std::string argPut(const Param& p) {
    switch (p.type.kind) {
        case Kind::Integer:
            return "static_cast<int16_t>(value)";
        case Kind::Long:
            return "static_cast<int32_t>(value)";
        case Kind::Single:
            return "static_cast<float>(value)";
        case Kind::Boolean:
            return "value != 0";
        default:
            return "value";
    }
}

// The methods take colour arrays by reference, as QList<QColor>.
void checkMethod(const Method& m) {
    if (m.result.kind != Kind::Void)
        throw std::runtime_error("the method " + m.name + " returns a value: no Qt binding");
    for (const Param& p : m.params)
        if (p.type.kind != Kind::LongArray)
            throw std::runtime_error("the method " + m.name + " takes " + p.name +
                                     ", which has no Qt binding");
}

// QWidget's own properties (and QObject's): a member of the same name would hide them, e.g. a
// control's Enabled would take QWidget::setEnabled away from Qt code. Such a member is named
// control<Name> instead.
const std::set<std::string, std::less<>> kWidgetProperties = {"objectName",
                                                              "modal",
                                                              "windowModality",
                                                              "enabled",
                                                              "geometry",
                                                              "frameGeometry",
                                                              "normalGeometry",
                                                              "x",
                                                              "y",
                                                              "pos",
                                                              "frameSize",
                                                              "size",
                                                              "width",
                                                              "height",
                                                              "rect",
                                                              "childrenRect",
                                                              "childrenRegion",
                                                              "sizePolicy",
                                                              "minimumSize",
                                                              "maximumSize",
                                                              "minimumWidth",
                                                              "minimumHeight",
                                                              "maximumWidth",
                                                              "maximumHeight",
                                                              "sizeIncrement",
                                                              "baseSize",
                                                              "palette",
                                                              "font",
                                                              "cursor",
                                                              "mouseTracking",
                                                              "tabletTracking",
                                                              "isActiveWindow",
                                                              "focusPolicy",
                                                              "focus",
                                                              "contextMenuPolicy",
                                                              "updatesEnabled",
                                                              "visible",
                                                              "minimized",
                                                              "maximized",
                                                              "fullScreen",
                                                              "sizeHint",
                                                              "minimumSizeHint",
                                                              "acceptDrops",
                                                              "windowTitle",
                                                              "windowIcon",
                                                              "windowIconText",
                                                              "windowOpacity",
                                                              "windowModified",
                                                              "toolTip",
                                                              "toolTipDuration",
                                                              "statusTip",
                                                              "whatsThis",
                                                              "accessibleName",
                                                              "accessibleDescription",
                                                              "layoutDirection",
                                                              "autoFillBackground",
                                                              "styleSheet",
                                                              "locale",
                                                              "windowFilePath",
                                                              "inputMethodHints"};

// The Qt name of a property (lower camel case), and the same capitalised.
std::string qtName(const Property& p) {
    const std::string n = lowerFirst(p.name);
    return kWidgetProperties.count(n) ? "control" + upperFirst(n) : n;
}

std::string methodParams(const Method& m) {
    std::string s;
    for (size_t i = 0; i < m.params.size(); ++i)
        s += (i ? ", " : "") + std::string("QList<QColor>& ") + lowerFirst(m.params[i].name);
    return s;
}

std::string header(const ClassModel& c, const std::string& widget) {
    std::ostringstream o;
    o << "#pragma once\n// Generated by gen_qt_widgets from the type library " << c.library << " ("
      << c.progId
      << "): do not edit.\n\n#include <QColor>\n#include <QFont>\n#include <QList>\n#include "
         "<QPixmap>\n#include <QImage>\n\n#include \"toolkits/qt/ctl_widget.hpp\"\n#include "
         "\"toolkits/qt/typed_values.hpp\"\n\nnamespace ctlqt {\n\n";
    if (!c.description.empty()) o << "// " << c.description << "\n";
    o << "class " << widget << " : public CtlWidget {\n    Q_OBJECT\n";
    for (const Property& p : c.properties) {
        if (qtType(p.type).type.empty()) continue;
        const std::string n = qtName(p);
        o << "    Q_PROPERTY(" << qtType(p.type).type << " " << n << " READ " << n << " WRITE set"
          << upperFirst(n) << "Property NOTIFY " << n << "Changed)\n";
    }
    o << "\n  public:\n";
    for (const Enumeration& e : c.enums) {
        o << "    enum " << e.name << " {";
        const char* sep = " ";
        for (const Enumerator& v : e.values) {
            o << sep << v.english << " = " << v.value;
            sep = ", ";
        }
        o << " };\n    Q_ENUM(" << e.name << ")\n";
    }
    // Event arguments: each reads and writes the run-time's argument in place.
    for (const Event& e : c.events) {
        if (e.params.empty()) continue;
        o << "    class " << e.name << "Args {\n      public:\n        explicit " << e.name
          << "Args(std::span<host::Variant> args) : args_(args) {}\n";
        for (size_t i = 0; i < e.params.size(); ++i) {
            const Param& p = e.params[i];
            const std::string ty = argType(p), n = lowerFirst(p.name);
            o << "        " << ty << " " << n << "() const { return args_[" << i << "]."
              << (ty == "double" ? "toDouble()" : "toLong()") << "; }\n";
            o << "        void set" << upperFirst(p.name) << "(" << ty << " value) { args_[" << i
              << "] = host::Variant(" << argPut(p) << "); }\n";
        }
        o << "\n      private:\n        std::span<host::Variant> args_;\n    };\n";
    }
    o << "\n    explicit " << widget << "(QWidget* parent = nullptr);\n"
      << "    // The class's toolbox picture (16 x 15) and its English description.\n"
      << "    static QImage toolboxImage();\n    static QString description();\n\n"
      << "    // Typed access; a failing call raises ControlError.\n";
    for (const Property& p : c.properties) {
        const std::string t = qtType(p.type).type;
        if (t.empty()) continue;
        const std::string n = qtName(p);
        o << "    " << t << " " << n << "() const;\n";
        if (p.writable) o << "    void set" << upperFirst(n) << "(const " << t << "& value);\n";
    }
    for (const Method& m : c.methods) {
        checkMethod(m);
        o << "    void " << lowerFirst(m.name) << "(" << methodParams(m) << ");\n";
    }
    o << "\n    // The property system's writes (Designer, setProperty): a failure is kept in "
         "lastError()\n    // and signalled by controlError instead of raised.\n";
    for (const Property& p : c.properties) {
        const std::string t = qtType(p.type).type;
        if (t.empty()) continue;
        o << "    void set" << upperFirst(qtName(p)) << "Property(const " << t << "& value);\n";
    }
    o << "\n  Q_SIGNALS:\n";
    for (const Property& p : c.properties)
        if (!qtType(p.type).type.empty()) o << "    void " << qtName(p) << "Changed();\n";
    for (const Event& e : c.events) {
        o << "    void " << lowerFirst(e.name) << "(";
        if (!e.params.empty()) o << widget << "::" << e.name << "Args& args";
        o << ");\n";
    }
    o << "\n  protected:\n    void onControlPropertyChanged(const QString& name) override;\n"
         "    void onControlEvent(const QString& name, std::span<host::Variant> args) "
         "override;\n};\n\n}  // namespace ctlqt\n";
    return o.str();
}

std::string source(const ClassModel& c, const std::string& widget, const std::string& base,
                   const std::string& toolbox) {
    const std::string& w = widget;
    std::ostringstream o;
    o << "// Generated by gen_qt_widgets from the type library " << c.library << " (" << c.progId
      << "): do not edit.\n#include \"" << base << ".hpp\"\n\n#include "
      << "\"form/linked/classes.hpp\"\n\nnamespace ctlqt {\n\n"
      << w << "::" << w << "(QWidget* parent)\n    : CtlWidget(form::standardClasses(), "
      << quoted(c.progId) << ", parent) {}\n\n";
    o << "QImage " << w << "::toolboxImage() {\n    static const uchar kBitmap[] = {";
    for (size_t i = 0; i < toolbox.size(); ++i)
        o << (i % 16 ? " " : "\n        ") << int(static_cast<unsigned char>(toolbox[i])) << ",";
    o << "\n    };\n    return QImage::fromData(kBitmap, sizeof kBitmap, \"BMP\");\n}\n\n"
      << "QString " << w << "::description() {\n    return QStringLiteral("
      << quoted(c.description.empty() ? c.className : c.description) << ");\n}\n\n";
    for (const Property& p : c.properties) {
        const QtType k = qtType(p.type);
        if (k.type.empty()) continue;
        const std::string n = qtName(p), N = upperFirst(n);
        const std::string ret = p.type.kind == Kind::Enum ? w + "::" + k.type : k.type;
        o << ret << " " << w << "::" << n << "() const {\n    const host::Variant v = "
          << "const_cast<" << w << "*>(this)->controlProperty(" << quoted(p.name)
          << ");\n    return " << k.get << ";\n}\n";
        if (p.writable)
            o << "void " << w << "::set" << N << "(const " << k.type << "& value) {\n    "
              << (p.type.isObject() ? "setControlObject(" : "setControlProperty(") << quoted(p.name)
              << ", " << k.put << ");\n}\n";
        o << "void " << w << "::set" << N << "Property(const " << k.type << "& value) {\n";
        if (p.writable)
            o << "    tryCall([&] { set" << N << "(value); });\n";
        else
            o << "    (void)value;\n    tryCall([&] { setControlProperty(" << quoted(p.name)
              << ", host::Variant()); });\n";
        o << "}\n";
    }
    for (const Method& m : c.methods) {
        o << "void " << w << "::" << lowerFirst(m.name) << "(" << methodParams(m)
          << ") {\n    std::vector<host::Variant> args;\n";
        for (const Param& p : m.params)
            o << "    args.emplace_back(colorArrayOf(" << lowerFirst(p.name) << "));\n";
        o << "    callControlMethod(" << quoted(m.name) << ", args);\n";
        for (size_t i = 0; i < m.params.size(); ++i)
            if (m.params[i].byRef)
                o << "    copyBack(*args[" << i << "].toArray(), " << lowerFirst(m.params[i].name)
                  << ");\n";
        o << "}\n";
    }
    o << "\nvoid " << w << "::onControlPropertyChanged(const QString& name) {\n"
      << "    CtlWidget::onControlPropertyChanged(name);\n";
    for (const Property& p : c.properties) {
        if (qtType(p.type).type.empty()) continue;
        o << "    if (name.compare(QLatin1String(" << quoted(p.name)
          << "), Qt::CaseInsensitive) == 0) Q_EMIT " << qtName(p) << "Changed();\n";
    }
    o << "}\n\nvoid " << w
      << "::onControlEvent(const QString& name, std::span<host::Variant> args) {\n";
    for (const Event& e : c.events) {
        o << "    if (name == QLatin1String(" << quoted(e.name) << ")) {\n";
        if (e.params.empty())
            o << "        Q_EMIT " << lowerFirst(e.name) << "();\n";
        else
            o << "        " << e.name << "Args a(args);\n        Q_EMIT " << lowerFirst(e.name)
              << "(a);\n";
        o << "    }\n";
    }
    o << "    // The generic signal last: it sees what the typed handlers wrote.\n"
      << "    CtlWidget::onControlEvent(name, args);\n}\n\n}  // namespace ctlqt\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: gen_qt_widgets TYPELIB TOOLBOX.bmp WIDGET OUTPUT\n";
        return 2;
    }
    try {
        const ClassModel model = load(argv[1]);
        const std::string toolbox = readFile(argv[2]);
        const std::string widget = argv[3], output = argv[4];
        const std::string base = output.substr(output.find_last_of('/') + 1);
        writeIfChanged(output + ".hpp", header(model, widget));
        writeIfChanged(output + ".cpp", source(model, widget, base, toolbox));
    } catch (const std::exception& e) {
        std::cerr << "gen_qt_widgets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
