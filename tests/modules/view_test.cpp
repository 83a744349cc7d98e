/*
 * Checks what a container gets from a control inside a module: redraw regions, pixels, cursor, GDI
 * counts, the tree of constituents and errors from input handlers. A control linked into the test
 * goes through the same changes and serves as the reference. RemoteViewTest pairs two Ombres, and
 * its let() sends one change to both; RemotePrgViewTest does the same kind of comparison with Prg.
 * Taking a dirty region empties it, so the two controls have to be asked in step.
 */
#include <gtest/gtest.h>

#include "host/codec/pixels.hpp"
#include "host/codec/png_encode.hpp"
#include "host/dispatch.hpp"
#include "host/gdi_tally.hpp"
#include "host/render/renderer.hpp"
#include "host/render/tree_snapshot.hpp"
#include "module_fixture.hpp"
#include "ombre/ombre.hpp"
#include "prg/prg.hpp"
#include "support/checks.hpp"
#include "velubar_fixture.hpp"

namespace ctl::testing {
namespace {

using host::PixelRect;
using host::Variant;

// A 16x16 arrow with a translucent shadow, read back from its PNG as a mouse icon would be.
host::PictureRef arrowIcon() {
    host::Image image(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // Row y is opaque from column 0 to y / 2, black at both ends and white between them,
            // followed by one shadow pixel. Row 6, for example, has black at 0 and 3, white at 1
            // and 2, and the shadow at 4. The rest of the row is fully transparent.
            const uint32_t pixel = x <= y / 2 ? (x == 0 || x == y / 2 ? 0xFF000000u : 0xFFFFFFFFu)
                                   : x == y / 2 + 1 ? host::codec::premultiplied(96, 0, 0, 64)
                                                    : 0u;
            image.setPixel(x, y, pixel);
        }
    host::codec::PngEncoder encoder;
    return host::Picture::fromBytes(encoder.encode(image));
}

void expectSameTree(const std::vector<host::TreeNode>& mine,
                    const std::vector<host::TreeNode>& theirs) {
    // Nodes are compared by position, so their order counts too. A failed ASSERT leaves this
    // helper and not the calling test, which goes on.
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        const host::TreeNode& a = mine[i];
        const host::TreeNode& b = theirs[i];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.parent, b.parent);
        // Positions and sizes are compared exactly, without a tolerance, so crossing the module
        // boundary may not round them.
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.top, b.top);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.backColor, b.backColor);
        EXPECT_EQ(a.scaleWidth, b.scaleWidth);
        EXPECT_EQ(a.scaleHeight, b.scaleHeight);
        EXPECT_EQ(a.caption, b.caption);
    }
}

// An Ombre from the module and a local one, both 209 x 25 pixels, driven alike. The local one's
// GDI work is charged to a tally of the test's own, as the module charges the remote one's.
class RemoteViewTest : public OmbrebarTest {
  protected:
    std::unique_ptr<client::RemoteControl> bar;
    // Declared before local, which is constructed with it and is destroyed before it.
    host::BasicSite localSite;
    ombre::Ombre local{localSite};
    host::GdiTally localTally;

    void SetUp() override {
        bar = create();
        bar->initNew();
        // A pixel is 15 of these units: 3135 / 15 = 209 and 375 / 15 = 25.
        bar->setExtent(3135, 375);
        // The scope has to be open before the local control is initialised and sized, because
        // sizing already paints and those fills are compared with the module's count.
        host::GdiScope scope(localTally);
        local.initialize();
        local.initNew();
        local.setExtent(3135, 375);
    }
    void let(const char* name, const Variant& v) {
        host::letProperty(*bar, name, v);
        // Opened after the remote control has been changed, so the tally covers just the local
        // control's part.
        host::GdiScope scope(localTally);
        host::letProperty(local, name, v);
    }
};

