// Results a container sees through the modules, where a bar showed something other than its
// state or a saved form could not be reopened.

#include <gtest/gtest.h>

#include <cstring>

#include "host/dispatch.hpp"
#include "host/render/renderer.hpp"
#include "module_fixture.hpp"
#include "ombre/ombre.hpp"
#include "velubar_fixture.hpp"

namespace ctl::testing {
namespace {

using host::Variant;

int errorOf(host::Dispatchable& o, const char* name, Variant v) {
    host::ErrorInfo e;
    const DISPID id = host::getIDOfName(o.classInfo(), name);
    EXPECT_NE(host::invoke(o, id, host::InvokeKind::Let, {&v, 1}, nullptr, &e), S_OK);
    return e.number;
}

TEST_F(VelubarTest, AFlatBarSizedAgainGetsTheHeightAskedFor) {
    for (double h : {100.0, 300.0}) {
        bar->setExtent(4215, h);
        local.setExtent(4215, h);
    }
    EXPECT_EQ(bar->heightTwips(), 300);
    expectSameFrame();
}

// The resize shows the current value: 45 % of a wider bar, under both styles; a colour set in
// code shows at once.
TEST_F(VelubarTest, ResizedAndRecolouredBarsShowTheirValueAndColours) {
    for (host::Dispatchable* o :
         {static_cast<host::Dispatchable*>(bar.get()), static_cast<host::Dispatchable*>(&local)}) {
        host::letProperty(*o, "BackColor", Variant(int32_t{0xFFFFFF}));
        host::letProperty(*o, "value", Variant(int32_t{45}));
        host::letProperty(*o, "BeginColor", Variant(int32_t{0x0000FF}));
        host::letProperty(*o, "EndColor", Variant(int32_t{0x0000FF}));
    }
    bar->setExtent(6015, 780);
    local.setExtent(6015, 780);
    expectSameFrame();
    // The picture's interior runs from pixel 8 to 394 (6 twips of frame and the 2-pixel edge).
    const host::Image img = bar->render();
    const uint32_t red = 0xFFFF0000u, white = 0xFFFFFFFFu;
    EXPECT_EQ(img.pixel(8 + 386 * 43 / 100, 10), red) << "gradient up to 45 %";
    EXPECT_EQ(img.pixel(8 + 386 * 47 / 100, 10), white) << "cover from 45 %";

    host::letProperty(*bar, "ProgressStyle", Variant(int32_t{1}));
    host::letProperty(local, "ProgressStyle", Variant(int32_t{1}));
    bar->setExtent(4215, 780);
    local.setExtent(4215, 780);
    expectSameFrame();
    EXPECT_EQ(host::getProperty(*bar, "value").toLong(), 45);
}

// A font set into the control is shared: the getter hands back the container's own object, and
// changing it restyles the caption, as with the control linked in.
TEST_F(VelubarTest, ASetFontIsSharedByReference) {
    auto font = std::make_shared<host::Font>("DejaVu Sans", 8, false);
    auto localFont = std::make_shared<host::Font>("DejaVu Sans", 8, false);
    host::letProperty(*bar, "value", Variant(int32_t{45}));
    host::letProperty(local, "value", Variant(int32_t{45}));
    host::setProperty(*bar, "Font", Variant(font));
    host::setProperty(local, "Font", Variant(localFont));
    EXPECT_EQ(host::getProperty(*bar, "Font").asObject(), font) << "the container's own font";
    const host::Image before = bar->render();
    font->setSize(16);
    font->setBold(true);
    localFont->setSize(16);
    localFont->setBold(true);
    const host::Image after = bar->render();
    EXPECT_NE(std::memcmp(before.data(), after.data(),
                          static_cast<size_t>(before.width()) * before.height() * 4),
              0)
        << "the caption shows the change";
    expectSameFrame();
    // A size change centres the larger caption in both.
    bar->setExtent(4215, 900);
    local.setExtent(4215, 900);
    expectSameFrame();
}

TEST_F(VelubarTest, ABagWithMaximumZeroLoadsAndSavesItAgain) {
    host::PropertyBag bag;
    bag.add("Max", Variant(int16_t{0}));
    bag.add("ProgressStyle", Variant(int16_t{1}));
    auto loaded = client::createInstance("VelubarLib.Prg", site, registry);
    loaded->load(bag);
    loaded->setExtent(4215, 780);
    EXPECT_EQ(host::getProperty(*loaded, "Max").toLong(), 0);
    host::PropertyBag saved;
    loaded->save(saved);
    EXPECT_EQ(saved.ReadProperty("Max").toLong(), 0);
}

// A refused style is not kept, so what is saved loads again.
TEST_F(VelubarTest, ARefusedDirectionOrBarOrientationIsNotKept) {
    host::letProperty(*bar, "Direction", Variant(int32_t{1}));
    EXPECT_EQ(errorOf(*bar, "Direction", Variant(int32_t{70000})), 6);
    EXPECT_EQ(errorOf(*bar, "PrBarOrientation", Variant(int32_t{70000})), 6);
    EXPECT_EQ(host::getProperty(*bar, "Direction").toLong(), 1);
    EXPECT_EQ(host::getProperty(*bar, "PrBarOrientation").toLong(), 0);
    host::PropertyBag saved;
    bar->save(saved);
    auto reopened = client::createInstance("VelubarLib.Prg", site, registry);
    reopened->load(saved);
    EXPECT_EQ(host::getProperty(*reopened, "Direction").toLong(), 1);
}

TEST_F(OmbrebarTest, AHiddenCaptionStaysHiddenWhenReopened) {
    auto bar = create();
    bar->initNew();
    bar->setExtent(3135, 375);
    // Colours away from those a save and load change (the stored format).
    host::letProperty(*bar, "BeginColor", Variant(int32_t{0x2E7D32}));
    host::letProperty(*bar, "EndColor", Variant(int32_t{0xC6FF00}));
    host::letProperty(*bar, "BackColor", Variant(int32_t{0x1B1B1B}));
    host::letProperty(*bar, "ForeColor", Variant(int32_t{0xFAFAFA}));
    host::letProperty(*bar, "Caption", Variant("Загрузка"));
    host::letProperty(*bar, "CaptionVisible", Variant(false));
    host::PropertyBag saved;
    bar->save(saved);
    const host::Image before = bar->render();

    auto reopened = client::createInstance("OmbrebarLib.Ombre", site, registry);
    reopened->load(saved);
    reopened->setExtent(3135, 375);
    expectSameImage(reopened->render(), before);
    host::BasicSite localSite;
    ombre::Ombre local{localSite};
    local.initialize();
    local.load(saved);
    local.setExtent(3135, 375);
    EXPECT_FALSE(local.Label1->Visible());
    expectSameImage(host::render(local), before);
}

// A by-reference array comes back holding what the method left in it when the method fails:
// reversed before a segment of 0 pixels (300 colours on 209 pixels) or the overflow of an upper
// bound above 32767 stops it, as with the control linked in.
TEST_F(OmbrebarTest, AFailingMultiGradientLeavesTheArrayReversed) {
    auto bar = create();
    bar->initNew();
    bar->setExtent(3135, 375);
    host::BasicSite localSite;
    ombre::Ombre local{localSite};
    local.initialize();
    local.initNew();
    local.setExtent(3135, 375);
    for (int32_t count : {300, 32769}) {
        SCOPED_TRACE(count);
        auto colours = [count] {
            auto a = std::make_shared<host::LongArray>();
            a->dimensioned = true;
            for (int32_t i = 0; i < count; ++i) a->items.push_back(i);
            return a;
        };
        auto remote = colours(), linked = colours();
        Variant remoteArg(remote), linkedArg(linked);
        host::ErrorInfo remoteError, linkedError;
        EXPECT_NE(host::invoke(*bar, 0x60030035, host::InvokeKind::Method, {&remoteArg, 1}, nullptr,
                               &remoteError),
                  S_OK);
        EXPECT_NE(host::invoke(local, 0x60030035, host::InvokeKind::Method, {&linkedArg, 1},
                               nullptr, &linkedError),
                  S_OK);
        EXPECT_EQ(remoteError.number, linkedError.number);
        EXPECT_EQ(linked->items.front(), count - 1) << "reversed before the failure";
        EXPECT_EQ(remote->items, linked->items);
    }
}

// A control in a module lays itself out for the container's screen as it is at that moment.
TEST_F(OmbrebarTest, ScreenMetricsAreReadLive) {
    auto bar = create();
    bar->initNew();
    bar->setExtent(3135, 375);
    site.screenMetrics().widthPixels = 640;
    site.screenMetrics().twipsPerPixelX = 12;
    bar->setExtent(3135, 450);
    float labelWidth = 0;
    for (const host::TreeNode& n : bar->tree())
        if (n.name == "Label1") labelWidth = n.width;
    EXPECT_EQ(labelWidth, 640 * 12) << "Label1.Width = Screen.Width at the layout";
}

}  // namespace
}  // namespace ctl::testing
