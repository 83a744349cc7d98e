/*
 * Checks a bag of named Variants in which a write stores the value only if it differs from the
 * default given with it, and a read falls back to the caller's default. Keys match without regard
 * to case, and entries keep the order in which they first came. Writing a value equal to its
 * default also takes out an earlier entry, while add stores without comparing. Objects are copied
 * on the way in and out, and so is an object passed as the default, so callers never share an
 * instance with the bag or its readers.
 */
#include "host/property_bag.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/font.hpp"

namespace host {
namespace {

std::vector<std::string> keys(const PropertyBag& bag) {
    std::vector<std::string> k;
    for (const auto& e : bag.entries()) k.push_back(e.key);
    return k;
}

TEST(PropertyBagTest, ReadGivesTheStoredVariantWithItsTypeOrTheDefault) {
    PropertyBag bag;
    bag.WriteProperty("Max", int16_t{7}, int32_t{100});
    bag.WriteProperty("Caption", "Busy", "");
    bag.WriteProperty("Ratio", 0.5f, 0.0);

    const Variant max = bag.ReadProperty("Max", int32_t{100});
    EXPECT_EQ(max.type(), VarType::Integer);  // as written, not as the default
    EXPECT_EQ(max.asInteger(), 7);
    EXPECT_EQ(bag.ReadProperty("caption", "x").asString(), "Busy");  // keys ignore case
    EXPECT_EQ(bag.ReadProperty("Ratio").type(), VarType::Single);

    // An absent key gives the caller's default with the default's type, and Empty when no default
    // is passed.
    const Variant absent = bag.ReadProperty("Min", int16_t{3});
    EXPECT_EQ(absent.type(), VarType::Integer);
    EXPECT_EQ(absent.asInteger(), 3);
    EXPECT_TRUE(bag.ReadProperty("Min").isEmpty());
}

TEST(PropertyBagTest, ValuesEqualToTheirDefaultAreLeftOut) {
    // Equality works on values across numeric types, so Long 6 equals Integer 6 and 6.0 equals 6,
    // but text is compared with its case and is not converted: "0" differs from 0. Fonts are
    // compared by content, not by instance.
    const struct {
        Variant value, defaultValue;
        bool written;
    } cases[] = {
        {Variant(int32_t{6}), Variant(int16_t{6}), false},
        {Variant(true), Variant(int16_t{1}), true},  // True is -1
        {Variant(true), Variant(int16_t{-1}), false},
        {Variant(false), Variant(int16_t{0}), false},
        {Variant(6.0), Variant(int32_t{6}), false},
        {Variant(6.5), Variant(int32_t{6}), true},
        {Variant("abc"), Variant("ABC"), true},
        {Variant("abc"), Variant("abc"), false},
        {Variant(""), Variant(), false},
        {Variant("0"), Variant(int32_t{0}), true},
        {Variant(), Variant(), false},
        {Variant::nothing(), Variant::nothing(), false},
        {Variant(std::make_shared<Font>("Arial", 9)), Variant(std::make_shared<Font>("Arial", 9)),
         false},
        {Variant(std::make_shared<Font>("Arial", 9)), Variant(std::make_shared<Font>("Arial", 10)),
         true},
        {Variant(std::make_shared<Font>("Arial", 9)), Variant::nothing(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.describe() + " with default " + c.defaultValue.describe());
        PropertyBag bag;
        bag.WriteProperty("P", c.value, c.defaultValue);
        EXPECT_EQ(bag.contains("P"), c.written);
        if (c.written) {
            // The entry keeps the value's type, not the default's: 6.5 is not turned into the Long
            // of its default.
            EXPECT_EQ(bag.ReadProperty("P").type(), c.value.type());
        }
    }
}

TEST(PropertyBagTest, EntriesKeepTheOrderOfFirstWrite) {
    PropertyBag bag;
    bag.WriteProperty("A", int32_t{1}, int32_t{0});
    bag.WriteProperty("B", int32_t{2}, int32_t{0});
    bag.WriteProperty("C", int32_t{3}, int32_t{0});
    bag.WriteProperty("a", "again", "");  // same key: newer value, same place
    // The key also keeps its first spelling, A and not a.
    EXPECT_EQ(keys(bag), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(bag.ReadProperty("A").asString(), "again");

    bag.WriteProperty("B", int32_t{0}, int32_t{0});  // back at its default: removed
    EXPECT_EQ(keys(bag), (std::vector<std::string>{"A", "C"}));
    // With the entry gone, the 0 comes from the default passed here.
    EXPECT_EQ(bag.ReadProperty("B", int32_t{0}).asLong(), 0);

    bag.add("Loaded", int32_t{0});  // a stored bag is taken as it is
    EXPECT_EQ(keys(bag), (std::vector<std::string>{"A", "C", "Loaded"}));
    EXPECT_EQ(bag.size(), 3u);
    bag.clear();
    EXPECT_TRUE(bag.empty());
}

TEST(PropertyBagTest, ObjectsAreDetachedCopiesOnWriteAndRead) {
    PropertyBag bag;
    auto font = std::make_shared<Font>("Arial", 9);
    bag.WriteProperty("Font", font, Variant::nothing());
    // Changed after the write, so a bag holding the same Font would read back 20 instead of 9.
    font->setSize(20);  // the bag keeps the value it was given
    auto first = bag.ReadProperty("Font").toObjectOf<Font>();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, font);
    EXPECT_EQ(first->size(), 9);
    EXPECT_EQ(first->name(), "Arial");

    first->setBold(true);  // nor does a reader change it for the next reader
    auto second = bag.ReadProperty("Font").toObjectOf<Font>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->bold());

    // Nothing and Empty are different values, so Nothing is stored and comes back as Nothing.
    bag.WriteProperty("Picture", Variant::nothing(), Variant());
    EXPECT_TRUE(bag.ReadProperty("Picture").isNothing());
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A control loaded without a "Font" entry must not end up sharing the container's font.
TEST(PropertyBagDefaultsTest, AbsentKeyGivesACopyOfTheDefaultObject) {
    PropertyBag bag;
    auto ambient = std::make_shared<Font>("Arial", 10);
    const Variant read = bag.ReadProperty("Font", Variant(ambient));
    const FontRef font = read.toObjectOf<Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, ambient);
    EXPECT_TRUE(font->sameValue(*ambient));
    // The result belongs to the caller alone: size 20 here must leave the ambient font at 10.
    font->setSize(20);
    EXPECT_EQ(ambient->size(), 10);
}

}  // namespace
}  // namespace host
