/*
 * Keeps a flat list of class descriptions paired with factories, and finds entries by a linear
 * scan that ignores ASCII case. Adding, removing and looking up compare identifiers the same way,
 * so an identifier has at most one entry. The table holds only the address of a ClassInfo, which
 * must outlive its entry.
 */
#include "host/class_table.hpp"
#include "host/ascii.hpp"

#include <algorithm>

namespace host {

const ClassTable::Entry* ClassTable::findEntry(std::string_view progId) const {
    for (const Entry& e : entries_)
        if (equalsIgnoringAsciiCase(e.info->progId, progId)) return &e;
    return nullptr;
}

void ClassTable::add(const ClassInfo& info, Factory factory) {
    for (Entry& e : entries_)
        if (equalsIgnoringAsciiCase(e.info->progId, info.progId)) {
            // Overwriting in place keeps the class's position in the order progIds reports.
            e = {&info, std::move(factory)};
            return;
        }
    entries_.push_back({&info, std::move(factory)});
}

bool ClassTable::remove(std::string_view progId) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return equalsIgnoringAsciiCase(e.info->progId, progId);
    });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

const ClassInfo* ClassTable::find(std::string_view progId) const {
    const Entry* e = findEntry(progId);
    return e ? e->info : nullptr;
}

std::unique_ptr<Dispatchable> ClassTable::create(std::string_view progId, Site& site) const {
    const Entry* e = findEntry(progId);
    if (!e)
        raise(err::InvalidCall,
              "No control class is registered as \"" + std::string(progId) + "\"");
    return e->factory(site);
}

// The views borrow text the table does not own.
std::vector<std::string_view> ClassTable::progIds() const {
    std::vector<std::string_view> ids;
    for (const Entry& e : entries_) ids.push_back(e.info->progId);
    return ids;
}

}  // namespace host
