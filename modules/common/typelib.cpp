/*
 * Turns the member tables of a control class into a TypeLib structure, writes that structure as
 * tab-separated text records, and reads such text back. A reader goes from bytes through
 * parseTypeLib to the same structure, which dumpTypeLib can list for people. The text depends on
 * the order of its records: params and attributes belong to the member line before them, values to
 * the enum before them, and property-bag entries follow the coclass. Writer and reader have to
 * change together, since the field count and order of each record in serialiseTypeLib are matched
 * by a count check and indexed reads in parseTypeLib.
 */
#include "modules/common/typelib.hpp"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace ctl::common {

namespace {

constexpr std::string_view kMagic = "ctl-typelib";
// Format 2 added the reference attributes and the property-bag entries; readers take both.
constexpr int kFormatVersion = 2;
// The parser takes each format from this one up to kFormatVersion, so raising kFormatVersion alone
// keeps older files readable.
constexpr int kOldestFormat = 1;

// Keeps the two characters that structure the file, tab between fields and line feed between
// records, out of a field. The backslash must be escaped as well, or text that already holds a
// backslash followed by t would read back as a tab. The three characters a, tab, b are written as
// the four characters a, backslash, t, b.
std::string escape(std::string_view s) {
    std::string r;
    for (char c : s) {
        switch (c) {
            case '\\':
                r += "\\\\";
                break;
            case '\t':
                r += "\\t";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\r':
                r += "\\r";
                break;
            default:
                r += c;
        }
    }
    return r;
}

// Undoes escape() on one field. The caller has already split the line at raw tabs, which escape()
// leaves in no field, so an escaped tab is not mistaken for a separator. A sequence other than the
// four that escape() writes is refused rather than passed through; `line` serves only the message.
std::string unescape(std::string_view s, size_t line) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            r += s[i];
            continue;
        }
        // Steps on to the character after the backslash. A field that ends in a backslash has
        // none, and this check keeps the read below inside the view.
        if (++i == s.size()) throw std::runtime_error("line " + std::to_string(line) + ": lone \\");
        switch (s[i]) {
            case '\\':
                r += '\\';
                break;
            case 't':
                r += '\t';
                break;
            case 'n':
                r += '\n';
                break;
            case 'r':
                r += '\r';
                break;
            default:
                throw std::runtime_error("line " + std::to_string(line) + ": bad escape");
        }
    }
    return r;
}

// A list field: its items joined by commas, escaped as a whole as every field is, so an item
// holding a tab or a line end reads back. Items never hold commas (reading splits on them).
std::string join(const std::vector<std::string>& items) {
    // The comma goes in front of each item but the first, so "get" and "let" give "get,let". An
    // empty list gives an empty field, which splitList() reads as an empty list again.
    std::string r;
    for (size_t i = 0; i < items.size(); ++i) r += (i ? "," : "") + items[i];
    return escape(r);
}

// Works on a field that unescape() has already handled, so it looks only for commas. "get,let"
// gives two items; "a," gives "a" and an empty one.
std::vector<std::string> splitList(std::string_view s) {
    // An empty field is an empty list; otherwise every comma separates two items, so empty
    // items (even a last one) are kept.
    std::vector<std::string> r;
    if (s.empty()) return r;
    for (;;) {
        // Without a further comma this is npos, and substr(0, npos) then takes the whole rest as
        // the last item.
        const size_t comma = s.find(',');
        r.emplace_back(s.substr(0, comma));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return r;
}

// Spells the flag bits as the words the file stores, in a fixed order, so equal flags give equal
// text. A bit that has no line here does not reach the type library, so a new flag needs one.
std::vector<std::string> memberFlags(uint32_t f) {
    namespace mf = host::member_flags;
    std::vector<std::string> r;
    if (f & mf::Hidden) r.emplace_back("hidden");
    if (f & mf::NonBrowsable) r.emplace_back("nonbrowsable");
    if (f & mf::Bindable) r.emplace_back("bindable");
    if (f & mf::ImmediateBind) r.emplace_back("immediatebind");
    if (f & mf::DefaultMember) r.emplace_back("defaultmember");
    return r;
}

std::vector<Param> params(std::span<const host::ParamInfo> ps) {
    std::vector<Param> r;
    for (const auto& p : ps)
        r.push_back({std::string(p.name), std::string(host::declTypeName(p.type)), p.byRef});
    return r;
}

// For an enumeration the general type name would not say which one is meant, so the enumeration's
// own name is stored instead.
std::string typeOf(host::DeclType t, std::string_view enumName) {
    return t == host::DeclType::Enum ? std::string(enumName) : std::string(host::declTypeName(t));
}

}  // namespace

