/*
 * Drives a control created from its module through the container's calls and checks that it
 * behaves like the same control linked straight into the test. The fixture starts both from the
 * same size and state. Tests then set properties, call methods, change fonts or save through the
 * module, and compare error numbers, pixels, dirty regions and bag entries either with fixed
 * values or with the linked twin. A change made for such a comparison has to be made on both
 * controls, since nothing keeps them in step after setup.
 */
#include <gtest/gtest.h>

#include <climits>

#include "host/dispatch.hpp"
#include "host/render/renderer.hpp"
#include "module_fixture.hpp"
#include "modules/common/bridge.hpp"
#include "ombre/ombre.hpp"

namespace ctl::testing {
namespace {

using host::Variant;

// A new Ombre from the module, sized 3135 x 375 twips (209 x 25 pixels): Min 0, Max 100,
// Value 50, horizontal. The same Ombre linked in locally, driven the same way, is the reference.
class RemoteOmbreTest : public OmbrebarTest {
  protected:
    std::unique_ptr<client::RemoteControl> bar;
    host::BasicSite localSite;
    // Built from localSite, so it must stay declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    ombre::Ombre local{localSite};

    void SetUp() override {
        bar = create();
        bar->initNew();
        bar->setExtent(3135, 375);
        local.initialize();
        local.initNew();
        local.setExtent(3135, 375);
        // Drops the changes recorded during setup, so that what a test finds here comes from its
        // own calls.
        site.changes.clear();
    }
    // Releases the control while the fixture's site is still alive, since TearDown runs before any
    // member is destroyed.
    void TearDown() override { bar.reset(); }
    // Resolves the name to its DISPID and invokes it with one argument, expecting failure. The
    // number is returned and the whole error is kept in lastError, so a caller can check the
    // description straight afterwards; the next call overwrites it.
    int errorOf(const char* name, host::InvokeKind kind, Variant v) {
        host::ErrorInfo e;
        const DISPID id = host::getIDOfName(bar->classInfo(), name);
        EXPECT_NE(host::invoke(*bar, id, kind, {&v, 1}, nullptr, &e), S_OK);
        lastError = e;
        return e.number;
    }
    host::ErrorInfo lastError;
};

// The expected numbers fit rounding down, not to nearest or toward zero: 58 of 0..200 is
// 28.999999999999996 and gives 28, while -1 of 0..200 is -0.5 and gives -1. The last row has a
// range of 4294967295, too wide for 32 bits, so the difference cannot be taken in int32_t.
TEST_F(RemoteOmbreTest, PercentFollowsTheValueModel) {
    const struct {
        int32_t min, max, value, percent;
    } cases[] = {
        {0, 100, 29, 28},  // 0.29 * 100 = 28.999999999999996
        {0, 100, 57, 56}, {0, 200, 58, 28}, {0, 200, -1, -1}, {INT_MIN, INT_MAX, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " of " << c.min << ".." << c.max);
        // The cases share one control, so each limit is set while the previous case's Value is
        // still in place. Max goes first and Value last, because a Value above the current Max is
        // refused with error 5000: 58 is set only once Max is 200.
        host::letProperty(*bar, "Max", Variant(c.max));
        host::letProperty(*bar, "Min", Variant(c.min));
        host::letProperty(*bar, "Value", Variant(c.value));
        EXPECT_EQ(host::getProperty(*bar, "Percent").toLong(), c.percent);
        // The lower-case name reaches the same property, as member names are matched without
        // regard to case. The -1 row also shows that a Value below Min is stored as given, not
        // clamped.
        EXPECT_EQ(host::getProperty(*bar, "value").toLong(), c.value);
    }
    EXPECT_EQ(site.changes.back(), "Value") << "change notification reaches the container";
}

TEST_F(RemoteOmbreTest, ErrorsCrossWithNumberAndText) {
    host::letProperty(*bar, "Value", Variant(int32_t{70}));
    EXPECT_EQ(errorOf("Value", host::InvokeKind::Let, Variant(int32_t{101})), 5000);
    EXPECT_EQ(lastError.description,
              "Значение свойства Value не может превышать значение свойства Max.");
    // The refused 101 has left the earlier 70 in place.
    EXPECT_EQ(host::getProperty(*bar, "Value").toLong(), 70);
    EXPECT_EQ(errorOf("Percent", host::InvokeKind::Let, Variant(int32_t{10})), 382);
    EXPECT_EQ(lastError.description, "Set not supported at runtime");
    site.setUserMode(false);  // the ambient property is asked through the client site
    EXPECT_EQ(errorOf("Percent", host::InvokeKind::Let, Variant(int32_t{10})), 387);
    EXPECT_EQ(errorOf("Value", host::InvokeKind::Let, Variant("много")), 13);
    // Refused before reaching the module: an access the member does not offer, an unknown id.
    EXPECT_EQ(errorOf("Percent", host::InvokeKind::Set, Variant(int32_t{1})), 438);
    host::ErrorInfo e;
    Variant r;
    // Passes the id directly, with no lookup by name that could fail first.
    EXPECT_EQ(bar->invokeRemote(0x7777, host::InvokeKind::Get, {}, &r, &e), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(e.number, 438);
}

// A run-time error of a sizing call inside the module reaches the container as itself, and the
// control keeps its size.
TEST_F(RemoteOmbreTest, ASizeBeyondTheImageBudgetFailsWithTheRunTimesError) {
    try {
        // At 15 twips to the pixel (3135 twips are 209 pixels), 1e6 twips come to 66666.67, which
        // the message reports as 66667.
        bar->setExtent(1e6, 1e6);
        ADD_FAILURE() << "sized";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), host::err::OutOfMemory);
        // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
        // rest of the message free.
        EXPECT_EQ(e.description().rfind("Out of memory: a control of 66667 x 66667 pixels", 0), 0u)
            << e.description();
    }
    EXPECT_EQ(bar->widthTwips(), 3135);
}

TEST_F(RemoteOmbreTest, NamesResolveThroughTheDispatchInterface) {
    auto d = common::queryInterface<IDispatch>(bar->object(), IID_IDispatch);
    ASSERT_TRUE(d);
    const char* names[] = {"shift", "MULTIGRADIENT", "NoSuchThing"};
    DISPID ids[3];
    // One unknown name fails the whole call, yet the array is still filled in: known names get
    // their ids and the unknown one gets -1.
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 0x68030003);
    EXPECT_EQ(ids[1], 0x60030035);
    EXPECT_EQ(ids[2], -1);
    EXPECT_EQ(bar->miscStatus(), 0x20191u);
}

