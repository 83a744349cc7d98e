/*
 * Converts between live forms, FormDocument records and JSON text. Loading reads the text, checks
 * it strictly into a document and then builds one instance per record; saving collects a document
 * from the instances, turns it into text and writes that atomically. The parse checks shapes,
 * ranges, names and classes before buildForm makes the first control, so a malformed file is
 * refused with no control created. During the parse a Place travels along with the value being
 * read and supplies the position, control and key for the message if it is refused.
 */
#include "form/form_file.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>

#include "form/bag_check.hpp"
#include "form/base64.hpp"
#include "form/json_reader.hpp"
#include "host/ascii.hpp"
#include "host/atomic_file.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"

namespace form {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

namespace {

constexpr std::string_view kFormatName = "formhost form";
// The parse accepts exactly this number, so raising it also shuts out files written with the old
// one unless the check there is widened.
constexpr int kFormatVersion = 1;

// Built by appending: GCC 12 warns wrongly (-Wrestrict) about "literal" + std::string at -O3.
std::string inQuotes(std::string_view s) {
    // The text goes in as it is, with no escaping, so the result is fit for messages but not for
    // JSON.
    std::string out(1, '"');
    out += s;
    out += '"';
    return out;
}

// Where a problem lies, for messages: "form.json:12:5: control "Bar1", key "Max": ...".
struct Source {
    // Neither member owns its text: the file name and the text must outlive the Source, as they do
    // for the length of one parse.
    const std::string& file;
    std::string_view text;
};

// What is known so far about where the parser stands. Parts still empty are left out of the
// message, so a Place can be used before the control's name or the entry's key has been read.
struct Place {
    const Source& source;
    std::string control;  // name, or "#N" before the name is known
    std::string key;
    size_t at = 0;  // the parser's position of the object in question; 0 when unknown

    // Does not return, and the readers below rely on that: several have no return after it. The
    // control label comes already quoted, or as "#3", while the key is quoted here.
    [[noreturn]] void fail(const std::string& what) const {
        std::string msg = source.file;
        if (at) msg += ":" + textPosition(source.text, at);
        msg += ": ";
        if (!control.empty()) msg += "control " + control + (key.empty() ? ": " : ", ");
        if (!key.empty()) msg += "key " + inQuotes(key) + ": ";
        host::raise(host::err::InvalidFileFormat, msg + what);
    }
};

// Worded to follow "must be ..., not", hence the articles.
std::string jsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number with a fraction";
        default:
            return "something else";
    }
}

// The members an object must have and may have; anything else is refused.
void checkMembers(const json& obj, const Place& at, std::string_view what,
                  std::initializer_list<std::string_view> required,
                  std::initializer_list<std::string_view> optional = {}) {
    if (!obj.is_object()) at.fail(std::string(what) + " must be an object, not " + jsonKind(obj));
    // Missing members are looked for before unknown ones, so a misspelt "widht" is reported as a
    // missing "width".
    for (std::string_view r : required)
        if (!obj.contains(r)) at.fail(std::string(what) + " has no member " + inQuotes(r));
    for (const auto& [k, v] : obj.items()) {
        bool known = false;
        for (std::string_view r : required) known = known || k == r;
        for (std::string_view o : optional) known = known || k == o;
        if (!known) at.fail(std::string(what) + " has an unknown member " + inQuotes(k));
    }
}

// The caller must have run checkMembers first, since at() throws the JSON library's own exception
// for an absent member. The reference points into the parsed tree and lasts as long as that does.
// The limit counts bytes, not characters.
const std::string& stringMember(const json& obj, std::string_view name, const Place& at,
                                size_t maxBytes) {
    const json& v = obj.at(name);
    if (!v.is_string()) at.fail(inQuotes(name) + " must be a string, not " + jsonKind(v));
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > maxBytes)
        at.fail(inQuotes(name) + " is longer than " + std::to_string(maxBytes) + " bytes");
    return s;
}