std::string guidText(const Guid& g) {
    // The text is 38 characters long, 32 digits, four dashes and two braces; with the terminating
    // null it needs 39 bytes.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1,
                  g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                  g.data4[5], g.data4[6], g.data4[7]);
    return buf;
}

// Takes only the braced form that guidText() writes, with hexadecimal digits of either case. `out`
// is written only once the whole text has passed, so a false result leaves it as it was.
bool parseGuid(std::string_view t, Guid& out) {
    if (t.size() != 38 || t.front() != '{' || t.back() != '}') return false;
    std::string hex;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        const char c = t[i];
        // Index 0 is the opening brace, so groups of 8, 4, 4 and 4 digits put the dashes at 9, 14,
        // 19 and 24.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != '-') return false;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        hex += c;
    }
    // By now `hex` holds exactly 32 digits, so neither substr nor stoul can fail here.
    // {01234567-89AB-CDEF-0123-456789ABCDEF} gives data1 0x01234567, data2 0x89AB, data3 0xCDEF
    // and data4 starting with 0x01, 0x23.
    auto num = [&](size_t pos, size_t len) {
        return static_cast<uint32_t>(std::stoul(hex.substr(pos, len), nullptr, 16));
    };
    out.data1 = num(0, 8);
    out.data2 = static_cast<uint16_t>(num(8, 4));
    out.data3 = static_cast<uint16_t>(num(12, 4));
    for (size_t i = 0; i < 8; ++i) out.data4[i] = static_cast<uint8_t>(num(16 + 2 * i, 2));
    return true;
}

// The pointer leads into `interfaces`, so it holds only until that vector changes or the library
// goes away. An unknown name gives null.
const Interface* TypeLib::findInterface(std::string_view n) const {
    for (const auto& i : interfaces)
        if (i.name == n) return &i;
    return nullptr;
}

// Joins two sources: `info` brings the names, members and texts, `desc` the identifiers and the
// version. The result owns copies of its strings and so may outlive both. On return it holds two
// interfaces, the dispatch one first and the event one second, even when the class has no members
// or no events.
TypeLib describeTypeLib(const host::ClassInfo& info, const LibraryIds& desc) {
    TypeLib lib;
    lib.name = desc.name;
    lib.help = desc.help;
    lib.libId = desc.libId;
    lib.versionMajor = desc.versionMajor;
    lib.versionMinor = desc.versionMinor;
    // Identifiers are paired with enumerations by position alone, so with fewer of them the loop
    // below would read past the end of the span.
    if (desc.enumIds.size() != info.enums.size())
        throw std::logic_error("one identifier per enumeration is needed");
    for (size_t i = 0; i < info.enums.size(); ++i) {
        Enum e{std::string(info.enums[i].name), desc.enumIds[i], {}};
        for (const auto& m : info.enums[i].members)
            e.values.push_back({std::string(m.name), m.value, std::string(m.help)});
        lib.enums.push_back(std::move(e));
    }
    Interface dispatch{"_" + std::string(info.name),
                       desc.dispatchIid,
                       false,
                       {"hidden", "dual", "nonextensible"},
                       {}};
    // The reference texts are optional. A class without them, or a member they do not mention,
    // keeps empty strings, for which serialiseTypeLib() writes no attribute lines.
    const host::ClassDoc* doc = info.doc;
    auto document = [](Member& mem, const host::MemberDoc* d) {
        if (!d) return;
        mem.description = d->description;
        mem.defaultValue = d->defaultValue;
        mem.range = d->range;
        mem.bagKey = d->bagKey;
        mem.units = d->units;
    };
    for (const auto& m : info.members) {
        Member mem;
        document(mem, doc ? doc->findMember(m.name) : nullptr);
        mem.name = m.name;
        mem.dispid = m.dispid;
        mem.type = typeOf(m.type, m.enumName);
        mem.flags = memberFlags(m.flags);
        mem.help = m.help;
        mem.argName = m.argName;
        // A member that allows Method is recorded as a method, with parameters and no access
        // words. Any other is a property whose access list names what it allows: one with Get and
        // Let is stored as "get,let".
        if (m.allows(host::InvokeKind::Method)) {
            mem.kind = Member::Method;
            mem.params = params(m.params);
        } else {
            if (m.allows(host::InvokeKind::Get)) mem.access.emplace_back("get");
            if (m.allows(host::InvokeKind::Let)) mem.access.emplace_back("let");
            if (m.allows(host::InvokeKind::Set)) mem.access.emplace_back("set");
        }
        dispatch.members.push_back(std::move(mem));
    }
    Interface events{"__" + std::string(info.name), desc.eventIid, true, {"hidden"}, {}};
    for (const auto& e : info.events) {
        Member mem;
        mem.kind = Member::Event;
        document(mem, doc ? doc->findEvent(e.name) : nullptr);
        mem.name = e.name;
        mem.dispid = e.dispid;
        // The event record has no type field; parseTypeLib() fills in this same word, so both ways
        // of making a TypeLib agree.
        mem.type = "Void";
        mem.help = e.help;
        mem.params = params(e.params);
        events.members.push_back(std::move(mem));
    }
    // The names are copied before the moves below, after which `dispatch` and `events` no longer
    // hold dependable values.
    lib.defaultInterface = dispatch.name;
    lib.defaultSource = events.name;
    lib.interfaces.push_back(std::move(dispatch));
    lib.interfaces.push_back(std::move(events));
    lib.className = info.name;
    lib.progId = info.progId;
    lib.clsid = desc.clsid;
    lib.classFlags = {"control"};
    if (doc) {
        lib.description = doc->description;
        for (const auto& b : doc->bag)
            lib.bag.push_back({std::string(b.key), std::string(b.type), std::string(b.source),
                               std::string(b.writeDefault), std::string(b.readDefault),
                               std::string(host::declTypeName(b.readAs))});
    }
    return lib;
}

