#include "host/variant.hpp"
#include "host/ascii.hpp"

#include <locale.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "host/error.hpp"

namespace host {

void throwTypeMismatch() {
    raise(err::TypeMismatch);
}

std::string_view varTypeName(VarType t) {
    switch (t) {
        case VarType::Empty:
            return "Empty";
        case VarType::Integer:
            return "Integer";
        case VarType::Long:
            return "Long";
        case VarType::Single:
            return "Single";
        case VarType::Double:
            return "Double";
        case VarType::Boolean:
            return "Boolean";
        case VarType::String:
            return "String";
        case VarType::Object:
            return "Object";
        case VarType::Array:
            return "Array";
    }
    return "?";
}

int32_t LongArray::lbound() const {
    if (!dimensioned) raise(err::SubscriptOutOfRange);
    return lowerBound;
}

int32_t LongArray::ubound() const {
    if (!dimensioned) raise(err::SubscriptOutOfRange);
    // The sum is done in 64 bits. A dimensioned array without items ends one below its lower
    // bound: lower bound 0 gives -1.
    return static_cast<int32_t>(lowerBound + static_cast<int64_t>(items.size()) - 1);
}

int32_t& LongArray::at(int32_t index) {
    // Widening before the subtraction matters: index 2147483647 with lower bound -1 would overflow
    // 32 bits.
    if (!dimensioned || index < lowerBound ||
        static_cast<int64_t>(index) - lowerBound >= static_cast<int64_t>(items.size()))
        raise(err::SubscriptOutOfRange);
    return items[static_cast<size_t>(static_cast<int64_t>(index) - lowerBound)];
}

// ---- numeric helpers -------------------------------------------------------------------------

namespace {

// strtod and printf follow the process locale, which a host may set to the user's (GUI toolkits
// do): "2.5" would then read as 2 and print as "2,5". Numbers here always use the C locale.
class CNumericLocale {
  public:
    // uselocale switches the calling thread only and returns what was in force, so other threads
    // keep their locale. If the C locale could not be created, previous_ stays null and the
    // destructor restores nothing.
    CNumericLocale() : previous_(c() ? uselocale(c()) : nullptr) {}
    ~CNumericLocale() {
        if (previous_) uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

  private:
    static locale_t c() {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        return locale;
    }
    locale_t previous_;
};

// Round half to even; the default floating-point environment rounds to nearest-even.
double roundEven(double v) {
    return roundHalfEven(v);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// &H / &O literals: up to 4 hex digits (6 octal) make a 16-bit value, more make a 32-bit value,
// so "&HFFFF" is -1 and "&HFFFF&" (Long suffix) is 65535, as the run-time reads literals.
bool parseRadix(std::string_view s, double& out) {
    int radix = 16;
    if (s.size() >= 2 && (s[1] == 'H' || s[1] == 'h')) {
        s.remove_prefix(2);
    } else if (s.size() >= 2 && (s[1] == 'O' || s[1] == 'o')) {
        radix = 8;
        s.remove_prefix(2);
    } else {
        // An ampersand without a letter also means octal: "&17" is 15.
        radix = 8;
        s.remove_prefix(1);
    }
    bool longSuffix = false;
    if (!s.empty() && s.back() == '&') {
        longSuffix = true;
        s.remove_suffix(1);
    }
    // A bare prefix such as "&H" or "&H&" has no digits and is not a number.
    if (s.empty()) return false;
    uint64_t value = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        if (d >= radix) return false;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        // Testing after every digit keeps value within 32 bits before the next multiplication, so
        // even a very long literal cannot wrap the 64-bit accumulator.
        if (value > 0xFFFFFFFFull) raise(err::Overflow);
    }
    // The value decides here, not the count of digits typed, so leading zeros change nothing:
    // "&H8000" is -32768 and "&H8000&" is 32768.
    if (!longSuffix && value <= 0xFFFF)
        out = static_cast<int16_t>(static_cast<uint16_t>(value));
    else
        out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
}

// Checks the whole grammar by hand and copies it to buf, because strtod alone would also take hex,
// "inf" and "nan" and would ignore trailing text. A D exponent is rewritten for strtod: "1.5D3"
// becomes "1.5e3", which is 1500.
bool parseDecimal(std::string_view s, double& out) {
    size_t i = 0;
    std::string buf;
    buf.reserve(s.size());
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf += s[i++];
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') buf += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        buf += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') buf += s[i++], ++digits;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        buf += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf += s[i++];
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') buf += s[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    double v;
    {
        CNumericLocale c;
        v = std::strtod(buf.c_str(), nullptr);
    }
    // "1e400" is well formed but reads as infinity, so it raises Overflow instead of returning
    // false.
    if (!std::isfinite(v)) raise(err::Overflow);
    out = v;
    return true;
}

std::string formatG(double v, int precision) {
    if (v == 0) return "0";  // also -0
    char buf[64];
    {
        CNumericLocale c;
        // %G drops trailing zeros and turns to an exponent once the number needs more digits than
        // the precision: at 15 digits, 0.1 + 0.2 prints "0.3" and 1e15 prints "1E+15".
        std::snprintf(buf, sizeof buf, "%.*G", precision, v);
    }
    std::string s(buf);
    return s;
}

}  // namespace

// Returns false for text that is not a number and leaves out untouched; a well-formed number that
// is too large raises Overflow instead.
bool parseNumber(std::string_view text, double& out) {
    std::string_view s = trimBlanks(text);
    if (s.empty()) return false;
    if (s.front() == '&') return parseRadix(s, out);
    return parseDecimal(s, out);
}

namespace detail {
void raiseOverflow() {
    raise(err::Overflow);
}
void raiseDivideByZero(double dividend) {
    // 0/0 and NaN/0 report Overflow; any other dividend, such as 5, reports DivisionByZero.
    raise(dividend == 0 || std::isnan(dividend) ? err::Overflow : err::DivisionByZero);
}
}  // namespace detail

int32_t intDiv(double a, double b) {
    int64_t x = clng(a);
    int64_t y = clng(b);
    if (y == 0) raise(err::DivisionByZero);
    int64_t q = x / y;  // C++ truncates toward zero
    // Only -2147483648 divided by -1 gets here, giving 2147483648; the 64-bit operands make that
    // quotient representable.
    if (q > std::numeric_limits<int32_t>::max()) raise(err::Overflow);
    return static_cast<int32_t>(q);
}

std::string formatDouble(double v) {
    return formatG(v, 15);
}
std::string formatSingle(float v) {
    return formatG(static_cast<double>(v), 7);
}

// Widens a Single by way of the shortest decimal text that identifies it: 0.1f becomes 0.1, where
// a plain cast gives 0.10000000149011612. to_chars and from_chars ignore the locale, so no guard
// is needed.
double shortestDouble(float v) {
    if (!std::isfinite(v)) return v;
    char buf[32];
    const auto text = std::to_chars(buf, buf + sizeof buf, v);
    double out = v;
    std::from_chars(buf, text.ptr, out);
    return out;
}

// ---- Variant ---------------------------------------------------------------------------------

bool Variant::isNumeric() const noexcept {
    switch (type()) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Boolean:
            return true;
        default:
            return false;
    }
}

