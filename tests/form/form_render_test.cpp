/*
 * Checks that a FormCanvas, which redraws just the changed part of a form, shows the same pixels
 * as drawing the whole form anew. Each step changes a control, calls update(), checks the
 * rectangle it returns and then compares the canvas with renderForm. The last test does this for a
 * form whose controls come from registered modules, measured against the same form with the
 * classes linked in.
 */
#include <gtest/gtest.h>

#include "form/form_file.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "registered.hpp"

namespace form {
namespace {

// ASSERT leaves just this function, at the first pixel that differs, so one bad picture gives one
// message and the calling test carries on.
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
    void SetUp() override {
        // At 15 units to the pixel the form is 400 x 200 px. A lies at (10, 10), B at (10, 60) and
        // C, 30 x 160 px, at (220, 20). None overlap at first, so a pixel inside a control comes
        // from that control alone.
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
    // The first update draws the whole form and returns all of it.
    EXPECT_EQ(canvas.update(), (host::PixelRect{0, 0, 400, 200}));
    const host::Image own = a->render();
    EXPECT_EQ(a->place(), (host::PixelRect{10, 10, 210, 40}));
    for (auto [x, y] : {std::pair{0, 0}, {100, 15}, {199, 29}})
        EXPECT_EQ(canvas.image().pixel(10 + x, 10 + y), own.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.image().pixel(5, 5), 0xFFD4D0C8u) << "button face around the controls";
}

TEST_F(FormCanvasTest, RedrawsOnlyWhatChangedAndStaysRight) {
    FormCanvas canvas(form);
    // Uses up the first full drawing; without it the next update would return the whole form
    // instead of nothing.
    canvas.update();
    EXPECT_TRUE(canvas.update().empty()) << "nothing changed";

    host::letProperty(b->object(), "Value", host::Variant(int32_t{80}));
    const host::PixelRect dirty = canvas.update();
    const host::PixelRect place = b->place();
    EXPECT_FALSE(dirty.empty());
    EXPECT_EQ(dirty.intersect(place), dirty) << "only inside the changed control";
    // B spans x 10 to 210, so the bound is 10 + 200 / 2 = 110. Going from 50 to 80 moves the cover
    // edge right from there, and the part to its left stays as it was.
    EXPECT_GE(dirty.x0, place.x0 + place.width() / 2)
        << "the gradient left of the old cover edge (50 %) is not redrawn";
    expectSameAsFresh(canvas);

    // Saved first because place() follows `left`. The move takes A from x 10..210 to 40..240, and
    // the dirty region must hold both places: the old one to bring back the background, the new
    // one to draw A. A now also overlaps C's left edge at x 220.
    const host::PixelRect before = a->place();
    a->left = 600;
    const host::PixelRect moved = canvas.update();
    EXPECT_EQ(moved.intersect(before), before);
    EXPECT_EQ(moved.intersect(a->place()), a->place());
    expectSameAsFresh(canvas);

    // C goes from 30 x 160 to 40 x 120 px, so it covers a new strip on the right and uncovers one
    // at the bottom.
    c->resize(600, 1800);
    EXPECT_FALSE(canvas.update().empty());
    expectSameAsFresh(canvas);
}

TEST_F(FormCanvasTest, RefusesAFormTooLargeToDraw) {
    // One pixel wider than the limit. The constructor accepts the form; the size is refused when
    // update() draws.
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
    ASSERT_EQ(modules.instances().size(), linked.instances().size());
    // Just the module form has a canvas. The linked form is drawn whole each time and serves as
    // the reference, so both must get the same change below.
    FormCanvas canvas(modules);
    canvas.update();
    expectSameImage(canvas.image(), renderForm(linked));

    for (Form* f : {&linked, &modules})
        for (const InstanceRef& inst : f->instances())
            host::letProperty(inst->object(), "Value", host::Variant(int32_t{77}));
    EXPECT_FALSE(canvas.update().empty());
    expectSameImage(canvas.image(), renderForm(linked));
}

}  // namespace
}  // namespace form