TEST_F(RemoteOmbreTest, MultiGradientReversesTheCallersArrayAndPaintsAsTheLocalControl) {
    auto colours = std::make_shared<host::LongArray>();
    colours->dimensioned = true;
    colours->items = {0x0000FF, 0x00FF00, 0xFF0000};
    // The Variant shares the array with colours, which is how the reversal made by the method
    // becomes visible in colours->items.
    Variant arg(colours);
    host::callMethod(*bar, "MultiGradient", {&arg, 1});
    EXPECT_EQ(colours->items, (std::vector<int32_t>{0xFF0000, 0x00FF00, 0x0000FF}));
    // Starts from the original order again; passing the array already reversed above would give
    // the linked control a different gradient.
    auto localColours =
        std::make_shared<host::LongArray>(host::LongArray{true, 0, {0x0000FF, 0x00FF00, 0xFF0000}});
    Variant localArg(localColours);
    host::callMethod(local, "MultiGradient", {&localArg, 1});
    expectSameImage(bar->render(), host::render(local));
    // An undimensioned array fails inside the module with subscript out of range.
    Variant empty(std::make_shared<host::LongArray>());
    // Uses the DISPID of MultiGradient directly and checks only the error number.
    host::ErrorInfo e;
    host::invoke(*bar, 0x60030035, host::InvokeKind::Method, {&empty, 1}, nullptr, &e);
    EXPECT_EQ(e.number, 9);
}

