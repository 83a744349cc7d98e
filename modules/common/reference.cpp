#include "modules/common/reference.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace ctl::common {

namespace {

const host::MemberDoc kNoDoc{};

const host::MemberDoc& memberDoc(const host::ClassInfo& info, std::string_view name) {
    const host::MemberDoc* d = info.doc ? info.doc->findMember(name) : nullptr;
    return d ? *d : kNoDoc;
}

const host::MemberDoc& eventDoc(const host::ClassInfo& info, std::string_view name) {
    const host::MemberDoc* d = info.doc ? info.doc->findEvent(name) : nullptr;
    return d ? *d : kNoDoc;
}

std::span<const host::BagEntryDoc> bagOf(const host::ClassInfo& info) {
    return info.doc ? info.doc->bag : std::span<const host::BagEntryDoc>{};
}

// The bag entries a property is stored under, in write order.
std::vector<const host::BagEntryDoc*> entriesOf(const host::ClassInfo& info,
                                                std::string_view keys) {
    std::vector<const host::BagEntryDoc*> r;
    while (!keys.empty()) {
        const size_t comma = keys.find(',');
        std::string_view k = keys.substr(0, comma);
        while (!k.empty() && k.front() == ' ') k.remove_prefix(1);
        if (const host::BagEntryDoc* b = info.doc ? info.doc->findBagEntry(k) : nullptr)
            r.push_back(b);
        if (comma == std::string_view::npos) break;
        keys.remove_prefix(comma + 1);
    }
    return r;
}

std::string paramList(std::span<const host::ParamInfo> ps) {
    std::string r;
    for (const auto& p : ps) {
        if (!r.empty()) r += ", ";
        r += std::string(p.byRef ? "ByRef " : "ByVal ") + std::string(p.name) + " As " +
             std::string(host::declTypeName(p.type));
    }
    return r;
}

std::string stored(const host::BagEntryDoc& b) {
    return "\"" + std::string(b.key) + "\": written as " + std::string(b.type) + " from " +
           std::string(b.source) + ", left out at " + std::string(b.writeDefault) + "; read with " +
           std::string(b.readDefault);
}

std::string cell(std::string_view s) {
    std::string r;
    for (char c : s) {
        if (c == '|') r += '\\';
        r += c;
    }
    return r.empty() ? "-" : r;
}

bool isProperty(const host::MemberInfo& m) {
    return !m.allows(host::InvokeKind::Method);
}

}  // namespace

std::string typeName(const host::MemberInfo& m) {
    if (m.type == host::DeclType::Enum) return std::string(m.enumName);
    return std::string(host::declTypeName(m.type));
}

std::string accessText(const host::MemberInfo& m) {
    if (m.allows(host::InvokeKind::Method)) return "method";
    std::string r;
    auto add = [&](host::InvokeKind k, const char* name) {
        if (!m.allows(k)) return;
        if (!r.empty()) r += ", ";
        r += name;
    };
    add(host::InvokeKind::Get, "get");
    add(host::InvokeKind::Let, "let");
    add(host::InvokeKind::Set, "set");
    return r;
}

std::string flagsText(uint32_t f) {
    namespace mf = host::member_flags;
    std::string r;
    auto add = [&](uint32_t bit, const char* name) {
        if (!(f & bit)) return;
        if (!r.empty()) r += ", ";
        r += name;
    };
    add(mf::Hidden, "hidden");
    add(mf::NonBrowsable, "nonbrowsable");
    add(mf::Bindable, "bindable");
    add(mf::ImmediateBind, "immediatebind");
    add(mf::DefaultMember, "defaultmember");
    return r;
}

std::string dispidText(host::DISPID id) {
    if (id >= -1024 && id <= 1024) return std::to_string(id);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(id));
    return buf;
}

