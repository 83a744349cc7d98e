/*
 * Keeps entries in a vector in the order they were first written and finds them by a linear walk
 * that ignores ASCII case. ReadProperty and WriteProperty pass values through detachedCopy, while
 * add stores what it is given.
 */
#include "host/property_bag.hpp"
#include "host/ascii.hpp"

#include <algorithm>

namespace host {

Variant detachedCopy(const Variant& v) {
    // A null object reference has nothing to clone and is returned as it is.
    if (v.isObject() && v.asObject()) return Variant(v.asObject()->clone());
    return v;
}

const PropertyBag::Entry* PropertyBag::find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (equalsIgnoringAsciiCase(e.key, key)) return &e;
    return nullptr;
}

Variant PropertyBag::ReadProperty(std::string_view key, const Variant& defaultValue) const {
    const Entry* e = find(key);
    return detachedCopy(e ? e->value : defaultValue);
}

void PropertyBag::WriteProperty(std::string_view key, const Variant& value,
                                const Variant& defaultValue) {
    const bool atDefault = bagEqual(value, defaultValue);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return equalsIgnoringAsciiCase(e.key, key); });
    if (atDefault) {
        if (it != entries_.end()) entries_.erase(it);
        return;
    }
    if (it != entries_.end())
        it->value = detachedCopy(value);
    else
        entries_.push_back({std::string(key), detachedCopy(value)});
}

// Does not look for an existing key: of two equal keys, find returns the earlier one.
void PropertyBag::add(std::string key, Variant value) {
    entries_.push_back({std::move(key), std::move(value)});
}

}  // namespace host
