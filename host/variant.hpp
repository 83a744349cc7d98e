#pragma once
// The run-time's value type and its conversion rules.
//
// Conversions follow the rules the controls are written against: to Integer (16-bit) and Long
// (32-bit) round to nearest with ties to even and raise error 6 outside the type's range; Boolean
// True is -1 as a number and any non-zero number is True; Empty is 0, "" and False; a numeric
// string converts to its number (blanks around it allowed, &H hex and &O octal too), any other
// string raises 13; an object where a value is wanted raises 13.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

[[noreturn]] void throwTypeMismatch();

enum class VarType : uint8_t {
    Empty,
    Integer,
    Long,
    Single,
    Double,
    Boolean,
    String,
    Object,
    Array
};

std::string_view varTypeName(VarType t);

// A font or picture reference. Fonts and pictures compare by value where the property bag
// compares a value with its default; everything else compares by identity.
class Object {
  public:
    virtual ~Object() = default;
    virtual std::string_view typeName() const = 0;
    virtual bool sameValue(const Object& other) const { return this == &other; }
    // A copy with the same value; immutable payloads (decoded pixels) may be shared.
    virtual std::shared_ptr<Object> clone() const = 0;
};
using ObjectRef = std::shared_ptr<Object>;

// A one-dimensional array of Longs, passed by reference to methods that take an array.
// An undimensioned array has no bounds at all; reading them raises error 9.
struct LongArray {
    bool dimensioned = false;
    int32_t lowerBound = 0;
    std::vector<int32_t> items;

    int32_t lbound() const;
    int32_t ubound() const;
    int32_t& at(int32_t index);  // error 9 outside the bounds
};
using ArrayRef = std::shared_ptr<LongArray>;

class Variant {
  public:
    Variant() = default;  // Empty
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(bool v) : v_(Bool{v}) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(ObjectRef v) : v_(std::move(v)) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Variant(std::shared_ptr<T> v)
        : v_(ObjectRef(std::move(v))) {}
    Variant(ArrayRef v) : v_(std::move(v)) {}

    static Variant nothing() { return Variant(ObjectRef{}); }

    VarType type() const noexcept { return static_cast<VarType>(v_.index()); }
    bool isEmpty() const noexcept { return type() == VarType::Empty; }
    bool isNumeric() const noexcept;  // Integer, Long, Single, Double or Boolean
    bool isObject() const noexcept { return type() == VarType::Object; }
    bool isNothing() const noexcept { return isObject() && !std::get<ObjectRef>(v_); }

    // Conversions; each raises a RuntimeError (6 or 13) where the rules say so.
    int16_t toInteger() const;
    // The common cases inline: setters and layout code convert numbers on every call.
    int32_t toLong() const {
        if (const auto* p = std::get_if<int32_t>(&v_)) return *p;
        if (const auto* p = std::get_if<int16_t>(&v_)) return *p;
        return convertToLong();
    }
    float toSingle() const {
        if (const auto* p = std::get_if<float>(&v_)) return *p;
        return convertToSingle();
    }
    double toDouble() const;
    bool toBoolean() const;
    std::string toString() const;
    ObjectRef toObject() const;  // Object (possibly Nothing); 13 for anything else
    template <class T>
    std::shared_ptr<T> toObjectOf() const;  // Nothing, or an object of type T; 13 otherwise
    ArrayRef toArray() const;               // 13 unless an array
    // An OLE_COLOR: any number from -2^31 to 2^32-1 (negative Longs keep their bits).
    uint32_t toColor() const;

    // Direct access for code that has checked type().
    int16_t asInteger() const { return std::get<int16_t>(v_); }
    int32_t asLong() const { return std::get<int32_t>(v_); }
    float asSingle() const { return std::get<float>(v_); }
    double asDouble() const { return std::get<double>(v_); }
    bool asBoolean() const { return std::get<Bool>(v_).value; }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const ObjectRef& asObject() const { return std::get<ObjectRef>(v_); }
    const ArrayRef& asArray() const { return std::get<ArrayRef>(v_); }

    // A short description for messages and dumps: "Long 5", "String \"x\"", "Nothing".
    std::string describe() const;