TEST_F(RemoteOmbreTest, RenderedFrameShowsTheCoverAtFiftyPercent) {
    const host::Image img = bar->render();
    ASSERT_EQ(img.width(), 209);
    ASSERT_EQ(img.height(), 25);
    const uint32_t cover = 0xFFFFFF00u;  // the design cover colour, yellow
    // Half of 209 pixels is 104.5, so the edge falls in column 104. The samples stop at 103 and
    // resume at 105, leaving the boundary pixel unchecked; row 12 is the middle of the 25.
    for (int x : {0, 50, 103}) EXPECT_NE(img.pixel(x, 12), cover) << "gradient at " << x;
    for (int x : {105, 150, 208}) EXPECT_EQ(img.pixel(x, 12), cover) << "cover at " << x;
}

TEST_F(RemoteOmbreTest, TheFontHandedOutIsTheCaptionsOwn) {
    // Without a caption there would be no text for the font changes below to alter.
    host::letProperty(*bar, "Caption", Variant("50%"));
    const host::Image before = bar->render();
    const host::FontRef f = host::getProperty(*bar, "Font").toObjectOf<host::Font>();
    ASSERT_NE(f, nullptr) << "a run-time font";
    auto iface = common::ComPtr<IFont>::adopt(common::fontInterface(f));
    ASSERT_TRUE(iface) << "the module's own object, as an interface";
    ASSERT_EQ(iface->put_Bold(1), S_OK);
    ASSERT_EQ(iface->put_Size(14), S_OK);
    EXPECT_NE(iface->put_Size(-1), S_OK) << "the font's own check";
    const host::FontRef again = host::getProperty(*bar, "Font").toObjectOf<host::Font>();
    EXPECT_EQ(again, f) << "one object, one run-time font";
    EXPECT_EQ(common::ComPtr<IFont>::adopt(common::fontInterface(again)).get(), iface.get())
        << "one object, one interface";
    int32_t bold = 0;
    double size = 0;
    iface->get_Bold(&bold);
    iface->get_Size(&size);
    EXPECT_EQ(bold, 1);
    // Still 14, so the refused -1 did not replace the size.
    EXPECT_EQ(size, 14);
    EXPECT_TRUE(f->bold() && f->size() == 14) << "the font held follows the module's";
    const host::Image after = bar->render();
    // Comparing raw bytes needs two images of equal size, which holds because the extent is not
    // changed between the renders.
    EXPECT_NE(std::memcmp(before.data(), after.data(),
                          static_cast<size_t>(before.width()) * before.height() * 4),
              0)
        << "the caption shows the change at once";
    // A font of the container goes in by reference and comes back with its value.
    auto mine = std::make_shared<host::Font>("DejaVu Sans", 10, false);
    mine->setItalic(true);
    host::setProperty(*bar, "Font", Variant(mine));
    auto copy = host::getProperty(*bar, "Font").asObject()->clone();
    auto font = std::dynamic_pointer_cast<host::Font>(copy);
    // The clone is a separate object, so the check is on value and not on identity.
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->sameValue(*mine));
}

