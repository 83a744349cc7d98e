#pragma once
// Late-bound dispatch driven by one member table per control class.
//
// A class declares each member once (name, DISPID, access, declared type, help string, flags,
// accessor); the same table answers name look-ups, invokes members with variant arguments,
// describes the class's type information and, later, feeds automation and documentation.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "host/color.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "host/member_doc.hpp"
#include "host/member_index.hpp"
#include "host/variant.hpp"

namespace host {

class Picture;
using PictureRef = std::shared_ptr<Picture>;

using DISPID = int32_t;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_FONT = -512;

inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

enum class InvokeKind : uint8_t { Get = 1, Let = 2, Set = 4, Method = 8 };

// Declared types of members and parameters, as the type information reports them.
enum class DeclType : uint8_t {
    Void,
    Integer,
    Long,
    Single,
    Double,
    Boolean,
    String,
    Color,
    Enum,
    Font,
    Picture,
    Variant,
    LongArray
};
std::string_view declTypeName(DeclType t);

namespace member_flags {
inline constexpr uint32_t Hidden = 1;
inline constexpr uint32_t NonBrowsable = 2;
inline constexpr uint32_t Bindable = 4;
inline constexpr uint32_t ImmediateBind = 8;
inline constexpr uint32_t DefaultMember = 16;
}  // namespace member_flags

class Dispatchable;

struct ParamInfo {
    std::string_view name;
    DeclType type = DeclType::Variant;
    bool byRef = false;
};

struct MemberInfo {
    std::string_view name;
    DISPID dispid = DISPID_UNKNOWN;
    uint8_t access = 0;  // InvokeKind bits
    DeclType type = DeclType::Void;
    std::string_view enumName;  // for DeclType::Enum
    std::string_view help;
    uint32_t flags = 0;
    std::string_view argName;           // the setter's argument ("New_Value")
    std::span<const ParamInfo> params;  // a method's parameters
    void (*get)(Dispatchable&, Variant& result) = nullptr;
    void (*put)(Dispatchable&, const Variant& value) = nullptr;  // let or set
    void (*call)(Dispatchable&, std::span<Variant> args, Variant& result) = nullptr;

    bool allows(InvokeKind k) const { return (access & static_cast<uint8_t>(k)) != 0; }
};

struct EnumMember {
    std::string_view name;
    int32_t value;
    std::string_view help;
};

struct EnumInfo {
    std::string_view name;
    std::span<const EnumMember> members;
};

struct EventInfo {
    std::string_view name;
    DISPID dispid;
    std::span<const ParamInfo> params;
    std::string_view help;
};

// Type information of one class: its members, events and the enumerations of its library.
// The member look-ups go through an index built here with the table, so the table is given
// once, at construction.
struct ClassInfo {
    std::string_view name;    // "Ombre"
    std::string_view progId;  // "OmbrebarLib.Ombre"
    std::span<const MemberInfo> members;
    std::span<const EventInfo> events;
    std::span<const EnumInfo> enums;
    // The reference of the class: descriptions, defaults, ranges, persistence (none if null).
    const ClassDoc* doc = nullptr;

    constexpr ClassInfo() = default;
    constexpr ClassInfo(std::string_view name, std::string_view progId,
                        std::span<const MemberInfo> members, std::span<const EventInfo> events,
                        std::span<const EnumInfo> enums, const ClassDoc* doc = nullptr)
        : name(name),
          progId(progId),
          members(members),
          events(events),
          enums(enums),
          doc(doc),
          index_(members) {}

    // DISPID 0 reaches the member with that DISPID, else the one flagged as default member.
    const MemberInfo* findMember(DISPID id) const noexcept;
    // Case-insensitive, as late-bound callers spell names as they please.
    const MemberInfo* findMember(std::string_view name) const noexcept;
    const EventInfo* findEvent(std::string_view name) const noexcept;
    const EnumInfo* findEnum(std::string_view name) const noexcept;