bool boolMember(const json& obj, std::string_view name, const Place& at) {
    const json& v = obj.at(name);
    if (!v.is_boolean()) at.fail(inQuotes(name) + " must be true or false, not " + jsonKind(v));
    return v.get<bool>();
}

// An integer in [lo, hi]; fractions and exponents are refused even when the value is whole.
int64_t integerValue(const json& v, std::string_view what, int64_t lo, int64_t hi,
                     const Place& at) {
    // is_number_integer is also true for unsigned values, so this test has to come first: read as
    // int64_t, a value above its range would wrap to a negative number and could pass the check.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // Only the upper bound is compared, since the value cannot be negative. This holds for a
        // lo of 0 or less and a hi of 0 or more, which callers must keep to.
        if (u > static_cast<uint64_t>(hi))
            at.fail(std::string(what) + " " + std::to_string(u) + " is outside " +
                    std::to_string(lo) + ".." + std::to_string(hi));
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < lo || i > hi)
            at.fail(std::string(what) + " " + std::to_string(i) + " is outside " +
                    std::to_string(lo) + ".." + std::to_string(hi));
        return i;
    }
    at.fail(std::string(what) + " must be an integer, not " + jsonKind(v));
}

double numberValue(const json& v, std::string_view what, double lo, double hi, const Place& at) {
    if (!v.is_number()) at.fail(std::string(what) + " must be a number, not " + jsonKind(v));
    const double d = v.get<double>();
    // Written as "not inside" rather than "below or above", so that a NaN, which fails every
    // comparison, is refused as well.
    if (!(d >= lo && d <= hi))
        at.fail(std::string(what) + " " + v.dump() + " is outside " + host::formatDouble(lo) +
                ".." + host::formatDouble(hi));
    return d;
}

// All seven members are required, the same seven that fontJson writes; a member added to one must
// be added to the other. The setters can raise errors of their own, which do not carry the place
// in the file.
host::FontRef fontValue(const json& v, const Place& at) {
    checkMembers(v, at, "a font",
                 {"name", "size", "weight", "italic", "underline", "strikethrough", "charset"});
    auto font = std::make_shared<host::Font>();
    font->setName(stringMember(v, "name", at, 255));
    font->setSize(numberValue(v.at("size"), "font size", 0x1p-20, 2048, at));
    // The range is what makes the narrowing to 16 bits lossless.
    font->setWeight(static_cast<int16_t>(integerValue(v.at("weight"), "font weight", 0, 1000, at)));
    font->setItalic(boolMember(v, "italic", at));
    font->setUnderline(boolMember(v, "underline", at));
    font->setStrikethrough(boolMember(v, "strikethrough", at));
    font->setCharset(
        static_cast<int16_t>(integerValue(v.at("charset"), "charset", -32768, 32767, at)));
    return font;
}