double Variant::toDouble() const {
    switch (type()) {
        case VarType::Empty:
            return 0;
        case VarType::Integer:
            return asInteger();
        case VarType::Long:
            return asLong();
        case VarType::Single:
            return asSingle();
        case VarType::Double:
            return asDouble();
        case VarType::Boolean:
            // True is -1, all bits set, as in the platform's Boolean.
            return asBoolean() ? -1 : 0;
        case VarType::String: {
            double d;
            if (!parseNumber(asString(), d)) throwTypeMismatch();
            return d;
        }
        case VarType::Object:
        case VarType::Array:
            throwTypeMismatch();
    }
    throwTypeMismatch();
}

int16_t Variant::toInteger() const {
    if (type() == VarType::Integer) return asInteger();
    return cint(toDouble());
}

int32_t Variant::convertToLong() const {
    return clng(toDouble());
}

float Variant::convertToSingle() const {
    return csng(toDouble());
}

bool Variant::toBoolean() const {
    switch (type()) {
        case VarType::Boolean:
            return asBoolean();
        case VarType::String: {
            std::string_view s = trimBlanks(asString());
            if (equalsIgnoringAsciiCase(s, "true")) return true;
            if (equalsIgnoringAsciiCase(s, "false")) return false;
            // Other text has to be a number: "2" is true, "0" is false, "yes" raises TypeMismatch.
            return toDouble() != 0;
        }
        default:
            return toDouble() != 0;
    }
}

