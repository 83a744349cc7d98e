/*
 * Turns a parsed type library into the member, event, enumeration and documentation tables through
 * which the host uses a module's class. buildClass copies the library's entries into one
 * RemoteClass and gives the member at position i the accessors generated for index i. When such an
 * accessor runs, it casts the object back to RemoteControl, finds its member by that index in the
 * control's table and passes the member's dispid to invokeRemote. A failure comes back as an error
 * record and leaves the accessor as a run-time error.
 */
#include "modules/client/remote_class.hpp"

#include <array>
#include <span>
#include <utility>

#include "host/error.hpp"
#include "modules/client/remote_control.hpp"

namespace ctl::client {

void cannotCreate(const std::string& why) {
    throw host::RuntimeError(host::err::CannotCreateObject, why);
}

namespace {

// Looks the name up among the built-in types. A name that matches none of them is taken for an
// enumeration's, without checking that the library defines it. isEnum is set on both ways out, so
// its earlier value does not matter.
host::DeclType declTypeOf(std::string_view name, bool& isEnum) {
    using host::DeclType;
    static constexpr DeclType kAll[] = {DeclType::Void,    DeclType::Integer, DeclType::Long,
                                        DeclType::Single,  DeclType::Double,  DeclType::Boolean,
                                        DeclType::String,  DeclType::Color,   DeclType::Font,
                                        DeclType::Picture, DeclType::Variant, DeclType::LongArray};
    isEnum = false;
    for (DeclType t : kAll)
        if (host::declTypeName(t) == name) return t;
    isEnum = true;
    return DeclType::Enum;
}

// Names outside this list add no bit and raise no error. For example, "hidden" with "bindable"
// gives Hidden | Bindable, in either order.
uint32_t memberFlagsOf(const std::vector<std::string>& names) {
    namespace mf = host::member_flags;
    uint32_t f = 0;
    for (const auto& n : names) {
        if (n == "hidden") f |= mf::Hidden;
        if (n == "nonbrowsable") f |= mf::NonBrowsable;
        if (n == "bindable") f |= mf::Bindable;
        if (n == "immediatebind") f |= mf::ImmediateBind;
        if (n == "defaultmember") f |= mf::DefaultMember;
    }
    return f;
}

// Members reach the module through these: the accessor of member I forwards to Invoke.
constexpr size_t kMaxMembers = 64;

template <size_t I>
struct MemberThunks {
    // The cast is unchecked: these accessors may be called only on a RemoteControl.
    static RemoteControl& self(host::Dispatchable& o) { return static_cast<RemoteControl&>(o); }
    static const host::MemberInfo& member(RemoteControl& rc) { return rc.classInfo().members[I]; }
    static void raiseFrom(const host::ErrorInfo& e) {
        throw host::RuntimeError(e.number, e.description, e.source);
    }
    static void get(host::Dispatchable& o, host::Variant& result) {
        RemoteControl& rc = self(o);
        host::ErrorInfo e;
        if (!succeeded(rc.invokeRemote(member(rc).dispid, host::InvokeKind::Get, {}, &result, &e)))
            raiseFrom(e);
    }
    static void put(host::Dispatchable& o, const host::Variant& value) {
        RemoteControl& rc = self(o);
        const host::MemberInfo& m = member(rc);
        // invokeRemote takes a span of mutable variants, so the const value is copied first.
        host::Variant arg = value;
        host::ErrorInfo e;
        // A property that allows both Set and Let is written with Set.
        const auto kind =
            m.allows(host::InvokeKind::Set) ? host::InvokeKind::Set : host::InvokeKind::Let;
        if (!succeeded(rc.invokeRemote(m.dispid, kind, {&arg, 1}, nullptr, &e))) raiseFrom(e);
    }
    static void call(host::Dispatchable& o, std::span<host::Variant> args, host::Variant& result) {
        RemoteControl& rc = self(o);
        host::ErrorInfo e;
        if (!succeeded(
                rc.invokeRemote(member(rc).dispid, host::InvokeKind::Method, args, &result, &e)))
            raiseFrom(e);
    }
};

struct Thunks {
    void (*get)(host::Dispatchable&, host::Variant&);
    void (*put)(host::Dispatchable&, const host::Variant&);
    void (*call)(host::Dispatchable&, std::span<host::Variant>, host::Variant&);
};
template <size_t... I>
constexpr std::array<Thunks, sizeof...(I)> makeThunks(std::index_sequence<I...>) {
    // The pack expands in order, so element i holds the accessors of MemberThunks<i>, from 0 to
    // 63.
    return {Thunks{&MemberThunks<I>::get, &MemberThunks<I>::put, &MemberThunks<I>::call}...};
}
constexpr auto kThunks = makeThunks(std::make_index_sequence<kMaxMembers>{});

}  // namespace

std::shared_ptr<const RemoteClass> buildClass(common::TypeLib lib) {
    auto c = std::make_shared<RemoteClass>();
    // The library is stored before the lookups, so the pointers they return refer to the copy that
    // the class keeps.
    c->lib = std::move(lib);
    const common::Interface* dispatch = c->lib.findInterface(c->lib.defaultInterface);
    const common::Interface* source = c->lib.findInterface(c->lib.defaultSource);
    if (!dispatch || !source) cannotCreate("the type library lacks the class's interfaces");
    // 64 members pass and a 65th is refused; without this test kThunks[i] would be read past its
    // end.
    if (dispatch->members.size() > kMaxMembers) cannotCreate("too many members");
    c->eventIid = source->guid;
    // Each list is filled before its span is taken, since a later push_back could move its
    // elements. Growing the deque leaves the lists already in it untouched, so earlier spans stay
    // valid.
    auto paramsOf = [&](const common::Member& m) {
        auto& ps = c->params.emplace_back();
        for (const auto& p : m.params) {
            bool isEnum = false;
            ps.push_back({p.name, declTypeOf(p.type, isEnum), p.byRef});
        }
        return std::span<const host::ParamInfo>(ps);
    };
    // Members are added in the library's order with none left out, because the accessors from
    // kThunks[i] look up members[i] when they run.
    for (size_t i = 0; i < dispatch->members.size(); ++i) {
        const common::Member& m = dispatch->members[i];
        host::MemberInfo mi;
        mi.name = m.name;
        mi.dispid = m.dispid;
        bool isEnum = false;
        mi.type = declTypeOf(m.type, isEnum);
        if (isEnum) mi.enumName = m.type;
        mi.help = m.help;
        mi.flags = memberFlagsOf(m.flags);
        mi.argName = m.argName;
        if (m.kind == common::Member::Method) {
            mi.access = static_cast<uint8_t>(host::InvokeKind::Method);
            mi.params = paramsOf(m);
            mi.call = kThunks[i].call;
        } else {
            for (const auto& a : m.access) {
                if (a == "get") mi.access |= static_cast<uint8_t>(host::InvokeKind::Get);
                if (a == "let") mi.access |= static_cast<uint8_t>(host::InvokeKind::Let);
                if (a == "set") mi.access |= static_cast<uint8_t>(host::InvokeKind::Set);
            }
            // Both accessors are set whatever the library allows; the access bits alone tell which
            // of them the property offers.
            mi.get = kThunks[i].get;
            mi.put = kThunks[i].put;
        }
        c->members.push_back(mi);
    }
    for (const auto& m : source->members)
        c->events.push_back({m.name, m.dispid, paramsOf(m), m.help});
    for (const auto& e : c->lib.enums) {
        auto& ms = c->enumMembers.emplace_back();
        for (const auto& v : e.values) ms.push_back({v.name, v.value, v.help});
        c->enums.push_back({e.name, ms});
    }
    // The reference the type library carries (none in a library of the first format).
    auto docOf = [](const common::Member& m) {
        return host::MemberDoc{m.name, m.description, m.defaultValue, m.range, m.bagKey, m.units};
    };
    // This walks the same list as the loop that filled members, so documentation entry i belongs
    // to member i.
    for (const auto& m : dispatch->members) c->memberDocs.push_back(docOf(m));
    for (const auto& m : source->members) c->eventDocs.push_back(docOf(m));
    for (const auto& b : c->lib.bag) {
        bool isEnum = false;
        c->bagDocs.push_back(
            {b.key, b.type, b.source, b.writeDefault, b.readDefault, declTypeOf(b.readAs, isEnum)});
    }
    // doc and info come last, when the tables they are made from are complete. info keeps a
    // pointer to c->doc, so it is valid only while this RemoteClass lives at this address.
    c->doc = host::ClassDoc{c->lib.description, c->memberDocs, c->eventDocs, c->bagDocs};
    c->info =
        host::ClassInfo{c->lib.className, c->lib.progId, c->members, c->events, c->enums, &c->doc};
    return c;
}

}  // namespace ctl::client