// Reads one entry by its type tag. The caller has already made sure that the entry is an object
// with a "type", and has put the key into the Place.
host::Variant entryValue(const json& entry, const Place& at) {
    const json& typeJson = entry.at("type");
    if (!typeJson.is_string()) at.fail("\"type\" must be a string, not " + jsonKind(typeJson));
    const std::string& type = typeJson.get_ref<const std::string&>();
    const std::optional<EntryType> t = entryTypeNamed(type);
    // An unknown type leaves t empty, which compares unequal to both, so it goes on to the check
    // for ordinary entries and is refused after it.
    const bool valueless = t == EntryType::Nothing || t == EntryType::Empty;
    // The second, tighter check of the members: the caller could only allow "value", while here
    // the type decides whether it must be there or must not.
    if (valueless)
        checkMembers(entry, at, "an entry of type " + type, {"key", "type"});
    else
        checkMembers(entry, at, "an entry", {"key", "type", "value"});
    if (!t) at.fail("unknown type " + inQuotes(type));
    if (valueless) return t == EntryType::Nothing ? host::Variant::nothing() : host::Variant();
    const json& v = entry.at("value");
    switch (*t) {
        case EntryType::Empty:
        case EntryType::Nothing:
            break;
        case EntryType::Integer:
            return host::Variant(
                static_cast<int16_t>(integerValue(v, "Integer", kIntegerMin, kIntegerMax, at)));
        // The key decides the upper limit, so at.key must already hold this entry's key.
        case EntryType::Long:
            // Colours are written as their unsigned bits; the signed spelling reads the same.
            return longEntry(integerValue(v, "Long", kLongMin, longMax(isColourKey(at.key)), at));
        // Checked as a double against the limits of float, so the cast cannot overflow to
        // infinity.
        case EntryType::Single:
            return host::Variant(
                static_cast<float>(numberValue(v, "Single", -std::numeric_limits<float>::max(),
                                               std::numeric_limits<float>::max(), at)));
        case EntryType::Double:
            return host::Variant(numberValue(v, "Double", -std::numeric_limits<double>::max(),
                                             std::numeric_limits<double>::max(), at));
        case EntryType::Boolean:
            if (!v.is_boolean()) at.fail("a Boolean must be true or false, not " + jsonKind(v));
            return host::Variant(v.get<bool>());
        case EntryType::String:
            return host::Variant(stringMember(entry, "value", at, kMaxStringBytes));
        case EntryType::Font:
            return host::Variant(fontValue(v, at));
        case EntryType::Picture: {
            if (!v.is_string()) at.fail("a picture must be a base64 string, not " + jsonKind(v));
            const auto& text = v.get_ref<const std::string&>();
            // Four base64 characters stand for at most three bytes, so the length of the text
            // bounds the size and an oversized picture is refused before any decoding: 8,000
            // characters count as 6,000 bytes.
            if (text.size() / 4 * 3 > kMaxEmbeddedPictureBytes)
                at.fail("the picture is larger than " + std::to_string(kMaxEmbeddedPictureBytes) +
                        " bytes");
            const auto bytes = base64Decode(text);
            if (!bytes) at.fail("the picture is not valid base64");
            try {
                return host::Variant(host::Picture::fromBytes(*bytes));
            } catch (const host::RuntimeError& e) {
                // The picture's own error is raised again as a file format error, with its number
                // kept in the text, so that the message names the control and the key.
                at.fail("error " + std::to_string(e.number()) + ": " + e.description());
            }
        }
    }
    // The only cases that break are Empty and Nothing, and both have returned above. The call ends
    // the function without a value to return.
    at.fail("unknown type " + inQuotes(type));
}

// A control's label in messages: its name when the file gives a usable one.
std::string controlLabel(const json& control, size_t index) {
    // Called before the control has been checked, so it may be of any JSON kind. A name that is
    // not valid is not used as a label; the number shown counts from 1, so index 2 gives "#3".
    if (control.is_object()) {
        auto it = control.find("name");
        if (it != control.end() && it->is_string() && validControlName(it->get<std::string>()))
            return inQuotes(it->get<std::string>());
    }
    std::string out(1, '#');
    out += std::to_string(index + 1);
    return out;
}

// Turns the parser's path to the repeated member into a control and key for the message. The path
// holds array indices as text: controls, 1, properties, 0 leads to the second control and the key
// of its first entry. A repeat elsewhere, such as in the form's font, is reported by position
// alone.
[[noreturn]] void reportDuplicate(const JsonDocument& parsed, const Source& source) {
    const JsonDocument::Duplicate& d = *parsed.duplicate;
    const json& doc = parsed.root;
    Place at{source, {}, {}, d.at};
    const auto& p = d.path;
    if (p.size() >= 2 && p[0] == "controls" && doc.is_object() && doc.contains("controls")) {
        const size_t i = std::strtoul(p[1].c_str(), nullptr, 10);
        const json& controls = doc.at("controls");
        // The tree has not been validated at this point, so the kind of the array and the index
        // are tested before use.
        if (controls.is_array() && i < controls.size()) {
            at.control = controlLabel(controls[i], i);
            if (p.size() >= 4 && p[2] == "properties") {
                const size_t j = std::strtoul(p[3].c_str(), nullptr, 10);
                const json& props = controls[i].at("properties");
                if (props.is_array() && j < props.size() && props[j].is_object() &&
                    props[j].contains("key") && props[j]["key"].is_string())
                    at.key = props[j]["key"].get<std::string>();
            }
        }
    }
    at.fail("duplicate member " + inQuotes(d.key));
}