std::string serialiseTypeLib(const TypeLib& lib) {
    std::string out;
    // Fields must arrive escaped, since this adds nothing but the tabs and the line end. A raw tab
    // inside one would shift the fields after it. Free text therefore goes through escape() or
    // join() first, while numbers, identifiers and fixed words need neither.
    auto line = [&](std::initializer_list<std::string> fields) {
        bool first = true;
        for (const auto& f : fields) {
            if (!first) out += '\t';
            out += f;
            first = false;
        }
        out += '\n';
    };
    // An empty value writes no line, and the reader then keeps its empty default, so nothing is
    // lost on the way back.
    auto attr = [&](std::string_view name, const std::string& value) {
        if (!value.empty()) line({"attr", std::string(name), escape(value)});
    };
    line({std::string(kMagic), std::to_string(kFormatVersion)});
    line({"library", escape(lib.name), guidText(lib.libId),
          std::to_string(lib.versionMajor) + "." + std::to_string(lib.versionMinor),
          escape(lib.help)});
    for (const auto& e : lib.enums) {
        line({"enum", escape(e.name), guidText(e.guid)});
        for (const auto& v : e.values)
            line({"value", escape(v.name), std::to_string(v.value), escape(v.help)});
    }
    for (const auto& i : lib.interfaces) {
        line({i.dispinterface ? "dispinterface" : "interface", escape(i.name), guidText(i.guid),
              join(i.flags)});
        for (const auto& m : i.members) {
            switch (m.kind) {
                case Member::Property:
                    line({"property", escape(m.name), std::to_string(m.dispid), join(m.access),
                          escape(m.type), join(m.flags), escape(m.argName), escape(m.help)});
                    break;
                case Member::Method:
                    line({"method", escape(m.name), std::to_string(m.dispid), escape(m.type),
                          join(m.flags), escape(m.help)});
                    break;
                case Member::Event:
                    line({"event", escape(m.name), std::to_string(m.dispid), escape(m.help)});
                    break;
            }
            // These lines directly follow their member's line because the parser attaches them to
            // the last member it has read.
            for (const auto& p : m.params)
                line({"param", escape(p.name), escape(p.type), p.byRef ? "byref" : "byval"});
            attr("description", m.description);
            attr("default", m.defaultValue);
            attr("range", m.range);
            attr("bagkey", m.bagKey);
            attr("units", m.units);
        }
    }
    // The coclass comes after the interfaces: from this record on, an attr line describes the
    // class instead of a member, and the parser accepts persist records only after it.
    line({"coclass", escape(lib.className), guidText(lib.clsid), join(lib.classFlags),
          escape(lib.progId), escape(lib.defaultInterface), escape(lib.defaultSource)});
    attr("description", lib.description);
    for (const auto& b : lib.bag)
        line({"persist", escape(b.key), escape(b.type), escape(b.source), escape(b.writeDefault),
              escape(b.readDefault), escape(b.readAs)});
    // Marks the text as complete. A file cut off at a line end lacks this record and is refused by
    // parseTypeLib().
    line({"end"});
    return out;
}

