/*
 * Finds members in a class's table and runs them through the table's function pointers. A call by
 * name first becomes a DISPID, then invoke looks the member up again by that DISPID, checks access
 * and argument count, and calls the accessor. Errors raised by a member leave invoke as a status
 * plus an ErrorInfo; the by-name wrappers at the end turn that pair back into a RuntimeError for
 * C++ callers.
 */
#include "host/dispatch.hpp"

#include "host/ascii.hpp"

namespace host {

namespace {

// Hands back hr so that a caller can fill the error and return in one statement; a null error
// skips the details but keeps the status.
HRESULT fail(ErrorInfo* error, HRESULT hr, int32_t number, const ClassInfo& info) {
    if (error) {
        error->number = number;
        error->description = std::string(standardErrorText(number));
        error->source = std::string(info.progId);
    }
    return hr;
}

}  // namespace

std::string_view declTypeName(DeclType t) {
    switch (t) {
        case DeclType::Void:
            return "Void";
        case DeclType::Integer:
            return "Integer";
        case DeclType::Long:
            return "Long";
        case DeclType::Single:
            return "Single";
        case DeclType::Double:
            return "Double";
        case DeclType::Boolean:
            return "Boolean";
        case DeclType::String:
            return "String";
        case DeclType::Color:
            return "OLE_COLOR";
        case DeclType::Enum:
            return "Enum";
        case DeclType::Font:
            return "Font";
        case DeclType::Picture:
            return "Picture";
        case DeclType::Variant:
            return "Variant";
        case DeclType::LongArray:
            return "Long()";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "?";
}

const MemberInfo* scanMembers(std::span<const MemberInfo> members, DISPID id) noexcept {
    for (const MemberInfo& m : members)
        if (m.dispid == id) return &m;
    // The scan stops at the first match, so of two entries with one DISPID the earlier in the
    // table wins.
    return nullptr;
}

const MemberInfo* scanMembers(std::span<const MemberInfo> members, std::string_view name) noexcept {
    for (const MemberInfo& m : members)
        if (equalsIgnoringAsciiCase(m.name, name)) return &m;
    return nullptr;
}

const MemberInfo* ClassInfo::findMember(DISPID id) const noexcept {
    const MemberInfo* found = nullptr;
    // Without a built index the table is scanned instead; the index yields a position in members,
    // negative when nothing matches.
    if (index_.built()) {
        const int p = index_.find(members, id);
        if (p >= 0) found = &members[static_cast<size_t>(p)];
    } else {
        found = scanMembers(members, id);
    }
    // Runs only after the look-up by number has missed, so a member that really has DISPID 0 wins
    // over a flagged one; among several flagged members the first in table order is taken.
    if (!found && id == DISPID_VALUE)
        for (const MemberInfo& m : members)
            if (m.flags & member_flags::DefaultMember) return &m;
    return found;
}

const MemberInfo* ClassInfo::findMember(std::string_view name) const noexcept {
    if (!index_.built()) return scanMembers(members, name);
    const int p = index_.find(members, name);
    return p >= 0 ? &members[static_cast<size_t>(p)] : nullptr;
}

const EventInfo* ClassInfo::findEvent(std::string_view name) const noexcept {
    for (const EventInfo& e : events)
        if (equalsIgnoringAsciiCase(e.name, name)) return &e;
    return nullptr;
}

const EnumInfo* ClassInfo::findEnum(std::string_view name) const noexcept {
    for (const EnumInfo& e : enums)
        if (equalsIgnoringAsciiCase(e.name, name)) return &e;
    return nullptr;
}

DISPID getIDOfName(const ClassInfo& info, std::string_view name) noexcept {
    const MemberInfo* m = info.findMember(name);
    return m ? m->dispid : DISPID_UNKNOWN;
}

HRESULT invoke(Dispatchable& object, DISPID id, InvokeKind kind, std::span<Variant> args,
               Variant* result, ErrorInfo* error) noexcept {
    const ClassInfo& info = object.classInfo();
    const MemberInfo* m = info.findMember(id);
    // A read-only property has access 1 (Get), so a Let (2) gives 1 & 2 = 0 and fails with 438,
    // just like an unknown DISPID.
    if (!m || !m->allows(kind)) return fail(error, DISP_E_MEMBERNOTFOUND, err::NoSuchMember, info);
    const size_t expected = kind == InvokeKind::Method ? m->params.size()
                            : kind == InvokeKind::Get  ? 0
                                                       : 1;
    // This has to come before the accessors run: args[0] below and the method thunks index the
    // span without checking its length.
    if (args.size() != expected)
        return fail(error, DISP_E_BADPARAMCOUNT, err::WrongArgumentCount, info);
    try {
        switch (kind) {
            case InvokeKind::Get: {
                // The accessor writes to a local, so it has a target even when result is null, and
                // the caller's variant stays unchanged if the member raises.
                Variant r;
                m->get(object, r);
                if (result) *result = std::move(r);
                break;
            }
            case InvokeKind::Let:
            case InvokeKind::Set:
                m->put(object, args[0]);
                break;
            case InvokeKind::Method: {
                Variant r;
                m->call(object, args, r);
                if (result) *result = std::move(r);
                break;
            }
        }
    } catch (const RuntimeError& e) {
        if (error) {
            error->number = e.number();
            error->description = e.description();
            // An error raised without a source is attributed to the class whose member was called.
            error->source = e.source().empty() ? std::string(info.progId) : e.source();
        }
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        return fail(error, DISP_E_EXCEPTION, err::OutOfMemory, info);
    }
    return S_OK;
}

namespace {
// Passes its own ErrorInfo to invoke, so any status other than S_OK has a number, description and
// source to rethrow.
Variant invokeByName(Dispatchable& object, std::string_view name, InvokeKind kind,
                     std::span<Variant> args) {
    const DISPID id = getIDOfName(object.classInfo(), name);
    if (id == DISPID_UNKNOWN) raise(err::NoSuchMember);
    Variant result;
    ErrorInfo e;
    if (invoke(object, id, kind, args, &result, &e) != S_OK)
        throw RuntimeError(e.number, e.description, e.source);
    return result;
}
}  // namespace

Variant getProperty(Dispatchable& object, std::string_view name) {
    return invokeByName(object, name, InvokeKind::Get, {});
}
void letProperty(Dispatchable& object, std::string_view name, const Variant& value) {
    // invoke takes a span of mutable variants, so the caller's const value is copied first.
    Variant arg = value;
    invokeByName(object, name, InvokeKind::Let, std::span<Variant>(&arg, 1));
}
void setProperty(Dispatchable& object, std::string_view name, const Variant& value) {
    Variant arg = value;
    invokeByName(object, name, InvokeKind::Set, std::span<Variant>(&arg, 1));
}
Variant callMethod(Dispatchable& object, std::string_view name, std::span<Variant> args) {
    // The caller's own span goes through, which lets by-reference parameters write their values
    // back into it.
    return invokeByName(object, name, InvokeKind::Method, args);
}

}  // namespace host