// ---- writing ----

ordered_json number(double v) {
    // Whole numbers are written without a fraction: 1500.0 becomes 1500, while 18.5 stays. Below 2
    // to the power 53 a double holds each whole number exactly, so the conversion loses nothing,
    // and the bound keeps the cast within int64_t.
    if (v == std::floor(v) && std::fabs(v) < 0x1p53) return static_cast<int64_t>(v);
    return v;
}

// ordered_json keeps the order of assignment, so the members come out in this order each time.
ordered_json fontJson(const host::Font& f) {
    ordered_json o;
    o["name"] = f.name();
    o["size"] = number(f.size());
    o["weight"] = f.weight();
    o["italic"] = f.italic();
    o["underline"] = f.underline();
    o["strikethrough"] = f.strikethrough();
    o["charset"] = f.charset();
    return o;
}

// Refuses a value while saving. This is an invalid call rather than a bad file format, as the
// fault lies in the form and not in a file.
[[noreturn]] void cannotStore(const std::string& control, const std::string& key,
                              const std::string& what) {
    host::raise(host::err::InvalidCall,
                "control " + inQuotes(control) + ", key " + inQuotes(key) + ": " + what);
}

ordered_json entryJson(const ControlRecord& c, const host::PropertyBag::Entry& e) {
    ordered_json o;
    o["key"] = e.key;
    // An empty tag marks a type with no spelling in a form file. It is caught here, before the
    // switch, so no entry is written without a proper "type".
    const std::string_view tag = typeTag(e.value);
    if (tag.empty())
        cannotStore(c.name, e.key,
                    "a form file cannot hold " + std::string(host::varTypeName(e.value.type())) +
                        " values");
    o["type"] = tag;
    const host::Variant& v = e.value;
    switch (v.type()) {
        // No "value" is written, which is what the reader demands for this type.
        case host::VarType::Empty:
            break;
        case host::VarType::Integer:
            o["value"] = v.asInteger();
            break;
        case host::VarType::Long:
            // A colour with its top bit set is negative as a Long; its bits are written unsigned
            // instead. -2147483643 comes out as 2147483653.
            if (isColourKey(e.key))
                o["value"] = static_cast<uint32_t>(v.asLong());
            else
                o["value"] = v.asLong();
            break;
        case host::VarType::Single: {
            // The shortest text that reads back as this Single, so 0.1 stays "0.1".
            const float f = v.asSingle();
            // JSON has no spelling for infinity or NaN, and the library would write null, which
            // the reader refuses.
            if (!std::isfinite(f)) cannotStore(c.name, e.key, "the number is not finite");
            o["value"] = number(host::shortestDouble(f));
            break;
        }
        case host::VarType::Double:
            if (!std::isfinite(v.asDouble()))
                cannotStore(c.name, e.key, "the number is not finite");
            // Does not go through number(), so a whole Double keeps its fraction in the file: 5 is
            // written 5.0.
            o["value"] = v.asDouble();
            break;
        case host::VarType::Boolean:
            o["value"] = v.asBoolean();
            break;
        case host::VarType::String:
            // The same limit as the reader's, so a text that is too long fails on saving instead
            // of making a file that cannot be loaded.
            if (v.asString().size() > kMaxStringBytes)
                cannotStore(
                    c.name, e.key,
                    "the text is longer than " + std::to_string(kMaxStringBytes) + " bytes");
            o["value"] = v.asString();
            break;
        case host::VarType::Object:
            // A null reference is told by its type alone and has no "value", as the reader expects
            // for Nothing.
            if (!v.asObject()) break;
            if (auto font = std::dynamic_pointer_cast<host::Font>(v.asObject())) {
                o["value"] = fontJson(*font);
            } else if (auto pic = std::dynamic_pointer_cast<host::Picture>(v.asObject())) {
                // The limit applies to the encoded bytes, before base64 makes them a third longer.
                if (pic->encoded().size() > kMaxEmbeddedPictureBytes)
                    cannotStore(c.name, e.key, "the picture is too large for a form file");
                o["value"] = base64Encode(pic->encoded());
            }
            break;
        case host::VarType::Array:
            break;
    }
    return o;
}

}  // namespace