TEST_F(RemoteViewTest, ChangesRedrawTheirRegionToTheLocalFrame) {
    EXPECT_EQ(bar->pixelRect(), (PixelRect{0, 0, 209, 25}));
    // This one image is kept through all the steps and repainted solely within the reported
    // regions. A region that is too small leaves old pixels behind, and the comparison with a full
    // local frame then fails.
    host::Image frame = bar->render();
    EXPECT_EQ(bar->takeDirtyRegion(), local.takeDirtyRegion()) << "the first take";
    const struct {
        const char* name;
        Variant value;
    } steps[] = {
        {"Value", Variant(int32_t{80})},           {"Value", Variant(int32_t{10})},
        {"Caption", Variant("Загрузка")},          {"BeginColor", Variant(int32_t{0x00FF00})},
        {"Orientation", Variant(int32_t{1})},      {"Value", Variant(int32_t{95})},
        {"ForeColor", Variant(int32_t{0x0000FF})}, {"CaptionVisible", Variant(false)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.name);
        let(s.name, s.value);
        // Taken once per step and from both controls, so a region holds the changes of this step
        // and nothing from the step before.
        const PixelRect region = bar->takeDirtyRegion();
        EXPECT_FALSE(region.empty());
        EXPECT_EQ(region, local.takeDirtyRegion());
        bar->render(frame, region);
        expectSameImage(frame, host::render(local));
    }
}

TEST_F(RemoteViewTest, AnUnchangedControlHasNothingToRedraw) {
    // A constituent whose content was never drawn stays dirty until it is.
    bar->render();
    bar->takeDirtyRegion();
    EXPECT_TRUE(bar->takeDirtyRegion().empty()) << "taken already";
    bar->render();
    host::getProperty(*bar, "Value");
    host::getProperty(*bar, "Caption");
    EXPECT_TRUE(bar->takeDirtyRegion().empty()) << "reading and drawing change nothing";
}

TEST_F(RemoteViewTest, RegionRenderTouchesOnlyTheRegionClippedToTheControl) {
    let("Value", Variant(int32_t{30}));
    const host::Image full = host::render(local);
    // Fills the image beforehand; a pixel that still has this value was not written by the render
    // call.
    const uint32_t kUntouched = 0x12345678u;
    // drawn is the region cut to the 209 x 25 control, with the right and bottom edges outside.
    // {200, 20, 400, 90} becomes {200, 20, 209, 25}, and {-20, -4, 5, 3} becomes {0, 0, 5, 3}. An
    // empty or inverted region, or one beside the control, draws nothing.
    const struct {
        PixelRect region, drawn;
    } cases[] = {
        {{10, 5, 60, 20}, {10, 5, 60, 20}},
        {{-20, -4, 5, 3}, {0, 0, 5, 3}},
        {{200, 20, 400, 90}, {200, 20, 209, 25}},
        {{30, 10, 30, 20}, {}},  // empty
        {{50, 10, 40, 20}, {}},  // inverted
        {{300, 0, 320, 25}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.region.x0 << "," << c.region.y0 << " " << c.region.x1
                                          << "," << c.region.y1);
        host::Image img(209, 25, kUntouched);
        bar->render(img, c.region);
        // The whole image is checked, inside and outside the region. ASSERT stops at the first
        // wrong pixel, which keeps a bad frame from printing thousands of failures.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(test_support::hex(img.pixel(x, y)),
                          test_support::hex(c.drawn.contains(x, y) ? full.pixel(x, y) : kUntouched))
                    << x << "," << y;
    }
}

