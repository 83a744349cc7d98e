/*
 * Ties bag values, entry types and their text tags together. A single table serves both
 * directions: typeTag picks the type from the value's run-time type and looks up its tag, and
 * entryTypeNamed turns a tag back into the type.
 */
#include "form/bag_entry.hpp"

#include <array>
#include <memory>
#include <utility>

#include "host/ascii.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"

namespace form {

namespace {
// The row count is spelled out, so a new type needs a larger one. A count above the number of rows
// would leave a blank row, and an empty tag would then match it.
constexpr std::array<std::pair<std::string_view, EntryType>, 10> kTags{{
    {"Empty", EntryType::Empty},
    {"Nothing", EntryType::Nothing},
    {"Integer", EntryType::Integer},
    {"Long", EntryType::Long},
    {"Single", EntryType::Single},
    {"Double", EntryType::Double},
    {"Boolean", EntryType::Boolean},
    {"String", EntryType::String},
    {"Font", EntryType::Font},
    {"Picture", EntryType::Picture},
}};

std::string_view tagOf(EntryType t) {
    for (const auto& [tag, type] : kTags)
        if (type == t) return tag;
    return {};
}
}  // namespace

std::optional<EntryType> entryTypeNamed(std::string_view tag) {
    for (const auto& [name, type] : kTags)
        if (name == tag) return type;
    return std::nullopt;
}

std::string_view typeTag(const host::Variant& v) {
    switch (v.type()) {
        case host::VarType::Empty:
            return tagOf(EntryType::Empty);
        case host::VarType::Integer:
            return tagOf(EntryType::Integer);
        case host::VarType::Long:
            return tagOf(EntryType::Long);
        case host::VarType::Single:
            return tagOf(EntryType::Single);
        case host::VarType::Double:
            return tagOf(EntryType::Double);
        case host::VarType::Boolean:
            return tagOf(EntryType::Boolean);
        case host::VarType::String:
            return tagOf(EntryType::String);
        case host::VarType::Object:
            // Null is tested before the casts: casting a null pointer gives null as well, and
            // Nothing would end up without a tag.
            if (!v.asObject()) return tagOf(EntryType::Nothing);
            if (std::dynamic_pointer_cast<host::Font>(v.asObject())) return tagOf(EntryType::Font);
            if (std::dynamic_pointer_cast<host::Picture>(v.asObject()))
                return tagOf(EntryType::Picture);
            // An object of another class has no tag and counts as a value a form cannot hold, as
            // an array does.
            return {};
        case host::VarType::Array:
            return {};
    }
    return {};
}

bool isColourKey(std::string_view key) {
    return host::endsWithIgnoringAsciiCase(key, "color");
}

}  // namespace form