// Checks from the outside in: the root, the form's own values, then each control and each of its
// entries. The first problem ends the parse with an exception, so the caller gets a complete
// document or none.
FormDocument parseFormDocument(std::string_view text, const std::string& fileName,
                               const ClassSource& classes) {
    const JsonDocument parsed = readJson(text, fileName, kMaxNesting);
    const Source source{fileName, text};
    // Handled before any value is read, because the tree keeps a single value for a repeated name
    // and the choice would otherwise pass unnoticed.
    if (parsed.duplicate) reportDuplicate(parsed, source);
    const json& doc = parsed.root;
    Place at{source, {}, {}, parsed.rootAt};
    checkMembers(doc, at, "the form", {"format", "version", "width", "height", "font", "controls"});
    if (doc["format"] != kFormatName)
        at.fail("not a form file (\"format\" must be " + inQuotes(kFormatName) + ")");
    // The wide range only makes sure that the value is a whole number; the comparison then
    // decides. 2 is an unsupported version, while 1.0 is refused as not being an integer.
    if (integerValue(doc["version"], "version", 0, 1 << 30, at) != kFormatVersion)
        at.fail("unsupported version " + doc["version"].dump());
    FormDocument out;
    out.width = numberValue(doc["width"], "form width", 1, kMaxTwips, at);
    out.height = numberValue(doc["height"], "form height", 1, kMaxTwips, at);
    {
        Place fontAt{source, {}, {}, parsed.rootAt};
        try {
            out.font = fontValue(doc["font"], fontAt);
        } catch (const host::RuntimeError& e) {
            // An error from fail already names the place and passes unchanged. What the font's
            // setters raise does not, so it is wrapped below.
            if (e.number() == host::err::InvalidFileFormat) throw;
            fontAt.fail("the form's font: error " + std::to_string(e.number()) + ": " +
                        e.description());
        }
    }
    const json& controls = doc["controls"];
    if (!controls.is_array()) at.fail("\"controls\" must be an array, not " + jsonKind(controls));
    if (controls.size() > kMaxControls)
        at.fail("more than " + std::to_string(kMaxControls) + " controls");
    // Holds lowered names, to match Form::find, which ignores case. Two names that differ only in
    // case would otherwise clash later, when the second control is adopted.
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < controls.size(); ++i) {
        const json& c = controls[i];
        // Built before the control is checked, so that even a control that is not an object is
        // reported by number and position.
        Place cat{source, controlLabel(c, i), {}, parsed.controlAt[i]};
        checkMembers(c, cat, "a control",
                     {"class", "name", "left", "top", "width", "height", "properties"});
        ControlRecord rec;
        // One byte over the limit is let through, so that a name of 65 characters gets the fuller
        // message below with the rules for names. Longer ones are refused here.
        rec.name = stringMember(c, "name", cat, kMaxNameLength + 1);
        if (!validControlName(rec.name))
            cat.fail("invalid name " + inQuotes(rec.name) +
                     ": a letter, then letters, digits or underscores, at most " +
                     std::to_string(kMaxNameLength) + " characters");
        // insert reports false when the name is already in the set: after "Bar1", a "BAR1" is
        // refused.
        if (!names.insert(host::asciiLowered(rec.name)).second)
            cat.fail("a second control with this name");
        rec.progId = stringMember(c, "class", cat, 255);
        // The class is looked up here, although it is not created yet, because the position in the
        // file is still known.
        const host::ClassInfo* info = classes.find(rec.progId);
        if (!info)
            cat.fail("unknown class " + inQuotes(rec.progId) + " (looked for " + classes.origin() +
                     ")");
        // From here on the record carries the registered spelling, so saving the form again writes
        // that one.
        rec.progId = std::string(info->progId);
        // A control may lie partly or wholly off the form, so positions can be negative. Sizes
        // cannot, but 0 is allowed.
        rec.left = numberValue(c["left"], "left", -kMaxTwips, kMaxTwips, cat);
        rec.top = numberValue(c["top"], "top", -kMaxTwips, kMaxTwips, cat);
        rec.width = numberValue(c["width"], "width", 0, kMaxTwips, cat);
        rec.height = numberValue(c["height"], "height", 0, kMaxTwips, cat);
        const json& props = c["properties"];
        if (!props.is_array()) cat.fail("\"properties\" must be an array, not " + jsonKind(props));
        std::unordered_set<std::string> keys;
        for (size_t j = 0; j < props.size(); ++j) {
            const json& e = props[j];
            Place eat{source, cat.control, {}, parsed.entryAt[i][j]};
            // The key is fetched ahead of the checks so that their messages can name it. A missing
            // or wrongly typed key is left for the checks themselves to report.
            if (e.is_object() && e.contains("key") && e["key"].is_string())
                eat.key = e["key"].get<std::string>();
            // "value" is optional here because its need depends on the type, which entryValue
            // looks at.
            checkMembers(e, eat, "an entry", {"key", "type"}, {"value"});
            const std::string& key = stringMember(e, "key", eat, 255);
            if (key.empty()) eat.fail("an empty key");
            // Keys are compared without regard to case, so "Max" and "max" in one control count as
            // the same key.
            if (!keys.insert(host::asciiLowered(key)).second) eat.fail("the key appears twice");
            rec.entries.push_back({key, entryValue(e, eat)});
        }
        out.controls.push_back(std::move(rec));
    }
    return out;
}

