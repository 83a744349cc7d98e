/*
 * Checks that a table of classes finds, creates, replaces and removes entries by progId, whatever
 * the case of the letters. Each entry pairs a ClassInfo with a factory, and the tests tell entries
 * apart by the address of the info and by a maker number that the factory stamps on each Widget. A
 * lookup that fails gives null, while a creation that fails raises an error.
 */
#include "host/class_table.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/site.hpp"

namespace host {
namespace {

// Remembers the site it was created on and which factory made it.
class Widget : public Dispatchable {
  public:
    // Info and site are kept as references, so both must outlive the widget.
    Widget(const ClassInfo& info, Site& site, int maker) : info_(info), site(site), maker(maker) {}
    const ClassInfo& classInfo() const override { return info_; }

    const ClassInfo& info_;
    Site& site;
    int maker;
};

const ClassInfo kBarInfo{"Bar", "BarLib.Bar", {}, {}, {}};
// Differs from kBarInfo only in the case of its progId, yet is a separate object, so its address
// shows which registration answered.
const ClassInfo kBarAgainInfo{"Bar", "barlib.BAR", {}, {}, {}};
const ClassInfo kDialInfo{"Dial", "DialLib.Dial", {}, {}, {}};

// The lambda holds info by reference and maker by value; the infos passed here are namespace
// constants, which outlive every table.
ClassTable::Factory factory(const ClassInfo& info, int maker) {
    return [&info, maker](Site& site) { return std::make_unique<Widget>(info, site, maker); };
}

TEST(ClassTableTest, FindsAndCreatesByProgIdWithoutRegardToCase) {
    ClassTable table;
    table.add(kBarInfo, factory(kBarInfo, 1));
    table.add(kDialInfo, factory(kDialInfo, 2));
    BasicSite site;

    for (const char* id : {"BarLib.Bar", "barlib.bar", "BARLIB.BAR"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(table.find(id), &kBarInfo);
        auto made = table.create(id, site);
        ASSERT_NE(made, nullptr);
        auto* w = dynamic_cast<Widget*>(made.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(&w->classInfo(), &kBarInfo);
        EXPECT_EQ(&w->site, &site);
        EXPECT_EQ(w->maker, 1);
    }
    EXPECT_EQ(table.find("diallib.dial"), &kDialInfo);
    // Ignoring case must not loosen the match: a prefix, a longer id and an empty one all find
    // nothing.
    EXPECT_EQ(table.find("BarLib.Ba"), nullptr);
    EXPECT_EQ(table.find("BarLib.Bars"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.progIds(), (std::vector<std::string_view>{"BarLib.Bar", "DialLib.Dial"}));
}

TEST(ClassTableTest, UnknownProgIdRaisesInvalidCallNamingIt) {
    ClassTable table;
    table.add(kBarInfo, factory(kBarInfo, 1));
    BasicSite site;
    // The last id has a trailing space, which is not trimmed away to match BarLib.Bar.
    for (const char* id : {"BarLib.Gauge", "", "BarLib.Bar "}) {
        SCOPED_TRACE(id);
        try {
            table.create(id, site);
            ADD_FAILURE() << "created an instance";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), err::InvalidCall);
            // Searching with the quotes included proves that the id is reported whole, even when
            // it is empty or ends in a space.
            EXPECT_NE(e.description().find('"' + std::string(id) + '"'), std::string::npos)
                << e.description();
        }
    }
}

TEST(ClassTableTest, RegisteringAgainReplacesAndRemovingForgets) {
    ClassTable table;
    table.add(kBarInfo, factory(kBarInfo, 1));
    table.add(kDialInfo, factory(kDialInfo, 2));
    table.add(kBarAgainInfo, factory(kBarAgainInfo, 3));  // same progId in other case
    BasicSite site;
    EXPECT_EQ(table.progIds().size(), 2u);
    EXPECT_EQ(table.find("BarLib.Bar"), &kBarAgainInfo);
    // Maker 3 shows that the factory was replaced along with the info. The temporary pointer lives
    // until the end of the full expression, so maker is read before the widget is destroyed.
    EXPECT_EQ(dynamic_cast<Widget&>(*table.create("BarLib.Bar", site)).maker, 3);

    EXPECT_TRUE(table.remove("BARLIB.bar"));
    EXPECT_FALSE(table.remove("BarLib.Bar"));
    EXPECT_EQ(table.find("BarLib.Bar"), nullptr);
    EXPECT_EQ(table.progIds(), (std::vector<std::string_view>{"DialLib.Dial"}));
    EXPECT_THROW(table.create("BarLib.Bar", site), RuntimeError);
}

}  // namespace
}  // namespace host
