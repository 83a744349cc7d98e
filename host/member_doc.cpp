/*
 * Looks up a class's descriptions by walking its lists in order, ignoring ASCII case; the first
 * match wins and no match gives a null pointer. What comes back points into the class's own
 * tables, not to a copy.
 */
#include "host/member_doc.hpp"

#include "host/ascii.hpp"

namespace host {

namespace {
const MemberDoc* findIn(std::span<const MemberDoc> docs, std::string_view name) {
    for (const MemberDoc& d : docs)
        if (equalsIgnoringAsciiCase(d.name, name)) return &d;
    return nullptr;
}
}  // namespace

const MemberDoc* ClassDoc::findMember(std::string_view name) const noexcept {
    return findIn(members, name);
}

const MemberDoc* ClassDoc::findEvent(std::string_view name) const noexcept {
    return findIn(events, name);
}

const BagEntryDoc* ClassDoc::findBagEntry(std::string_view key) const noexcept {
    for (const BagEntryDoc& b : bag)
        if (equalsIgnoringAsciiCase(b.key, key)) return &b;
    return nullptr;
}

}  // namespace host