// The document's font must not be null, as it is dereferenced without a test. Controls and their
// entries are written in the order they have in the document.
std::string serializeFormDocument(const FormDocument& doc) {
    ordered_json root;
    root["format"] = kFormatName;
    root["version"] = kFormatVersion;
    root["width"] = number(doc.width);
    root["height"] = number(doc.height);
    root["font"] = fontJson(*doc.font);
    root["controls"] = ordered_json::array();
    for (const ControlRecord& c : doc.controls) {
        ordered_json o;
        o["class"] = c.progId;
        o["name"] = c.name;
        o["left"] = number(c.left);
        o["top"] = number(c.top);
        o["width"] = number(c.width);
        o["height"] = number(c.height);
        o["properties"] = ordered_json::array();
        for (const auto& e : c.entries) o["properties"].push_back(entryJson(c, e));
        root["controls"].push_back(std::move(o));
    }
    try {
        // The library checks the encoding only while it writes text out, so an invalid string from
        // any control shows up here, when it is no longer known which one it came from.
        return root.dump(2) + "\n";
    } catch (const ordered_json::type_error& e) {
        host::raise(host::err::InvalidCall,
                    std::string("a text of the form is not valid UTF-8 (") + e.what() + ")");
    }
}

FormDocument readFormFile(const std::string& path, const ClassSource& classes) {
    return parseFormDocument(host::readWholeFile(path, kMaxFormFileBytes), path, classes);
}

// The whole text is made before the file is touched, so a value that cannot be stored leaves the
// existing file alone. The error keeps its number and gains the path.
void writeFormFile(const std::string& path, const FormDocument& doc) {
    std::string text;
    try {
        text = serializeFormDocument(doc);
    } catch (const host::RuntimeError& e) {
        host::raise(e.number(), path + ": " + e.description());
    }
    host::writeFileAtomically(path, text);
}