TEST_F(RemoteViewTest, RegionDrawingRefusesBadBuffers) {
    auto view = common::queryInterface<IViewObject>(bar->object(), IID_IViewObject);
    ASSERT_TRUE(view);
    std::vector<uint32_t> pixels(209 * 25, 0);
    const CtlRect all{0, 0, 209, 25};
    // A row needs 209 * 4 = 836 bytes, so a stride of 832 is too short. For the overflow case
    // 0x40000000 * 4 is 2^32, which becomes 0 in 32 bits and would make a stride of 4 look long
    // enough. Null pixels are an error except when the buffer is 0 x 0. The sound buffer comes
    // last so that its frame is what remains for the comparison below.
    const struct {
        const char* what;
        PixelBuffer buffer;
        bool noBuffer, noRegion;
        HRESULT expected;
    } cases[] = {
        {"no buffer", {}, true, false, E_POINTER},
        {"no region", {pixels.data(), 209, 25, 209 * 4}, false, true, E_POINTER},
        {"no pixels", {nullptr, 209, 25, 209 * 4}, false, false, E_POINTER},
        {"negative width", {pixels.data(), -1, 25, 209 * 4}, false, false, E_INVALIDARG},
        {"negative height", {pixels.data(), 209, -25, 209 * 4}, false, false, E_INVALIDARG},
        {"short stride", {pixels.data(), 209, 25, 208 * 4}, false, false, E_INVALIDARG},
        {"stride overflowing", {pixels.data(), 0x40000000, 1, 4}, false, false, E_INVALIDARG},
        {"nothing to draw on", {nullptr, 0, 0, 0}, false, false, S_OK},
        {"a sound buffer", {pixels.data(), 209, 25, 209 * 4}, false, false, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // DrawRect gets a pointer to a buffer that it may change, while the table is const, so it
        // is handed a copy.
        PixelBuffer b = c.buffer;
        EXPECT_EQ(view->DrawRect(c.noBuffer ? nullptr : &b, c.noRegion ? nullptr : &all),
                  c.expected);
    }
    const host::Image full = host::render(local);
    // The stride equals the row length, so the pixels lie without gaps and can be compared in one
    // go.
    EXPECT_EQ(std::memcmp(pixels.data(), full.data(), pixels.size() * 4), 0)
        << "the sound buffer holds the frame";
}

TEST_F(RemoteViewTest, CursorComesBackAsTheControlHasIt) {
    EXPECT_EQ(bar->mousePointer(), 0);
    EXPECT_EQ(bar->mouseIcon(), nullptr);
    // The list ends with 2, the value that must still be there after the refused one.
    for (int32_t pointer : {11, 15, 99, 0, 2}) {
        host::letProperty(*bar, "MousePointer", Variant(pointer));
        EXPECT_EQ(bar->mousePointer(), pointer);
    }
    // 16 lies between the accepted 15 and 99, so a check of the lowest and highest value alone
    // would not do. 380 is Visual Basic's error for an invalid property value.
    EXPECT_EQ(test_support::errorNumberOf(
                  [&] { host::letProperty(*bar, "MousePointer", Variant(int32_t{16})); }),
              380);
    EXPECT_EQ(bar->mousePointer(), 2) << "a refused value leaves the pointer";
    const auto icon = arrowIcon();
    host::setProperty(*bar, "MouseIcon", Variant(icon));
    const host::PictureRef back = bar->mouseIcon();
    ASSERT_NE(back, nullptr);
    // The icon is compared by its pixels, including the translucent ones, and not by identity.
    expectSameImage(back->image(), icon->image());
    EXPECT_EQ(bar->doubleClickMs(), local.doubleClickMs);
}

TEST_F(RemoteViewTest, GdiTallyIsThisInstancesOwn) {
    const host::GdiTally first = bar->gdiTally();
    EXPECT_GT(first.fills, 0u) << "sizing painted the gradient";
    // SetUp ran the same calls on both controls, so the counts must be equal and not merely above
    // zero.
    EXPECT_EQ(first.fills, localTally.fills);
    let("BeginColor", Variant(int32_t{0x0000FF}));
    let("EndColor", Variant(int32_t{0xFF0000}));
    const host::GdiTally painted = bar->gdiTally();
    EXPECT_GT(painted.fills, first.fills);
    EXPECT_EQ(painted.fills, localTally.fills);
    // The brushes must be gone once painting is over, while the highest number alive at one time
    // has to match the local control's and be at least one.
    EXPECT_EQ(painted.brushesAlive, 0);
    EXPECT_EQ(painted.maxBrushesAlive, localTally.maxBrushesAlive);
    EXPECT_GE(painted.maxBrushesAlive, 1);
    // Another instance of the same module paints on its own tally.
    host::BasicSite otherSite;
    // This instance paints after painted was read. If the module kept one tally for all its
    // instances, the count of bar would have grown by now.
    auto other = client::createInstance("OmbrebarLib.Ombre", otherSite, registry);
    other->initNew();
    other->setExtent(3135, 375);
    host::letProperty(*other, "BeginColor", Variant(int32_t{0x00FF00}));
    EXPECT_GT(other->gdiTally().fills, 0u);
    EXPECT_EQ(bar->gdiTally().fills, painted.fills);
    // The value moves the cover; the gradient under it is not painted again.
    let("Value", Variant(int32_t{75}));
    bar->render();
    EXPECT_EQ(bar->gdiTally().fills, painted.fills);
}

TEST_F(RemoteViewTest, TreeIsTheLocalControlsSnapshot) {
    let("Caption", Variant("Готово"));
    let("Value", Variant(int32_t{64}));
    let("Orientation", Variant(int32_t{1}));
    // The extent is not a property, so it does not go through let() and is set on both controls by
    // hand. 600 x 3000 units are 40 x 200 pixels.
    bar->setExtent(600, 3000);
    local.setExtent(600, 3000);
    const auto tree = bar->tree();
    // More than one node means that there is a constituent besides the control itself, so the
    // comparison covers more than the root.
    ASSERT_GT(tree.size(), 1u);
    EXPECT_EQ(tree.front().kind, "UserControl");
    expectSameTree(tree, host::snapshotTree(local));
}

TEST_F(RemoteViewTest, AnInputHandlersErrorCrossesWithItsNumberAndText) {
    // The container's handler hands back a KeyAscii that cannot be one: the control's
    // RaiseEvent fails converting it, inside the module.
    const struct {
        // KeyAscii is a 16-bit integer: the first reply is no number, and 100000 is above its
        // largest value, 32767.
        const char* what;
        Variant reply;
    } cases[] = {{"text", Variant("много")}, {"too big", Variant(int32_t{100000})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler answers by writing into the event's argument; events other than KeyPress
        // pass through unchanged.
        auto reply = [&](const host::EventInfo& e, std::span<Variant> args) {
            if (e.name == "KeyPress") args[0] = c.reply;
        };
        site.onEvent(reply);
        localSite.onEvent(reply);
        int16_t ascii = 'a', localAscii = 'a';
        host::ErrorInfo mine, theirs;
        try {
            bar->keyPress(ascii);
        } catch (const host::RuntimeError& e) {
            mine = {e.number(), e.description(), e.source()};
        }
        try {
            local.keyPress(localAscii);
        } catch (const host::RuntimeError& e) {
            theirs = {e.number(), e.description(), e.source()};
        }
        // The local control must have failed, so that the comparison of the two errors has
        // something to compare.
        EXPECT_NE(theirs.number, 0);
        EXPECT_EQ(mine.number, theirs.number);
        EXPECT_EQ(mine.description, theirs.description);
        // Number and description must match the local error. The source is merely required to be
        // there and is not compared.
        EXPECT_FALSE(mine.source.empty());
    }
    // Without the handler nothing replaces KeyAscii, so the same key must now pass without an
    // error.
    site.onEvent({});
    int16_t ascii = 'a';
    EXPECT_NO_THROW(bar->keyPress(ascii)) << "the next input starts afresh";
    auto errors = common::queryInterface<ICallError>(bar->object(), IID_ICallError);
    ASSERT_TRUE(errors);
    CtlExcepInfo excep{};
    // After a call that succeeded no error may be left over from the earlier ones: S_FALSE reports
    // that there is none, and the number stays 0.
    EXPECT_EQ(errors->GetLastError(&excep), S_FALSE);
    EXPECT_EQ(excep.number, 0);
}

// The Prg of Velubar, for the same views of a second control.
class RemotePrgViewTest : public VelubarTest {};

TEST_F(RemotePrgViewTest, RegionsAndTreeFollowTheLocalControl) {
    // Both controls are drawn and their regions taken and dropped, so the loop starts with nothing
    // left over from setting up.
    host::Image frame = bar->render();
    host::render(local);
    bar->takeDirtyRegion();
    local.takeDirtyRegion();
    const struct {
        const char* name;
        int32_t value;
    } steps[] = {{"value", 40}, {"ProgressStyle", 1}, {"value", 90}, {"BorderStyle", 3}};
    for (const auto& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.name << " " << s.value);
        host::letProperty(*bar, s.name, Variant(s.value));
        host::letProperty(local, s.name, Variant(s.value));
        const PixelRect region = bar->takeDirtyRegion();
        EXPECT_FALSE(region.empty());
        EXPECT_EQ(region, local.takeDirtyRegion());
        bar->render(frame, region);
        expectSameImage(frame, host::render(local));
        // The tree is compared after each step as well, since a change can move or resize
        // constituents.
        expectSameTree(bar->tree(), host::snapshotTree(local));
    }
    // The last region was taken before the final render and the reading of the tree, so this also
    // shows that neither of them marks anything for redrawing.
    EXPECT_TRUE(bar->takeDirtyRegion().empty());
}

}  // namespace
}  // namespace ctl::testing