// A change made on the font the module handed out is a change of the caption's font: the module
// sees it, the caption is dirty and repaints as the linked control's does after the same change.
TEST_F(RemoteOmbreTest, AChangeOfTheHandedOutFontRestylesTheCaption) {
    host::letProperty(*bar, "Caption", Variant("50%"));
    host::letProperty(local, "Caption", Variant("50%"));
    const host::FontRef theirs = host::getProperty(*bar, "Font").toObjectOf<host::Font>();
    const host::FontRef mine = local.get_Font();
    // Both fonts must start equal, or the comparisons after each change would prove nothing.
    ASSERT_TRUE(theirs->sameValue(*mine));
    auto iface = common::ComPtr<IFont>::adopt(common::fontInterface(theirs));
    const struct {
        const char* what;
        void (*change)(host::Font&);
    } cases[] = {
        {"name", [](host::Font& f) { f.setName("DejaVu Serif"); }},
        {"size", [](host::Font& f) { f.setSize(13.5); }},
        {"bold", [](host::Font& f) { f.setBold(true); }},
        {"weight", [](host::Font& f) { f.setWeight(400); }},
        {"italic", [](host::Font& f) { f.setItalic(true); }},
        {"underline", [](host::Font& f) { f.setUnderline(true); }},
        {"strikethrough", [](host::Font& f) { f.setStrikethrough(true); }},
        {"charset", [](host::Font& f) { f.setCharset(204); }},
    };
    // Empties what setup and the caption have already marked dirty, so the first case sees only
    // its own region.
    bar->takeDirtyRegion();
    local.takeDirtyRegion();
    // Changes accumulate from case to case, so the order matters: weight 400 is applied to a font
    // that the case before made bold, and the size stays 13.5 for the check after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*theirs);
        c.change(*mine);
        EXPECT_TRUE(common::copyFont(iface.get())->sameValue(*mine)) << "the module has it";
        const host::PixelRect dirty = bar->takeDirtyRegion();
        EXPECT_FALSE(dirty.empty());
        EXPECT_EQ(dirty, local.takeDirtyRegion());
        expectSameImage(bar->render(), host::render(local));
    }
    // A value the font refuses is refused before it reaches the module, as a local font's is.
    EXPECT_THROW(theirs->setSize(0), host::RuntimeError);
    EXPECT_EQ(common::copyFont(iface.get())->size(), 13.5);
    EXPECT_TRUE(bar->takeDirtyRegion().empty());
}

TEST_F(RemoteOmbreTest, PropertiesSaveAndLoadThroughTheContainersBag) {
    host::letProperty(*bar, "Value", Variant(int32_t{70}));
    host::letProperty(*bar, "Caption", Variant("Загрузка"));
    host::letProperty(*bar, "BeginColor", Variant(int32_t{0x123456}));
    host::PropertyBag saved;
    bar->save(saved);
    EXPECT_EQ(saved.ReadProperty("Value").toLong(), 70);
    EXPECT_EQ(saved.ReadProperty("Caption").toString(), "Загрузка");
    // The local control writes the same entries for the same values.
    host::letProperty(local, "Value", Variant(int32_t{70}));
    host::letProperty(local, "Caption", Variant("Загрузка"));
    host::letProperty(local, "BeginColor", Variant(int32_t{0x123456}));
    host::PropertyBag reference;
    local.save(reference);
    // Stops the test on a mismatch, since the loop uses one index for both bags. Entries are
    // compared by position, so their order counts too.
    ASSERT_EQ(saved.size(), reference.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved.entries()[i].key);
        EXPECT_EQ(saved.entries()[i].key, reference.entries()[i].key);
        EXPECT_TRUE(host::bagEqual(saved.entries()[i].value, reference.entries()[i].value));
    }
    // Declared before the control that uses it, so that it is destroyed after it.
    host::BasicSite otherSite;
    auto other = client::createInstance("OmbrebarLib.Ombre", otherSite, registry);
    other->load(saved);
    other->setExtent(3135, 375);
    EXPECT_EQ(host::getProperty(*other, "Value").toLong(), 70);
    // Percent cannot be assigned, so 70 here has to be worked out from the loaded Value over the
    // range 0..100.
    EXPECT_EQ(host::getProperty(*other, "Percent").toLong(), 70);
    EXPECT_EQ(host::getProperty(*other, "Caption").toString(), "Загрузка");
    EXPECT_EQ(host::getProperty(*other, "BeginColor").toLong(), 0x123456);
}

}  // namespace
}  // namespace ctl::testing
