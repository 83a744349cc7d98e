#pragma once
// An ordered bag of typed entries: what a control saves and loads its properties through.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.hpp"

namespace host {

class PropertyBag {
  public:
    struct Entry {
        std::string key;
        Variant value;
    };

    // The stored value, or `defaultValue` when the key is absent. Keys match without regard to
    // ASCII case. Objects come back as copies (a default object too), so two instances loaded
    // from one bag share nothing with each other or with the container.
    Variant ReadProperty(std::string_view key, const Variant& defaultValue = {}) const;

    // Stores `value` (keeping its variant type), or leaves the key out when the value equals the
    // default (numbers by value, see bagEqual). A key written again takes the newer value in its
    // original place; one written again at its default is removed.
    void WriteProperty(std::string_view key, const Variant& value,
                       const Variant& defaultValue = {});

    std::span<const Entry> entries() const { return entries_; }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    // For containers loading a stored bag: appends without comparing to any default.
    void add(std::string key, Variant value);

  private:
    const Entry* find(std::string_view key) const;
    std::vector<Entry> entries_;
};

// The typed values controls read and write their entries with: a Long (a colour keeps its 32
// bits), an Integer, and a colour back from whatever number was stored.
namespace bag {
inline Variant Long(int32_t v) {
    return Variant(v);
}
inline Variant Long(uint32_t colour) {
    return Variant(static_cast<int32_t>(colour));
}
inline Variant Integer(int16_t v) {
    return Variant(v);
}
inline uint32_t colourOf(const Variant& v) {
    return static_cast<uint32_t>(v.toLong());
}
}  // namespace bag

// A copy of the value in which an object is a copy of its own (a value, not a shared reference).
Variant detachedCopy(const Variant& v);

}  // namespace host