std::string referenceMarkdown(const host::ClassInfo& info) {
    std::string o;
    o += "# " + std::string(info.name) + " (`" + std::string(info.progId) + "`)\n\n";
    o += "<!-- Generated from the member tables by the `reference` build target; do not edit. "
         "-->\n\n";
    if (info.doc && !info.doc->description.empty())
        o += std::string(info.doc->description) + "\n\n";
    o += "Colours are `OLE_COLOR` values: 0x00BBGGRR for a plain colour, 0x800000nn for system "
         "colour nn. Twips are 1/1440 inch. Help strings are the control's own texts.\n\n";

    o += "## Properties\n\n";
    o += "| Property | Type | Access | Default | DISPID | Bag key |\n|---|---|---|---|---|---|\n";
    for (const auto& m : info.members) {
        if (!isProperty(m)) continue;
        const auto& d = memberDoc(info, m.name);
        o += "| `" + std::string(m.name) + "` | " + cell(typeName(m)) + " | " + accessText(m) +
             " | " + cell(d.defaultValue) + " | " + dispidText(m.dispid) + " | " + cell(d.bagKey) +
             " |\n";
    }
    o += "\n";
    for (const auto& m : info.members) {
        if (!isProperty(m)) continue;
        const auto& d = memberDoc(info, m.name);
        o += "### " + std::string(m.name) + "\n\n";
        if (!d.description.empty()) o += std::string(d.description) + "\n\n";
        o += "- Type `" + typeName(m) + "`, " + accessText(m) + "; DISPID " + dispidText(m.dispid);
        if (!m.argName.empty()) o += "; setter argument `" + std::string(m.argName) + "`";
        const std::string flags = flagsText(m.flags);
        o += "; flags: " + (flags.empty() ? std::string("none") : flags) + "\n";
        o += "- Default: " + cell(d.defaultValue) + "\n";
        o += "- Values: " + cell(d.range) + "\n";
        const auto entries = entriesOf(info, d.bagKey);
        if (entries.empty()) o += "- Stored: not stored\n";
        for (const auto* b : entries) o += "- Stored: " + stored(*b) + "\n";
        o += "- Help string: " +
             (m.help.empty() ? std::string("none") : "\"" + std::string(m.help) + "\"") + "\n\n";
    }

    bool anyMethod = false;
    for (const auto& m : info.members) anyMethod = anyMethod || !isProperty(m);
    if (anyMethod) {
        o += "## Methods\n\n";
        for (const auto& m : info.members) {
            if (isProperty(m)) continue;
            const auto& d = memberDoc(info, m.name);
            o += "### " + std::string(m.name) + "(" + paramList(m.params) + ")\n\n";
            if (!d.description.empty()) o += std::string(d.description) + "\n\n";
            o += "- Returns " + std::string(host::declTypeName(m.type)) + "; DISPID " +
                 dispidText(m.dispid) + "\n";
            o += "- Arguments: " + cell(d.range) + "\n";
            o += "- Help string: " +
                 (m.help.empty() ? std::string("none") : "\"" + std::string(m.help) + "\"") +
                 "\n\n";
        }
    }

    o += "## Events\n\n";
    if (info.events.empty()) o += "The class raises no events.\n\n";
    for (const auto& e : info.events) {
        const auto& d = eventDoc(info, e.name);
        o += "### " + std::string(e.name) + "(" + paramList(e.params) + ")\n\n";
        if (!d.description.empty()) o += std::string(d.description) + "\n\n";
        o += "- DISPID " + dispidText(e.dispid) + "\n";
        o += "- Arguments: " + cell(d.units) + "\n";
        o += "- Help string: " +
             (e.help.empty() ? std::string("none") : "\"" + std::string(e.help) + "\"") + "\n\n";
    }

    o += "## Enumerations\n\n";
    for (const auto& en : info.enums) {
        o += "### " + std::string(en.name) + "\n\n| Name | Value | Help string |\n|---|---|---|\n";
        for (const auto& v : en.members)
            o += "| `" + std::string(v.name) + "` | " + std::to_string(v.value) + " | " +
                 cell(v.help) + " |\n";
        o += "\n";
    }

    o += "## Property-bag entries\n\nIn the order the control writes them. An entry equal to "
         "its write default is left out; a missing entry reads as the read default, which is not "
         "always the write default.\n\n";
    o += "| # | Key | Type written | From | Write default | Read default, and where it goes | "
         "Read as |\n|---|---|---|---|---|---|---|\n";
    int n = 0;
    for (const auto& b : bagOf(info))
        o += "| " + std::to_string(++n) + " | \"" + std::string(b.key) + "\" | " + cell(b.type) +
             " | " + cell(b.source) + " | " + cell(b.writeDefault) + " | " + cell(b.readDefault) +
             " | " +
             (b.readAs == host::DeclType::Variant ? std::string("as stored")
                                                  : std::string(host::declTypeName(b.readAs))) +
             " |\n";
    return o;
}