std::string Variant::toString() const {
    switch (type()) {
        case VarType::Empty:
            return {};
        case VarType::Integer:
            return std::to_string(asInteger());
        case VarType::Long:
            return std::to_string(asLong());
        case VarType::Single:
            return formatSingle(asSingle());
        case VarType::Double:
            return formatDouble(asDouble());
        case VarType::Boolean:
            return asBoolean() ? "True" : "False";
        case VarType::String:
            return asString();
        case VarType::Object:
        case VarType::Array:
            throwTypeMismatch();
    }
    throwTypeMismatch();
}

ObjectRef Variant::toObject() const {
    if (type() != VarType::Object) throwTypeMismatch();
    return asObject();
}

ArrayRef Variant::toArray() const {
    if (type() != VarType::Array) throwTypeMismatch();
    return asArray();
}

uint32_t Variant::toColor() const {
    // A Long keeps its bit pattern, so -1 becomes 0xFFFFFFFF.
    if (type() == VarType::Long) return static_cast<uint32_t>(asLong());
    double r = roundEven(toDouble());
    // The range covers both signed and unsigned 32-bit readings of a colour. Written as a
    // negation, the test also rejects NaN.
    if (!(r >= -2147483648.0 && r <= 4294967295.0)) raise(err::Overflow);
    // Negative values pass through int32_t because converting a negative double straight to an
    // unsigned type is undefined.
    return r < 0 ? static_cast<uint32_t>(static_cast<int32_t>(r)) : static_cast<uint32_t>(r);
}

// Unlike toString, this accepts objects and arrays, and a null object reads "Nothing".
std::string Variant::describe() const {
    switch (type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::String:
            return "String \"" + asString() + "\"";
        case VarType::Object:
            return asObject() ? std::string(asObject()->typeName()) : std::string("Nothing");
        case VarType::Array:
            return "Array";
        default:
            return std::string(varTypeName(type())) + " " + toString();
    }
}

std::string Str(const Variant& v) {
    if (v.type() == VarType::Boolean) return v.toString();
    double d = v.toDouble();
    std::string text = v.isNumeric() ? v.toString() : formatDouble(d);
    // The blank stands where a minus sign would: 5 gives " 5", -5 gives "-5". Strings are
    // converted first, so "&H10" gives " 16".
    if (!(d < 0)) text.insert(text.begin(), ' ');
    return text;
}

bool bagEqual(const Variant& a, const Variant& b) {
    const VarType ta = a.type(), tb = b.type();
    // Computed percentages and positions are Doubles: compared without the general conversions.
    if (ta == VarType::Double && tb == VarType::Double) return a.asDouble() == b.asDouble();
    if (ta == VarType::Empty && tb == VarType::Empty) return true;
    // Numeric types compare by value, so Integer 1 equals Double 1 and True equals -1. Empty
    // counts as 0 here and as empty text in the string comparison below. A string never equals a
    // number: "1" and 1 fall through to false.
    if ((a.isNumeric() || ta == VarType::Empty) && (b.isNumeric() || tb == VarType::Empty))
        return a.toDouble() == b.toDouble();
    if ((ta == VarType::String || ta == VarType::Empty) &&
        (tb == VarType::String || tb == VarType::Empty))
        return a.toString() == b.toString();
    if (ta == VarType::Object && tb == VarType::Object) {
        const ObjectRef &x = a.asObject(), &y = b.asObject();
        // The same reference, or two null ones, settles it before sameValue is called, which needs
        // both objects.
        if (x == y) return true;
        if (!x || !y) return false;
        return x->sameValue(*y);
    }
    if (ta == VarType::Array && tb == VarType::Array) return a.asArray() == b.asArray();
    return false;
}

}  // namespace host