  private:
    MemberIndex index_;
};

// The plain look-ups the index stands in for: the members in table order.
const MemberInfo* scanMembers(std::span<const MemberInfo> members, DISPID id) noexcept;
const MemberInfo* scanMembers(std::span<const MemberInfo> members, std::string_view name) noexcept;

// Anything dispatch can reach: a control instance, or a small test class.
class Dispatchable {
  public:
    virtual ~Dispatchable() = default;
    virtual const ClassInfo& classInfo() const = 0;
};

struct ErrorInfo {
    int32_t number = 0;
    std::string description;
    std::string source;
};

// GetIDsOfNames for one name: the DISPID, or DISPID_UNKNOWN.
DISPID getIDOfName(const ClassInfo& info, std::string_view name) noexcept;

// Invoke: S_OK, or a failure status with `error` (if given) holding the run-time error:
// 438 for an unknown member or an access it does not offer, 450 for a wrong argument count,
// 13 or 6 for a failed conversion, or whatever the member raised.
HRESULT invoke(Dispatchable& object, DISPID id, InvokeKind kind, std::span<Variant> args,
               Variant* result, ErrorInfo* error) noexcept;

// Throwing conveniences for C++ callers (the form host, tests): failures raise RuntimeError.
Variant getProperty(Dispatchable& object, std::string_view name);
void letProperty(Dispatchable& object, std::string_view name, const Variant& value);
void setProperty(Dispatchable& object, std::string_view name, const Variant& value);
Variant callMethod(Dispatchable& object, std::string_view name, std::span<Variant> args);

// ---- building member tables ------------------------------------------------------------------

namespace detail {

template <class T>
struct DeclOf;
template <>
struct DeclOf<int16_t> : std::integral_constant<DeclType, DeclType::Integer> {};
template <>
struct DeclOf<int32_t> : std::integral_constant<DeclType, DeclType::Long> {};
template <>
struct DeclOf<float> : std::integral_constant<DeclType, DeclType::Single> {};
template <>
struct DeclOf<double> : std::integral_constant<DeclType, DeclType::Double> {};
template <>
struct DeclOf<bool> : std::integral_constant<DeclType, DeclType::Boolean> {};
template <>
struct DeclOf<std::string> : std::integral_constant<DeclType, DeclType::String> {};
template <>
struct DeclOf<uint32_t> : std::integral_constant<DeclType, DeclType::Color> {};
template <>
struct DeclOf<FontRef> : std::integral_constant<DeclType, DeclType::Font> {};
template <>
struct DeclOf<PictureRef> : std::integral_constant<DeclType, DeclType::Picture> {};
template <>
struct DeclOf<Variant> : std::integral_constant<DeclType, DeclType::Variant> {};
template <>
struct DeclOf<ArrayRef> : std::integral_constant<DeclType, DeclType::LongArray> {};

template <class T>
T fromVariant(const Variant& v) {
    if constexpr (std::is_same_v<T, int16_t>)
        return v.toInteger();
    else if constexpr (std::is_same_v<T, int32_t>)
        return v.toLong();
    else if constexpr (std::is_same_v<T, float>)
        return v.toSingle();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBoolean();
    else if constexpr (std::is_same_v<T, std::string>)
        return v.toString();
    else if constexpr (std::is_same_v<T, uint32_t>)
        return v.toColor();
    else if constexpr (std::is_same_v<T, FontRef>)
        return v.toObjectOf<Font>();
    else if constexpr (std::is_same_v<T, PictureRef>)
        return v.toObjectOf<Picture>();
    else if constexpr (std::is_same_v<T, ArrayRef>)
        return v.toArray();
    else
        return v;
}

template <class T>
Variant toVariant(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, uint32_t>)
        return Variant(static_cast<int32_t>(value));  // OLE_COLOR travels as a Long
    else
        return Variant(std::forward<T>(value));
}

template <class F>
struct MemFn;
template <class C, class R, class... A>
struct MemFn<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemFn<R (C::*)(A...) const> : MemFn<R (C::*)(A...)> {};
// noexcept is part of the type: accessors declared noexcept need their own forms.
template <class C, class R, class... A>
struct MemFn<R (C::*)(A...) noexcept> : MemFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemFn<R (C::*)(A...) const noexcept> : MemFn<R (C::*)(A...)> {};

template <auto Getter>
void getThunk(Dispatchable& o, Variant& result) {
    using Fn = MemFn<decltype(Getter)>;
    result = toVariant((static_cast<typename Fn::Class&>(o).*Getter)());
}

template <auto Setter>
void putThunk(Dispatchable& o, const Variant& value) {
    using Fn = MemFn<decltype(Setter)>;
    using Arg = std::remove_cvref_t<std::tuple_element_t<0, typename Fn::Args>>;
    (static_cast<typename Fn::Class&>(o).*Setter)(fromVariant<Arg>(value));
}

// Methods: a parameter declared as T& is by reference: the caller's variant gets the value back.
template <auto Fn, size_t... I>
void callWith(Dispatchable& o, [[maybe_unused]] std::span<Variant> args, Variant& result,
              std::index_sequence<I...>) {
    using M = MemFn<decltype(Fn)>;
    auto converted = std::tuple{
        fromVariant<std::remove_cvref_t<std::tuple_element_t<I, typename M::Args>>>(args[I])...};
    auto& self = static_cast<typename M::Class&>(o);
    if constexpr (std::is_void_v<typename M::Result>) {
        (self.*Fn)(std::get<I>(converted)...);
        result = Variant();
    } else {
        result = toVariant((self.*Fn)(std::get<I>(converted)...));
    }
    (
        [&] {
            using P = std::tuple_element_t<I, typename M::Args>;
            if constexpr (std::is_lvalue_reference_v<P> &&
                          !std::is_const_v<std::remove_reference_t<P>>)
                args[I] = toVariant(std::get<I>(converted));
        }(),
        ...);
}

template <auto Fn>
void callThunk(Dispatchable& o, std::span<Variant> args, Variant& result) {
    using M = MemFn<decltype(Fn)>;
    callWith<Fn>(o, args, result, std::make_index_sequence<M::arity>{});
}

}  // namespace detail

