/*
 * Compares stored bag entries with the entries a class documents, without running the control. One
 * check lists the keys no documented entry covers; the other, after a load has failed, replays the
 * documented conversion of each value in bag order until one fails with the same error number.
 * Neither has anything to report for a class without documentation.
 */
#include "form/bag_check.hpp"

#include "host/font.hpp"
#include "host/picture.hpp"

namespace form {

std::vector<std::string> unreadKeys(const host::ClassInfo& info,
                                    std::span<const host::PropertyBag::Entry> entries) {
    std::vector<std::string> r;
    if (!info.doc || info.doc->bag.empty()) return r;
    for (const auto& e : entries)
        if (!info.doc->findBagEntry(e.key)) r.push_back(e.key);
    return r;
}

namespace {

// Converts as the control's read of the entry does; the run-time error number if that fails.
std::optional<int32_t> conversionError(const host::Variant& v, host::DeclType as) {
    // The converted values are dropped; only whether the call throws counts.
    try {
        switch (as) {
            case host::DeclType::Integer:
                v.toInteger();
                break;
            case host::DeclType::Long:
            case host::DeclType::Color:
                v.toLong();
                break;
            case host::DeclType::Boolean:
                v.toBoolean();
                break;
            case host::DeclType::String:
                v.toString();
                break;
            case host::DeclType::Font:
                v.toObjectOf<host::Font>();
                break;
            case host::DeclType::Picture:
                v.toObjectOf<host::Picture>();
                break;
            // Types not listed above count as convertible, so an entry read as one of them is
            // never named as the fault.
            default:
                break;
        }
    } catch (const host::RuntimeError& e) {
        return e.number();
    }
    return std::nullopt;
}

}  // namespace

std::optional<LoadFault> findLoadFault(const host::ClassInfo& info,
                                       std::span<const host::PropertyBag::Entry> entries,
                                       const host::RuntimeError& error) {
    if (!info.doc) return std::nullopt;
    for (const auto& e : entries) {
        const host::BagEntryDoc* b = info.doc->findBagEntry(e.key);
        if (!b) continue;
        // An entry that converts gives nullopt, which equals no error number, so the search moves
        // on.
        if (conversionError(e.value, b->readAs) == error.number())
            return LoadFault{e.key, e.value.describe() + " where " +
                                        std::string(host::declTypeName(b->readAs)) + " is read"};
    }
    return std::nullopt;
}

}  // namespace form