// Takes a form that is not const because saving runs the controls' own code. The font is shared
// with the form, not copied, so the document is meant to be used at once.
FormDocument documentOf(Form& form) {
    FormDocument doc;
    doc.width = form.width;
    doc.height = form.height;
    doc.font = form.environment().font;
    for (const InstanceRef& i : form.instances()) {
        ControlRecord rec;
        rec.progId = i->progId();
        rec.name = i->name();
        rec.left = i->left;
        rec.top = i->top;
        rec.width = i->width();
        rec.height = i->height();
        // A new bag for each control, so the entries of one cannot mix with those of the next.
        host::PropertyBag bag;
        try {
            i->save(bag);
        } catch (const host::RuntimeError& e) {
            // The control's error number is kept; only its name is put in front, since the error
            // itself does not say which control failed.
            host::raise(e.number(),
                        "control " + inQuotes(i->name()) + " failed to save: " + e.description());
        }
        rec.entries.assign(bag.entries().begin(), bag.entries().end());
        doc.controls.push_back(std::move(rec));
    }
    return doc;
}

std::string FormWarning::message() const {
    return file + ": " + inQuotes(control) + "." + inQuotes(key) + ": " + progId +
           " reads no entry " + inQuotes(key);
}

// Controls are built in document order into a local form. If one fails, the exception discards the
// form with those already built, so the caller never receives a partly loaded one.
Form buildForm(const FormDocument& doc, const ClassSource& classes, const Environment& base,
               const std::string& fileName, const LoadOptions& options) {
    // A copy, so that setting the font does not change the caller's environment. The sink pointer
    // is copied with it, and the sink must therefore outlive the form.
    auto env = std::make_shared<Environment>(base);
    env->font = doc.font;
    Form form(env);
    form.width = doc.width;
    form.height = doc.height;
    for (const ControlRecord& c : doc.controls) {
        // An unknown class is passed over here without a message; creating the instance below
        // raises the error for it.
        if (const host::ClassInfo* info = classes.find(c.progId)) {
            for (std::string& key : unreadKeys(*info, c.entries)) {
                FormWarning w{fileName, c.name, std::move(key), c.progId};
                // In strict mode the first unread key stops the load before this control is
                // created. Otherwise the keys are collected if the caller gave a list, and ignored
                // if not.
                if (options.strict) host::raise(host::err::InvalidFileFormat, w.message());
                if (options.warnings) options.warnings->push_back(std::move(w));
            }
        }
        InstanceRef instance;
        bool loading = false;
        try {
            instance = std::make_shared<Instance>(classes, c.progId, c.name, env);
            instance->left = c.left;
            instance->top = c.top;
            host::PropertyBag bag;
            for (const auto& e : c.entries) bag.add(e.key, e.value);
            // True only while load runs, so the handler can tell a failure to read the entries
            // from one in creating, sizing or adopting.
            loading = true;
            // Takes the place of initNew, which is for new controls. The recorded size is applied
            // afterwards, so the layout already works with the loaded properties.
            instance->load(bag);
            loading = false;
            instance->resize(c.width, c.height);
            form.adopt(std::move(instance));
        } catch (const host::RuntimeError& e) {
            // A failed read names the entry when the class's conversion of one fails the same.
            std::string where = "control " + inQuotes(c.name), detail;
            // instance is dereferenced only for a failure inside load, when it is certain to be
            // set and not yet moved into the form.
            if (loading)
                if (auto fault = findLoadFault(instance->classInfo(), c.entries, e)) {
                    where = inQuotes(c.name) + "." + inQuotes(fault->key);
                    detail = " (" + fault->detail + ")";
                }
            // The number is raised unchanged, so callers can still tell errors apart by it, and it
            // also appears in the text.
            host::raise(e.number(), fileName + ": " + where + ": error " +
                                        std::to_string(e.number()) + ": " + e.description() +
                                        detail);
        }
    }
    return form;
}

Form loadForm(const std::string& path, const ClassSource& classes, const Environment& base,
              const LoadOptions& options) {
    // The path also serves as the file name in messages and warnings.
    return buildForm(readFormFile(path, classes), classes, base, path, options);
}

void saveForm(Form& form, const std::string& path) {
    // The document is complete before writing starts, so a control that fails to save leaves the
    // file on disk as it was.
    writeFormFile(path, documentOf(form));
}

}  // namespace form
