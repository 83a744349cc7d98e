/*
 * Checks the hashed look-up of members by DISPID and by name against scanMembers, on tables made
 * to collide, repeat and differ only in case. A helper builds a table for a wanted size, and two
 * more derive from it the ids and names to ask for, both present ones and near misses. The first
 * test questions the index directly; the second goes through ClassInfo, with tables that do and do
 * not get an index.
 */
#include "host/member_index.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/dispatch.hpp"

namespace host {
namespace {

struct Plain : Dispatchable {
    const ClassInfo& classInfo() const override { return *info; }
    int32_t value() const { return 0; }
    const ClassInfo* info = nullptr;
};

// Members whose DISPIDs and names collide in the index's hashes, repeat (the first must win) and
// differ only in case; the look-ups probe past them.
struct Table {
    std::deque<std::string> names;  // stable storage for the members' names
    std::vector<MemberInfo> members;
    void add(std::string name, DISPID id) {
        names.push_back(std::move(name));
        // The member is made from the stored string, as the parameter ends with this call.
        MemberInfo m = property<&Plain::value>(names.back(), id);
        members.push_back(m);
    }
};

Table collidingTable(size_t count) {
    Table t;
    // Every DISPID in one hash slot: their product with the hash constant shares the top bits.
    for (size_t i = 0; t.members.size() < count / 2; ++i) {
        const auto id = static_cast<DISPID>(0x68030000 + i);
        if (MemberIndex::idHash(id) == MemberIndex::idHash(0x68030000))
            t.add("Member" + std::to_string(i), id);
    }
    t.add("Value", DISPID_VALUE);
    t.add("VALUE", 7);             // a repeated name, another DISPID
    t.add("Other", DISPID_VALUE);  // a repeated DISPID
    t.add("Font", DISPID_FONT);
    // Fillers take -700, -701 and on downwards, so they repeat neither each other nor the positive
    // colliding ids.
    for (size_t i = 0; t.members.size() < count; ++i) t.add("x" + std::to_string(i), -700 - int(i));
    return t;
}

std::vector<DISPID> probeIds(const Table& t) {
    std::vector<DISPID> ids = {0, 1, -1, 7, DISPID_FONT, 0x68030000, 0x7FFFFFFF, INT32_MIN};
    for (const MemberInfo& m : t.members) ids.insert(ids.end(), {m.dispid, m.dispid + 1});
    return ids;
}
std::vector<std::string> probeNames(const Table& t) {
    // Besides other spellings of Value in case, these are one letter short, one letter long, or of
    // the same length with one character changed, so a match on length or prefix alone is caught.
    std::vector<std::string> names = {"", "value", "vALUE", "Valu", "Values", "font", "V@lue"};
    for (const MemberInfo& m : t.members) {
        std::string upper(m.name), longer(m.name);
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        longer += '_';
        names.insert(names.end(), {std::string(m.name), upper, longer});
    }
    return names;
}

TEST(MemberIndexTest, AgreesWithTheMembersInOrder) {
    for (const size_t count : {size_t{0}, size_t{4}, size_t{30}, MemberIndex::kMaxMembers}) {
        SCOPED_TRACE(count);
        const Table t = collidingTable(count);
        const std::span<const MemberInfo> members(t.members);
        const MemberIndex index(members);
        ASSERT_TRUE(index.built());
        for (const DISPID id : probeIds(t)) {
            SCOPED_TRACE(id);
            // find gives a position, negative for none. Comparing addresses rather than values
            // tells a repeated member from the first one, which has to win.
            const int p = index.find(members, id);
            EXPECT_EQ(p < 0 ? nullptr : &members[size_t(p)], scanMembers(members, id));
        }
        for (const std::string& name : probeNames(t)) {
            SCOPED_TRACE(name);
            const int p = index.find(members, std::string_view(name));
            EXPECT_EQ(p < 0 ? nullptr : &members[size_t(p)], scanMembers(members, name));
        }
    }
}

TEST(MemberIndexTest, ClassInfoAnswersTheSameWithAndWithoutTheIndex) {
    for (const size_t count : {size_t{12}, MemberIndex::kMaxMembers + 1, size_t{200}}) {
        SCOPED_TRACE(count);
        const Table t = collidingTable(count);
        const ClassInfo info{"T", "Lib.T", t.members, {}, {}};
        EXPECT_EQ(MemberIndex(std::span<const MemberInfo>(t.members)).built(),
                  count <= MemberIndex::kMaxMembers);
        for (const DISPID id : probeIds(t)) {
            if (id == DISPID_VALUE) continue;  // also reaches the default member; below
            EXPECT_EQ(info.findMember(id), scanMembers(t.members, id)) << id;
        }
        // Value and Other share DISPID_VALUE, and the earlier one must answer.
        EXPECT_EQ(info.findMember(DISPID_VALUE)->name, "Value");
        for (const std::string& name : probeNames(t))
            EXPECT_EQ(info.findMember(name), scanMembers(t.members, name)) << name;
    }
}

}  // namespace
}  // namespace host
