#pragma once
// Typed property-bag entries as a container stores them outside the control (form files,
// scripts): the type tags, the ranges of the whole-number types and the colour keys.

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/variant.hpp"

namespace form {

enum class EntryType {
    Empty,
    Nothing,
    Integer,
    Long,
    Single,
    Double,
    Boolean,
    String,
    Font,
    Picture
};

// The type tags of bag entries: "Empty", "Integer", "Long", "Single", "Double", "Boolean",
// "String", "Font", "Picture", "Nothing"; an empty view for a value a form cannot hold.
std::string_view typeTag(const host::Variant& v);
// The type a tag names (matched exactly), or none.
std::optional<EntryType> entryTypeNamed(std::string_view tag);

// A Long stored under a key that names a colour (one ending in "Color", in any case) is an
// OLE_COLOR: it is written, and crosses into scripts, as its unsigned 32 bits (0x8000000F, not
// -2147483633). Every other Long is a signed number.
bool isColourKey(std::string_view key);

inline constexpr int64_t kIntegerMin = -32768, kIntegerMax = 32767;
inline constexpr int64_t kLongMin = -0x80000000ll;
// The largest Long an entry takes: a colour's unsigned bits reach 0xFFFFFFFF.
inline constexpr int64_t longMax(bool colour) {
    return colour ? 0xFFFFFFFFll : 0x7FFFFFFFll;
}
// The Long of a whole number in [kLongMin, longMax(true)], colours by their 32 bits.
inline host::Variant longEntry(int64_t n) {
    return host::Variant(static_cast<int32_t>(static_cast<uint32_t>(n)));
}

}  // namespace form
