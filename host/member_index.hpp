#pragma once
// Constant-time look-up of a class's members by DISPID and by name, built with the member table.
//
// Both are small open-addressing tables of member positions. A table too large for them leaves
// the index empty, and the callers fall back to walking the members in order, which stays the
// reference the index must agree with: the first member with a DISPID or name wins.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/ascii.hpp"

namespace host {

struct MemberInfo;

class MemberIndex {
  public:
    static constexpr size_t kSlots = 128;              // a power of two
    static constexpr size_t kMaxMembers = kSlots / 2;  // keeps the probe chains short

    constexpr MemberIndex() = default;
    template <class Member>
    constexpr explicit MemberIndex(std::span<const Member> members) {
        if (members.size() > kMaxMembers) return;
        for (size_t i = 0; i < members.size(); ++i) {
            insertId(members, i);
            insertName(members, i);
        }
        built_ = true;
    }

    // Whether the index holds the table; if not, the callers search it in order.
    constexpr bool built() const noexcept { return built_; }

    // The position of the first member with `id`, or -1.
    template <class Member>
    constexpr int find(std::span<const Member> members, int32_t id) const noexcept {
        for (size_t s = idHash(id);; s = (s + 1) & (kSlots - 1)) {
            const int p = ids_[s] - 1;
            if (p < 0 || members[static_cast<size_t>(p)].dispid == id) return p;
        }
    }
    // The position of the first member named `name` (ASCII case ignored), or -1.
    template <class Member>
    constexpr int find(std::span<const Member> members, std::string_view name) const noexcept {
        for (size_t s = nameHash(name);; s = (s + 1) & (kSlots - 1)) {
            const int p = names_[s] - 1;
            if (p < 0 || equalsIgnoringAsciiCase(members[static_cast<size_t>(p)].name, name))
                return p;
        }
    }

    static constexpr size_t idHash(int32_t id) noexcept {
        return (static_cast<uint32_t>(id) * 0x9E3779B1u) >> 25;  // the top 7 bits: 128 slots
    }
    static constexpr size_t nameHash(std::string_view name) noexcept {
        uint32_t h = 2166136261u;  // FNV-1a over the case-folded bytes
        for (const char c : name) {
            const auto b = static_cast<unsigned char>(c);
            h = (h ^ (b >= 'A' && b <= 'Z' ? b | 0x20u : b)) * 16777619u;
        }
        return (h ^ (h >> 15)) & (kSlots - 1);
    }

  private:
    using Slots = std::array<uint8_t, kSlots>;
    // Puts position `i` at the first free slot from `s` on, unless a slot on the way already
    // holds an equal member: the first wins.
    template <class Same>
    static constexpr void insert(Slots& slots, size_t s, size_t i, Same same) {
        for (;; s = (s + 1) & (kSlots - 1)) {
            if (slots[s] == 0) {
                slots[s] = static_cast<uint8_t>(i + 1);
                return;
            }
            if (same(slots[s] - 1u)) return;
        }
    }
    template <class Member>
    constexpr void insertId(std::span<const Member> members, size_t i) {
        insert(ids_, idHash(members[i].dispid), i,
               [&](size_t p) { return members[p].dispid == members[i].dispid; });
    }
    template <class Member>
    constexpr void insertName(std::span<const Member> members, size_t i) {
        insert(names_, nameHash(members[i].name), i,
               [&](size_t p) { return equalsIgnoringAsciiCase(members[p].name, members[i].name); });
    }

    // Member position + 1; 0 is an empty slot.
    Slots ids_{};
    Slots names_{};
    bool built_ = false;
};

}  // namespace host
