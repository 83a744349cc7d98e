/*
 * Tests that the picture a FormCanvas maintains through update or redrawAll equals a reference
 * drawn another way, pixel by pixel. The reference is a fresh renderForm, a form loaded with the
 * linked classes, or a second canvas that visits every layer. A form is filled with bars and
 * changed through properties and positions, then the canvas is brought up to date and the
 * rectangle it returns is checked along with the pixels. Sizes on the form are in twips and those
 * of the canvas in pixels, 15 twips to a pixel until a step changes the screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form/form_file.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "host/color.hpp"
#include "registered.hpp"
#include "support/streamed_passes.hpp"

namespace form {
namespace {

// The sizes are compared first because the loops run over the wanted size and would otherwise read
// outside a smaller picture. A failing ASSERT returns from this helper only, so the calling test
// goes on with its next statement.
void expectSameImage(const host::Image& got, const host::Image& want) {
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << x << "," << y;
}

class FormCanvasTest : public ::testing::Test {
  protected:
    Form form;
    InstanceRef a, b, c;
    // At 15 twips to a pixel the form is 400 by 200 pixels. A covers 10,10 to 210,40, B covers
    // 10,60 to 210,90 and C covers 220,20 to 250,180, so none overlap at first. The tests below
    // rely on these numbers.
    void SetUp() override {
        form.width = 6000;
        form.height = 3000;
        const ClassSource& classes = standardClasses();
        a = form.create(classes, "OmbrebarLib.Ombre", "A", 150, 150);
        b = form.create(classes, "OmbrebarLib.Ombre", "B", 150, 900);
        c = form.create(classes, "OmbrebarLib.Ombre", "C", 3300, 300);
        a->resize(3000, 450);
        b->resize(3000, 450);
        c->resize(450, 2400);
        host::letProperty(c->object(), "Orientation", host::Variant(int32_t{0}));
    }
    // The canvas kept up to date must show what drawing the form afresh shows.
    void expectSameAsFresh(const FormCanvas& canvas) {
        expectSameImage(canvas.image(), renderForm(form));
    }
};

TEST_F(FormCanvasTest, DrawsEachControlAtItsPlaceOnTheFormsBackground) {
    FormCanvas canvas(form);
    EXPECT_EQ(canvas.update(), (host::PixelRect{0, 0, 400, 200}));
    const host::Image own = a->render();
    EXPECT_EQ(a->place(), (host::PixelRect{10, 10, 210, 40}));
    // The points are the first pixel, one in the middle and the last of A's 200 by 30 picture.
    // Adding 10 turns the control's own coordinates into those of the form.
    for (auto [x, y] : {std::pair{0, 0}, {100, 15}, {199, 29}})
        EXPECT_EQ(canvas.image().pixel(10 + x, 10 + y), own.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.image().pixel(5, 5), 0xFFD4D0C8u) << "button face around the controls";
}

TEST_F(FormCanvasTest, RedrawsOnlyWhatChangedAndStaysRight) {
    FormCanvas canvas(form);
    canvas.update();
    EXPECT_TRUE(canvas.update().empty()) << "nothing changed";

    host::letProperty(b->object(), "Value", host::Variant(int32_t{80}));
    const host::PixelRect dirty = canvas.update();
    const host::PixelRect place = b->place();
    // Checked before the containment test below, which an empty rectangle could satisfy without
    // anything having been redrawn.
    EXPECT_FALSE(dirty.empty());
    EXPECT_EQ(dirty.intersect(place), dirty) << "only inside the changed control";
    // B starts at 10 and is 200 pixels wide, so no redrawn pixel may lie left of 110.
    EXPECT_GE(dirty.x0, place.x0 + place.width() / 2)
        << "the gradient left of the old cover edge (50 %) is not redrawn";
    expectSameAsFresh(canvas);

    const host::PixelRect before = a->place();
    // A goes from pixels 10 to 210 across to 40 to 240 and now overlaps C, which starts at 220.
    // Both the place it left and the one it took must be in the changed rectangle, and the overlap
    // must come out in drawing order.
    a->left = 600;
    const host::PixelRect moved = canvas.update();
    EXPECT_EQ(moved.intersect(before), before);
    EXPECT_EQ(moved.intersect(a->place()), a->place());
    expectSameAsFresh(canvas);

    // C becomes wider but shorter, 40 by 120 pixels instead of 30 by 160, so the strip it gives up
    // at its foot has to be filled with the background again.
    c->resize(600, 1800);
    EXPECT_FALSE(canvas.update().empty());
    expectSameAsFresh(canvas);
}

// The picture handed over keeps what it showed, and may be dropped at once: the bars that drew
// into it in place draw into the canvas's next picture.
TEST_F(FormCanvasTest, AReleasedPictureIsNoLongerDrawnInto) {
    FormCanvas canvas(form);
    canvas.update();
    // Without at least one layer drawing in place the test would pass without trying what it is
    // about.
    ASSERT_GT(canvas.layersInPlace(), 0u);
    host::Image released = canvas.releaseImage();
    const host::Image shown = released;
    host::letProperty(a->object(), "Value", host::Variant(int32_t{90}));
    // Only A changed, yet the whole form is reported, because the canvas gave its picture away and
    // has to fill a new one.
    EXPECT_EQ(canvas.update(), (host::PixelRect{0, 0, 400, 200}));
    expectSameImage(released, shown);
    expectSameAsFresh(canvas);
    // Dropped before the next update: nothing may still look at it.
    released = canvas.releaseImage();
    released = host::Image();
    host::letProperty(b->object(), "Value", host::Variant(int32_t{5}));
    EXPECT_EQ(canvas.update(), (host::PixelRect{0, 0, 400, 200}));
    expectSameAsFresh(canvas);
    // After the two whole redraws an ordinary update must work again on the canvas's newest
    // picture.
    host::letProperty(a->object(), "Value", host::Variant(int32_t{10}));
    canvas.update();
    expectSameAsFresh(canvas);
}

TEST_F(FormCanvasTest, RefusesAFormTooLargeToDraw) {
    // The width comes to kMaxFormPixels + 1 pixels. Constructing the canvas must still succeed;
    // the refusal is expected from update.
    form.width = 15.0 * (kMaxFormPixels + 1);
    FormCanvas canvas(form);
    EXPECT_THROW(canvas.update(), host::RuntimeError);
}

// The demo form through the registered modules draws what it draws with the classes linked in,
// and a canvas kept up to date from the modules' changed regions stays right.
TEST(FormThroughModules, DrawsAndUpdatesTheDemoAsTheLinkedClassesDo) {
    const std::string demo = std::string(EXAMPLES_DIR) + "/demo.form";
    Form linked = loadForm(demo, standardClasses(), Environment{});
    Form modules = loadForm(demo, testing::registeredClasses(), Environment{});
    // The later comparison means nothing unless both loads gave the same number of controls.
    ASSERT_EQ(modules.instances().size(), linked.instances().size());
    FormCanvas canvas(modules);
    canvas.update();
    expectSameImage(canvas.image(), renderForm(linked));

    // The same value goes to both forms, so a fresh drawing of the linked one is the reference for
    // the canvas that is only updated.
    for (Form* f : {&linked, &modules})
        for (const InstanceRef& inst : f->instances())
            host::letProperty(inst->object(), "Value", host::Variant(int32_t{77}));
    EXPECT_FALSE(canvas.update().empty());
    expectSameImage(canvas.image(), renderForm(linked));
}

// Visiting only the layers whose instances reported a change shows, after every kind of change,
// what visiting every layer shows, and reports the same changed rectangles.
struct ChangeStep {
    const char* what;
    std::function<void(Form&)> apply;
};

// The steps build on each other and must run in this order on one form. They refer to controls by
// index, so a fill function has to create the six bars of fillBars first. The functions capture
// nothing, which lets the one static list serve any number of forms.
const std::vector<ChangeStep>& changeSteps() {
    static const std::vector<ChangeStep> steps = {
        {"nothing", [](Form&) {}},
        {"value of the last bar",
         [](Form& f) {
             // The last instance depends on the fill: with fillBars it is a visible bar, with
             // fillOverlappingBars it is the one wholly off the picture.
             host::letProperty(f.instances().back()->object(), "Value", host::Variant(int32_t{80}));
         }},
        {"values of two far-apart bars",
         [](Form& f) {
             host::letProperty(f.instances()[0]->object(), "Value", host::Variant(int32_t{10}));
             host::letProperty(f.instances()[5]->object(), "value", host::Variant(int32_t{90}));
         }},
        {"a caption",
         [](Form& f) {
             host::letProperty(f.instances()[1]->object(), "Caption", host::Variant("moved on"));
         }},
        {"moved right", [](Form& f) { f.instances()[2]->left = 2400; }},
        {"moved down onto another", [](Form& f) { f.instances()[3]->top = 150; }},
        {"moved off it again", [](Form& f) { f.instances()[3]->top = 1350; }},
        {"the value of a bar that was under another",
         [](Form& f) {
             // Two steps earlier bar 3 was put at top 150, exactly over this bar, and then went
             // back to 1350. This shows that a layer once covered is drawn rightly after the cover
             // has gone.
             host::letProperty(f.instances()[0]->object(), "Value", host::Variant(int32_t{60}));
         }},
        {"moved and back",
         [](Form& f) {
             Instance& i = *f.instances()[4];
             const double was = i.left;
             // The position ends where it began, at 3000, although it was set twice. Both canvases
             // must agree on what, if anything, that changes.
             i.left = was + 300;
             i.left = was;
         }},
        {"moved to where nothing is", [](Form& f) { f.instances()[4]->top = 2100; }},
        {"resized", [](Form& f) { f.instances()[0]->resize(2400, 900); }},
        {"moved partly past the right edge", [](Form& f) { f.instances()[5]->left = 8000; }},
        {"its value, past the edge",
         [](Form& f) {
             host::letProperty(f.instances()[5]->object(), "value", host::Variant(int32_t{40}));
         }},
        {"the form made narrower", [](Form& f) { f.width = 7800; }},
        {"a value on the narrower form",
         [](Form& f) {
             host::letProperty(f.instances()[4]->object(), "Value", host::Variant(int32_t{20}));
         }},
        {"a font changed behind its holder's back",
         [](Form& f) {
             // The size is set on the font object itself and no property of the bar is assigned,
             // so the canvas that visits only changed layers must learn of it some other way.
             host::getProperty(f.instances()[5]->object(), "Font")
                 .toObjectOf<host::Font>()
                 ->setSize(14);
         }},
        {"another screen",
         [](Form& f) {
             host::ScreenMetrics s = f.environment().screen;
             // Going from 15 to 12 twips a pixel makes the 7800 twips of the form 650 pixels
             // instead of 520, so the picture and the bars on it change size.
             s.twipsPerPixelX = s.twipsPerPixelY = 12;
             f.changeScreen(s, [](Instance&, const host::RuntimeError&) {});
         }},
        {"a bar added on top",
         [](Form& f) {
             // A new instance goes to the end of the list and is drawn over the earlier ones; the
             // next step finds it with back().
             InstanceRef added =
                 f.create(standardClasses(), "OmbrebarLib.Ombre", "Added", 600, 600);
             host::letProperty(added->object(), "Value", host::Variant(int32_t{30}));
         }},
        {"the added bar changed",
         [](Form& f) {
             host::letProperty(f.instances().back()->object(), "Value", host::Variant(int32_t{70}));
         }},
        {"everything removed", [](Form& f) { f.clear(); }},
    };
    return steps;
}

// Six bars, Ombre and Prg by turns, in two rows.
void fillBars(Form& form) {
    form.width = 9000;
    form.height = 3000;
    // The remainder of i by 3 gives the column and the quotient the row: bar 5 lies at 5850, 1350.
    // Columns are 2850 twips apart and bars 2700 wide, which leaves gaps of 10 pixels, so that
    // each bar stands alone.
    for (int i = 0; i < 6; ++i) {
        const char* progId = i % 2 ? "VelubarLib.Prg" : "OmbrebarLib.Ombre";
        InstanceRef bar = form.create(standardClasses(), progId, "Bar" + std::to_string(i),
                                      150 + (i % 3) * 2850, 150 + (i / 3) * 1200);
        bar->resize(2700, 600);
    }
}

// The same form twice, one canvas visiting only changed layers and one visiting every layer.
struct CanvasPair {
    explicit CanvasPair(void (*fill)(Form&)) {
        fill(fastForm);
        fill(plainForm);
    }
    // The forms are declared before the canvases that refer to them, so they are built first and
    // destroyed last. The fill function runs after both canvases exist, and they meet the bars at
    // their first update or redraw.
    Form fastForm, plainForm;
    FormCanvas fast{fastForm, FormCanvas::Visit::Changed};
    FormCanvas plain{plainForm, FormCanvas::Visit::Every};
};

TEST(FormCanvasVisits, ChangedLayersOnlyMatchEveryLayer) {
    CanvasPair pair(fillBars);
    FormCanvas &fast = pair.fast, &plain = pair.plain;
    EXPECT_EQ(fast.update(), plain.update());
    EXPECT_EQ(fast.layersInPlace(), 6u) << "bars apart draw straight into the picture";
    EXPECT_EQ(plain.layersInPlace(), 0u);
    for (const ChangeStep& step : changeSteps()) {
        SCOPED_TRACE(step.what);
        // Each form gets the step separately, since the two canvases must not share any instance
        // or its record of changes.
        step.apply(pair.fastForm);
        step.apply(pair.plainForm);
        const host::PixelRect got = fast.update();
        EXPECT_EQ(got, plain.update());
        // The returned rectangle could be the same for different sets of changes, so the single
        // rectangles are compared too.
        EXPECT_EQ(fast.changedRects(), plain.changedRects());
        expectSameImage(fast.image(), plain.image());
    }
}

// Six bars as above, one tall bar over them reaching through several bands, and bars partly
// above, beyond and wholly off the picture.
void fillOverlappingBars(Form& form) {
    // The six bars come first to keep the indices 0 to 5 that the change steps use.
    fillBars(form);
    const ClassSource& classes = standardClasses();
    InstanceRef tall = form.create(classes, "OmbrebarLib.Ombre", "Tall", 4200, 0);
    tall->resize(600, 3000);
    host::letProperty(tall->object(), "Orientation", host::Variant(int32_t{0}));
    // Its top is at -20 pixels and its height 40, so only the lower half shows, over parts of the
    // first two bars.
    form.create(classes, "VelubarLib.Prg", "Above", 1500, -300)->resize(2700, 600);
    form.create(classes, "OmbrebarLib.Ombre", "Beyond", 8000, 2000)->resize(2700, 600);
    form.create(classes, "OmbrebarLib.Ombre", "Off", 20000, 150)->resize(2700, 600);
}

// Drawing everything again band by band gives what the plain whole redraw gives, also when
// every pixel changes: the system colours the form and the bars are drawn in are others.
TEST(FormCanvasVisits, WholeRedrawBandByBandMatchesThePlainOne) {
    CanvasPair pair(fillOverlappingBars);
    FormCanvas &fast = pair.fast, &plain = pair.plain;
    // The colours are global to the process. This copy is put back after the loop, before the last
    // checks, so that later tests do not run in other colours.
    const host::SystemColorTable before = host::systemColors();
    std::vector<uint32_t> backgrounds;
    for (const host::SystemColorTable* colours :
         {&host::classicSystemColors(), &host::darkSystemColors(), &host::classicSystemColors()}) {
        host::setSystemColors(*colours);
        fast.redrawAll();
        plain.redrawAll();
        expectSameImage(fast.image(), plain.image());
        // The pixel at 2,2 is bare form background, as no bar comes nearer to that corner than 10
        // pixels.
        backgrounds.push_back(fast.image().pixel(2, 2));
    }
    host::setSystemColors(before);
    EXPECT_NE(backgrounds[0], backgrounds[1]) << "the dark colours change the picture";
    EXPECT_EQ(backgrounds[0], backgrounds[2]);
}

// A form drawn again whole in streaming stores, as one too big for the cache is, after each of the
// changes: the pixels the plain canvas draws with ordinary stores.
TEST(FormCanvasVisits, StreamedPictureMatchesThePlainOne) {
    CanvasPair pair(fillOverlappingBars);
    FormCanvas &fast = pair.fast, &plain = pair.plain;
    plain.update();
    fast.update();
    expectSameImage(fast.image(), plain.image());
    for (const ChangeStep& step : changeSteps()) {
        SCOPED_TRACE(step.what);
        step.apply(pair.plainForm);
        plain.update();
        step.apply(pair.fastForm);
        fast.update();
        expectSameImage(fast.image(), plain.image());
        // Done outside the block below, so that the reference is drawn with ordinary stores.
        plain.redrawAll();
        {
            const StreamedPasses on;
            // Within this block even a write of size 1 must count as big enough to stream, or else
            // the machine has no streaming stores and the comparison runs without them.
            ASSERT_TRUE(host::streamsWrites(1) || !host::streamPixelsAvailable());
            fast.redrawAll();
            EXPECT_FALSE(fast.image().streams()) << "only while it draws";
        }
        expectSameImage(fast.image(), plain.image());
    }
}

}  // namespace
}  // namespace form
