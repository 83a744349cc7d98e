/*
 * Collects a bar's value, range and caption by name and works out a percentage from them. A number
 * that cannot be read or converted is left out rather than failing the whole, and the percentage
 * then stays empty.
 */
#include "form/bar_accessibility.hpp"

#include "host/error.hpp"

namespace form {

namespace {

std::optional<host::Variant> member(host::Dispatchable& control, const char* name) {
    try {
        return host::getProperty(control, name);
    } catch (const host::RuntimeError&) {
        return std::nullopt;  // a class without the member
    }
}

std::optional<int32_t> number(host::Dispatchable& control, const char* name) {
    const std::optional<host::Variant> v = member(control, name);
    if (!v) return std::nullopt;
    try {
        return static_cast<int32_t>(v->toLong());
    } catch (const host::RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace

BarAccessibility barAccessibility(host::Dispatchable& control) {
    BarAccessibility a;
    a.value = number(control, "Value");
    a.minimum = number(control, "Min");
    a.maximum = number(control, "Max");
    if (const std::optional<host::Variant> c = member(control, "Caption")) {
        const std::string caption = c->toString();
        if (caption.find_first_not_of(" \t\r\n") != std::string::npos) a.caption = caption;
    }
    if (a.value && a.minimum && a.maximum && *a.maximum != *a.minimum) {
        // Widened to 64 bits because the difference of two Longs can exceed 32. The division drops
        // the fraction: 30 in 10 to 60 gives 2000 / 50, "40%", and 1 in 0 to 3 gives "33%".
        const long long percent = (static_cast<long long>(*a.value) - *a.minimum) * 100 /
                                  (static_cast<long long>(*a.maximum) - *a.minimum);
        a.percent = std::to_string(percent) + "%";
    }
    return a;
}

}  // namespace form