// Goes over the lines once and fills the library as it reads; `lastMember` and `inCoclass`
// remember where dependent lines belong. A malformed line raises, so the caller gets no half-read
// library. Reading stops at the end record, and bytes after it are not looked at.
TypeLib parseTypeLib(std::string_view bytes) {
    TypeLib lib;
    size_t lineNo = 0;
    bool ended = false;
    // Points into the member vector of the newest interface, whose elements may move at the next
    // push_back. It is therefore set again after each member is added, and cleared when an
    // interface or the coclass begins.
    Member* lastMember = nullptr;
    bool inCoclass = false;
    // Returns the exception instead of throwing it, so callers write `throw fail(...)`. The line
    // number is captured by reference and is thus the current one.
    auto fail = [&](const std::string& what) -> std::runtime_error {
        return std::runtime_error("type library line " + std::to_string(lineNo) + ": " + what);
    };
    while (!bytes.empty() && !ended) {
        ++lineNo;
        const size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) throw fail("no line end");
        std::string_view text = bytes.substr(0, nl);
        bytes.remove_prefix(nl + 1);
        // The loop below puts in at least one item, so f[0] exists even for a blank line, which
        // then fails as an unknown record.
        std::vector<std::string> f;
        for (;;) {
            const size_t tab = text.find('\t');
            f.push_back(unescape(text.substr(0, tab), lineNo));
            if (tab == std::string_view::npos) break;
            text.remove_prefix(tab + 1);
        }
        // `n` counts the record's name as well, so the message gives one less: need(8) on a
        // property line says it needs 7 fields.
        auto need = [&](size_t n) {
            if (f.size() != n) throw fail(f[0] + " needs " + std::to_string(n - 1) + " fields");
        };
        auto guid = [&](const std::string& s) {
            Guid g;
            if (!parseGuid(s, g)) throw fail("bad identifier " + s);
            return g;
        };
        // stol stops at the first character that is no digit, so the length has to be compared:
        // for "12x" it uses 2 of 3 characters. That throw passes the handler below, since a
        // runtime_error is not a logic_error, while stol's own invalid_argument and out_of_range
        // are.
        auto number = [&](const std::string& s) {
            try {
                size_t used = 0;
                const long v = std::stol(s, &used);
                if (used != s.size()) throw fail("bad number " + s);
                return static_cast<int32_t>(v);
            } catch (const std::logic_error&) {
                throw fail("bad number " + s);
            }
        };
        auto currentInterface = [&]() -> Interface& {
            if (lib.interfaces.empty()) throw fail(f[0] + " outside an interface");
            return lib.interfaces.back();
        };
        const std::string& kind = f[0];
        if (lineNo == 1) {
            need(2);
            bool known = false;
            for (int v = kOldestFormat; v <= kFormatVersion; ++v)
                known = known || f[1] == std::to_string(v);
            if (kind != kMagic || !known)
                throw fail("not a type library of format " + std::to_string(kOldestFormat) +
                           " to " + std::to_string(kFormatVersion));
        } else if (kind == "library") {
            need(5);
            lib.name = f[1];
            lib.libId = guid(f[2]);
            // "8.0" has its dot at index 1, which gives major 8 and minor 0.
            const size_t dot = f[3].find('.');
            if (dot == std::string::npos) throw fail("bad version " + f[3]);
            lib.versionMajor = static_cast<uint16_t>(number(f[3].substr(0, dot)));
            lib.versionMinor = static_cast<uint16_t>(number(f[3].substr(dot + 1)));
            lib.help = f[4];
        } else if (kind == "enum") {
            need(3);
            lib.enums.push_back({f[1], guid(f[2]), {}});
        } else if (kind == "value") {
            need(4);
            if (lib.enums.empty()) throw fail("value outside an enum");
            lib.enums.back().values.push_back({f[1], number(f[2]), f[3]});
        } else if (kind == "interface" || kind == "dispinterface") {
            need(4);
            lib.interfaces.push_back(
                {f[1], guid(f[2]), kind == "dispinterface", splitList(f[3]), {}});
            lastMember = nullptr;
        } else if (kind == "property") {
            need(8);
            Member m;
            m.name = f[1];
            m.dispid = number(f[2]);
            m.access = splitList(f[3]);
            m.type = f[4];
            m.flags = splitList(f[5]);
            m.argName = f[6];
            m.help = f[7];
            currentInterface().members.push_back(std::move(m));
            lastMember = &currentInterface().members.back();
        } else if (kind == "method") {
            need(6);
            Member m;
            m.kind = Member::Method;
            m.name = f[1];
            m.dispid = number(f[2]);
            m.type = f[3];
            m.flags = splitList(f[4]);
            m.help = f[5];
            currentInterface().members.push_back(std::move(m));
            lastMember = &currentInterface().members.back();
        } else if (kind == "event") {
            need(4);
            Member m;
            m.kind = Member::Event;
            m.name = f[1];
            m.dispid = number(f[2]);
            m.type = "Void";
            m.help = f[3];
            currentInterface().members.push_back(std::move(m));
            lastMember = &currentInterface().members.back();
        } else if (kind == "param") {
            need(4);
            if (!lastMember) throw fail("param outside a member");
            if (f[3] != "byref" && f[3] != "byval") throw fail("bad passing " + f[3]);
            lastMember->params.push_back({f[1], f[2], f[3] == "byref"});
        } else if (kind == "coclass") {
            need(7);
            lib.className = f[1];
            lib.clsid = guid(f[2]);
            lib.classFlags = splitList(f[3]);
            lib.progId = f[4];
            lib.defaultInterface = f[5];
            lib.defaultSource = f[6];
            inCoclass = true;
            lastMember = nullptr;
        } else if (kind == "attr") {
            // Custom attributes: an unknown name is skipped, so later ones can be added.
            need(3);
            std::string* target = nullptr;
            // The member is tested first, which works because the coclass record clears
            // `lastMember`: a description before that record goes to the member, one after it to
            // the class.
            if (lastMember) {
                if (f[1] == "description") target = &lastMember->description;
                if (f[1] == "default") target = &lastMember->defaultValue;
                if (f[1] == "range") target = &lastMember->range;
                if (f[1] == "bagkey") target = &lastMember->bagKey;
                if (f[1] == "units") target = &lastMember->units;
            } else if (inCoclass) {
                if (f[1] == "description") target = &lib.description;
            } else {
                throw fail("attr outside a member or the class");
            }
            if (target) *target = f[2];
        } else if (kind == "persist") {
            need(7);
            if (!inCoclass) throw fail("persist before the coclass");
            lib.bag.push_back({f[1], f[2], f[3], f[4], f[5], f[6]});
        } else if (kind == "end") {
            need(1);
            ended = true;
        } else {
            throw fail("unknown record " + kind);
        }
    }
    if (!ended) throw fail("no end record");
    return lib;
}

