#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/picture.hpp"
#include "host/property_bag.hpp"
#include "host/site.hpp"
#include "modules/client/module_file.hpp"
#include "modules/common/reference.hpp"
#include "ombre/ombre.hpp"
#include "prg/prg.hpp"

namespace ctl::testing {
namespace {

using host::Variant;

struct Class {
    const char* name;
    const host::ClassInfo& (*info)();
    const char* module;
};
const Class kClasses[] = {{"Ombre", &ombre::Ombre::typeInfo, OMBREBAR_MODULE},
                          {"Prg", &prg::Prg::typeInfo, VELUBAR_MODULE}};

// Every member and event has its reference, every reference names a member, and every bag key
// a property names is an entry of the class's bag.
TEST(ReferenceTest, EveryMemberAndEventIsDescribed) {
    for (const Class& c : kClasses) {
        SCOPED_TRACE(c.name);
        const host::ClassInfo& info = c.info();
        ASSERT_NE(info.doc, nullptr);
        const host::ClassDoc& doc = *info.doc;
        EXPECT_FALSE(doc.description.empty());
        for (const auto& m : info.members) {
            SCOPED_TRACE(m.name);
            const host::MemberDoc* d = doc.findMember(m.name);
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->description.empty());
            EXPECT_FALSE(d->range.empty());
            if (m.allows(host::InvokeKind::Method)) continue;
            EXPECT_FALSE(d->defaultValue.empty());
            EXPECT_FALSE(d->bagKey.empty()) << "every property of both controls is stored";
            std::string keys(d->bagKey);
            for (size_t at = 0; at != std::string::npos;) {
                const size_t comma = keys.find(',', at);
                std::string key = keys.substr(at, comma == std::string::npos ? comma : comma - at);
                key.erase(0, key.find_first_not_of(' '));
                EXPECT_NE(doc.findBagEntry(key), nullptr) << key;
                at = comma == std::string::npos ? comma : comma + 1;
            }
        }
        for (const auto& d : doc.members) EXPECT_NE(info.findMember(d.name), nullptr) << d.name;
        ASSERT_EQ(doc.events.size(), info.events.size());
        for (const auto& e : info.events) {
            const host::MemberDoc* d = doc.findEvent(e.name);
            ASSERT_NE(d, nullptr) << e.name;
            EXPECT_FALSE(d->description.empty());
            EXPECT_FALSE(d->units.empty());
        }
    }
}

host::PictureRef picture(uint32_t argb) {
    return std::make_shared<host::Picture>(std::make_shared<host::Picture::Data>(
        host::Picture::Data{host::PictureFormat::Png, {1, 2, 3}, host::Image(2, 2, argb)}));
}

// A value unlike every write default, of the type the documented entry is read as.
Variant unlikeDefault(const host::BagEntryDoc& b) {
    switch (b.readAs) {
        case host::DeclType::Integer:
            return Variant(int16_t{3});
        case host::DeclType::Boolean:
            return Variant(b.key == "Enabled" ? false : true);
        case host::DeclType::String:
            return Variant(std::string("Загрузка"));
        case host::DeclType::Font:
            return Variant(std::make_shared<host::Font>("DejaVu Sans", 13));
        case host::DeclType::Picture:
            return Variant(picture(0xFF336699));
        default:
            return Variant(int32_t{3});  // a colour, a style, a bound: valid for each
    }
}

std::string_view tagOf(const Variant& v) {
    if (v.isObject() && v.asObject()) return v.asObject()->typeName();
    return host::varTypeName(v.type());
}

template <class Control>
std::vector<host::PropertyBag::Entry> roundTrip(const host::ClassDoc& doc) {
    host::BasicSite site;
    host::PropertyBag in;
    for (const auto& b : doc.bag) in.add(std::string(b.key), unlikeDefault(b));
    Control control{site};
    control.initialize();
    control.load(in);
    host::PropertyBag out;
    control.save(out);
    return {out.entries().begin(), out.entries().end()};
}

// Loaded with a value unlike its write default in every documented entry, the control writes
// every entry back, in the documented order and as the documented type.
TEST(ReferenceTest, BagEntriesAreTheOnesWrittenInWriteOrder) {
    const host::ClassDoc* docs[] = {ombre::Ombre::typeInfo().doc, prg::Prg::typeInfo().doc};
    const std::vector<host::PropertyBag::Entry> written[] = {roundTrip<ombre::Ombre>(*docs[0]),
                                                             roundTrip<prg::Prg>(*docs[1])};
    for (int i = 0; i < 2; ++i) {
        const host::ClassDoc& doc = *docs[i];
        std::vector<std::string> documented, keys;
        for (const auto& b : doc.bag) documented.emplace_back(b.key);
        for (const auto& e : written[i]) keys.push_back(e.key);
        ASSERT_EQ(keys, documented);
        for (size_t k = 0; k < doc.bag.size(); ++k) {
            SCOPED_TRACE(doc.bag[k].key);
            if (!doc.bag[k].type.starts_with("as held")) {
                EXPECT_EQ(tagOf(written[i][k].value), doc.bag[k].type);
            }
        }
    }
}

// A host reading a module file without running it gets the very reference the member tables
// give, texts, defaults and bag entries included.
TEST(ReferenceTest, TheTypeLibraryCarriesTheWholeReference) {
    for (const Class& c : kClasses) {
        SCOPED_TRACE(c.name);
        const auto described = client::describeClass(c.module);
        EXPECT_EQ(common::referenceMarkdown(*described), common::referenceMarkdown(c.info()));
        EXPECT_EQ(common::referenceJson(*described), common::referenceJson(c.info()));
    }
}

}  // namespace
}  // namespace ctl::testing