// A property with a getter and optionally a setter (nullptr for read-only). A setter taking a
// font or picture is a set-by-reference, any other a let. `enumName` makes the declared type
// that enumeration (the accessor then works on 32-bit integers).
template <auto Getter, auto Setter = nullptr>
constexpr MemberInfo property(std::string_view name, DISPID dispid, std::string_view help = {},
                              uint32_t flags = 0, std::string_view argName = {},
                              std::string_view enumName = {}) {
    using G = detail::MemFn<decltype(Getter)>;
    using T = std::remove_cvref_t<typename G::Result>;
    MemberInfo m;
    m.name = name;
    m.dispid = dispid;
    m.type = enumName.empty() ? detail::DeclOf<T>::value : DeclType::Enum;
    m.enumName = enumName;
    m.help = help;
    m.flags = flags;
    m.argName = argName;
    m.access = static_cast<uint8_t>(InvokeKind::Get);
    m.get = &detail::getThunk<Getter>;
    if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
        constexpr bool byRef = std::is_same_v<T, FontRef> || std::is_same_v<T, PictureRef>;
        m.access |= static_cast<uint8_t>(byRef ? InvokeKind::Set : InvokeKind::Let);
        m.put = &detail::putThunk<Setter>;
    }
    return m;
}

template <auto Fn>
constexpr MemberInfo method(std::string_view name, DISPID dispid, std::span<const ParamInfo> params,
                            std::string_view help = {}, uint32_t flags = 0) {
    using M = detail::MemFn<decltype(Fn)>;
    using R = std::remove_cvref_t<typename M::Result>;
    // invoke checks the argument count against `params`, and the thunk reads one argument per
    // C++ parameter: a list of another length would read past the caller's arguments. In a
    // constexpr table this is a compile error.
    if (params.size() != M::arity)
        throw std::logic_error("method(): the parameter list does not match the function");
    MemberInfo m;
    m.name = name;
    m.dispid = dispid;
    if constexpr (std::is_void_v<R>)
        m.type = DeclType::Void;
    else
        m.type = detail::DeclOf<R>::value;
    m.help = help;
    m.flags = flags;
    m.params = params;
    m.access = static_cast<uint8_t>(InvokeKind::Method);
    m.call = &detail::callThunk<Fn>;
    return m;
}

}  // namespace host