  private:
    int32_t convertToLong() const;
    float convertToSingle() const;
    struct Bool {
        bool value;
    };
    std::variant<std::monostate, int16_t, int32_t, float, double, Bool, std::string, ObjectRef,
                 ArrayRef>
        v_;
};

template <class T>
std::shared_ptr<T> Variant::toObjectOf() const {
    ObjectRef o = toObject();
    if (!o) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(o);
    if (!typed) throwTypeMismatch();
    return typed;
}

// Equality as the property bag needs it: numbers by value across types (Boolean as -1/0, Empty
// as 0), strings exactly (Empty as ""), objects by identity or, for fonts and pictures, by value.
bool bagEqual(const Variant& a, const Variant& b);

// Numeric helpers for the controls' arithmetic. They sit on painting loops, so the checks are
// inline and only raising the error is not. Rounding is the default mode's, half to even.
namespace detail {
[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivideByZero(double dividend);
}  // namespace detail
// Round half to even in the default rounding mode, without a library call: adding and taking
// away 1.5 * 2^52 leaves no fraction bits, so the sum is rounded as the hardware rounds (to even).
// Larger magnitudes are integers already; NaN goes through rint and stays NaN.
inline double roundHalfEven(double v) {
    constexpr double kShift = 6755399441055744.0;                         // 1.5 * 2^52
    if (std::fabs(v) < 2251799813685248.0) return (v + kShift) - kShift;  // |v| < 2^51
    return std::rint(v);
}
// Round half to even; 6 outside -32768..32767 (and for NaN).
inline int16_t cint(double v) {
#if defined(__SSE2__)
    // The conversion instruction rounds as roundHalfEven does, and answers INT32_MIN for NaN
    // and for anything beyond 32 bits, which the range check refuses like any other overflow.
    const int32_t i = _mm_cvtsd_si32(_mm_set_sd(v));
    if (i < -32768 || i > 32767) detail::raiseOverflow();
    return static_cast<int16_t>(i);
#else
    const double r = roundHalfEven(v);
    if (!(r >= -32768.0 && r <= 32767.0)) detail::raiseOverflow();
    return static_cast<int16_t>(r);
#endif
}
// Round half to even; 6 outside the 32-bit range.
inline int32_t clng(double v) {
    const double r = roundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) detail::raiseOverflow();
    return static_cast<int32_t>(r);
}
// 6 when a finite value is beyond the Single range.
inline float csng(double v) {
    if (std::isfinite(v) && std::fabs(v) > 3.4028234663852886e38) detail::raiseOverflow();
    float s = static_cast<float>(v);
#if defined(__GNUC__) && !defined(__clang__) && defined(__SSE2__)
    // GCC 12 folds a vectorised double-Single-double round trip away as if it widened (two
    // coordinates rounded side by side came out unrounded at -O3); the empty asm keeps the
    // rounding out of the vectoriser's reach.
    asm("" : "+x"(s));
#endif
    return s;
}
// The "\" operator: both operands rounded to Long, then a quotient truncated toward zero.
// Error 11 for a zero divisor, 6 when the quotient overflows.
int32_t intDiv(double a, double b);
// The "/" operator: error 11 for x / 0, error 6 for 0 / 0 and for an infinite quotient.
inline double fdiv(double a, double b) {
    if (b == 0) detail::raiseDivideByZero(a);
    const double q = a / b;
    if (!std::isfinite(q)) detail::raiseOverflow();
    return q;
}

// Text of a number as the run-time writes it: "50", "-3", "8.25" (a Single keeps 7 significant
// digits, a Double 15), "1E+15".
std::string formatDouble(double v);
std::string formatSingle(float v);
// The Double written by the shortest decimal that reads back as this Single: 18.181818, not
// 18.18181800842285. What a Single shows where only Doubles are stored (scripts, JSON).
double shortestDouble(float v);
// Str(): the text of a number with a blank in the sign position of a non-negative one (" 50").
std::string Str(const Variant& v);

// Parses a numeric string; returns false if the text is not a number.
// The value is the one the run-time would see (hex up to 4 digits is a 16-bit value).
bool parseNumber(std::string_view text, double& out);

}  // namespace host
