#pragma once
// What a reference of a class needs beyond its type information: for each member and event an
// English description (beside the control's own help string), the default a new instance has,
// the values that apply and what happens outside them, the property-bag key, the units of event
// arguments; and the class's property-bag entries in the order they are written. The member
// table carries it (ClassInfo::doc), the type library copies it, the reference pages, the
// describe commands and the form loader's diagnostics read it.

#include <cstdint>
#include <span>
#include <string_view>

namespace host {

enum class DeclType : uint8_t;

struct MemberDoc {
    std::string_view name;          // the member or event described
    std::string_view description;   // English
    std::string_view defaultValue;  // a new instance's value (properties)
    std::string_view range;   // what applies, and what happens outside it (error, ignored, stored)
    std::string_view bagKey;  // the property-bag key(s), comma-separated; empty when not stored
    std::string_view units;   // events: what the arguments mean and in which units
};

// One property-bag entry as UserControl_WriteProperties writes it.
struct BagEntryDoc {
    std::string_view key;
    std::string_view type;          // the variant type written ("Long", "as held", ...)
    std::string_view source;        // where the written value comes from
    std::string_view writeDefault;  // the default passed on writing: the entry is left out at it
    std::string_view readDefault;   // the default(s) passed on reading, and where the value goes
    DeclType readAs;                // the conversion on reading; Variant: stored as read
};

struct ClassDoc {
    std::string_view description;
    std::span<const MemberDoc> members;
    std::span<const MemberDoc> events;
    std::span<const BagEntryDoc> bag;  // in write order

    const MemberDoc* findMember(std::string_view name) const noexcept;
    const MemberDoc* findEvent(std::string_view name) const noexcept;
    // Keys match without regard to ASCII case, as the bag's own look-ups do.
    const BagEntryDoc* findBagEntry(std::string_view key) const noexcept;
};

}  // namespace host