// The listing is for reading only: names and help texts go out unescaped, and parseTypeLib() does
// not take it. Reference attributes and property-bag entries are not shown.
std::string dumpTypeLib(const TypeLib& lib) {
    std::string o;
    auto list = [](const std::vector<std::string>& v) { return v.empty() ? "-" : join(v); };
    o += "library " + lib.name + " " + guidText(lib.libId) + " version " +
         std::to_string(lib.versionMajor) + "." + std::to_string(lib.versionMinor) + "\n";
    if (!lib.help.empty()) o += "  help: " + lib.help + "\n";
    o += "coclass " + lib.className + " " + guidText(lib.clsid) + " progid " + lib.progId +
         " flags " + list(lib.classFlags) + "\n";
    o += "  default interface " + lib.defaultInterface + "\n";
    o += "  default source " + lib.defaultSource + "\n";
    for (const auto& e : lib.enums) {
        o += "enum " + e.name + " " + guidText(e.guid) + "\n";
        for (const auto& v : e.values)
            o += "  " + v.name + " = " + std::to_string(v.value) + "  help: " + v.help + "\n";
    }
    for (const auto& i : lib.interfaces) {
        o += (i.dispinterface ? "dispinterface " : "interface ") + i.name + " " + guidText(i.guid) +
             " flags " + list(i.flags) + "\n";
        for (const auto& m : i.members) {
            char id[16];
            // A DISPID is signed; the cast shows its bit pattern, so -512 prints as 0xFFFFFE00.
            std::snprintf(id, sizeof id, "0x%08X", static_cast<uint32_t>(m.dispid));
            const char* kind = m.kind == Member::Property ? "property"
                               : m.kind == Member::Method ? "method"
                                                          : "event";
            o += std::string("  ") + kind + " " + m.name + " dispid " + id;
            if (m.kind == Member::Property) o += " access " + list(m.access);
            if (m.kind != Member::Event) o += " type " + m.type;
            o += " flags " + list(m.flags) + "\n";
            for (const auto& p : m.params)
                o += "    param " + p.name + " " + p.type + (p.byRef ? " byref" : " byval") + "\n";
            if (!m.help.empty()) o += "    help: " + m.help + "\n";
        }
    }
    return o;
}

}  // namespace ctl::common