std::string referenceText(const host::ClassInfo& info) {
    std::string o;
    o += std::string(info.name) + " (" + std::string(info.progId) + ")\n";
    if (info.doc && !info.doc->description.empty())
        o += "  " + std::string(info.doc->description) + "\n";
    auto line = [&](const char* label, std::string_view value) {
        if (!value.empty()) o += "    " + std::string(label) + ": " + std::string(value) + "\n";
    };
    o += "\nProperties\n";
    for (const auto& m : info.members) {
        if (!isProperty(m)) continue;
        const auto& d = memberDoc(info, m.name);
        o += "  " + std::string(m.name) + "  " + typeName(m) + "  " + accessText(m) + "  DISPID " +
             dispidText(m.dispid);
        const std::string flags = flagsText(m.flags);
        if (!flags.empty()) o += "  [" + flags + "]";
        o += "\n";
        line("description", d.description);
        line("default", d.defaultValue);
        line("values", d.range);
        for (const auto* b : entriesOf(info, d.bagKey)) line("stored", stored(*b));
        line("help", m.help);
    }
    for (const auto& m : info.members) {
        if (isProperty(m)) continue;
        const auto& d = memberDoc(info, m.name);
        o += "\nMethod " + std::string(m.name) + "(" + paramList(m.params) + ")  DISPID " +
             dispidText(m.dispid) + "\n";
        line("description", d.description);
        line("arguments", d.range);
        line("help", m.help);
    }
    o += "\nEvents\n";
    if (info.events.empty()) o += "  none\n";
    for (const auto& e : info.events) {
        const auto& d = eventDoc(info, e.name);
        o += "  " + std::string(e.name) + "(" + paramList(e.params) + ")  DISPID " +
             dispidText(e.dispid) + "\n";
        line("description", d.description);
        line("arguments", d.units);
        line("help", e.help);
    }
    o += "\nEnumerations\n";
    for (const auto& en : info.enums) {
        o += "  " + std::string(en.name) + "\n";
        for (const auto& v : en.members)
            o += "    " + std::to_string(v.value) + "  " + std::string(v.name) + "\n";
    }
    o += "\nProperty-bag entries, in write order\n";
    int n = 0;
    for (const auto& b : bagOf(info)) o += "  " + std::to_string(++n) + ". " + stored(b) + "\n";
    return o;
}

std::string referenceJson(const host::ClassInfo& info) {
    using nlohmann::ordered_json;
    ordered_json j;
    j["class"] = info.name;
    j["progid"] = info.progId;
    j["description"] = info.doc ? info.doc->description : "";
    auto params = [](std::span<const host::ParamInfo> ps) {
        ordered_json a = ordered_json::array();
        for (const auto& p : ps)
            a.push_back(
                {{"name", p.name}, {"type", host::declTypeName(p.type)}, {"byref", p.byRef}});
        return a;
    };
    ordered_json members = ordered_json::array();
    for (const auto& m : info.members) {
        const auto& d = memberDoc(info, m.name);
        ordered_json x;
        x["name"] = m.name;
        x["kind"] = isProperty(m) ? "property" : "method";
        x["dispid"] = m.dispid;
        x["type"] = typeName(m);
        x["access"] = accessText(m);
        x["flags"] = flagsText(m.flags);
        x["argument"] = m.argName;
        if (!isProperty(m)) x["params"] = params(m.params);
        x["help"] = m.help;
        x["description"] = d.description;
        x["default"] = d.defaultValue;
        x["values"] = d.range;
        x["bag_key"] = d.bagKey;
        members.push_back(std::move(x));
    }
    j["members"] = std::move(members);
    ordered_json events = ordered_json::array();
    for (const auto& e : info.events) {
        const auto& d = eventDoc(info, e.name);
        events.push_back({{"name", e.name},
                          {"dispid", e.dispid},
                          {"params", params(e.params)},
                          {"help", e.help},
                          {"description", d.description},
                          {"arguments", d.units}});
    }
    j["events"] = std::move(events);
    ordered_json enums = ordered_json::array();
    for (const auto& en : info.enums) {
        ordered_json values = ordered_json::array();
        for (const auto& v : en.members)
            values.push_back({{"name", v.name}, {"value", v.value}, {"help", v.help}});
        enums.push_back({{"name", en.name}, {"values", std::move(values)}});
    }
    j["enums"] = std::move(enums);
    ordered_json bag = ordered_json::array();
    for (const auto& b : bagOf(info))
        bag.push_back({{"key", b.key},
                       {"type", b.type},
                       {"from", b.source},
                       {"write_default", b.writeDefault},
                       {"read_default", b.readDefault},
                       {"read_as", host::declTypeName(b.readAs)}});
    j["bag"] = std::move(bag);
    return j.dump(2) + "\n";
}

}  // namespace ctl::common
