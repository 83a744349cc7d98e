#include <gtest/gtest.h>

#include "form/classes.hpp"
#include "form/form_render.hpp"
#include "host/render/renderer.hpp"

namespace form {
namespace {

class FormCanvasTest : public ::testing::Test {
  protected:
    Form form;
    InstanceRef a, b, c;
    void SetUp() override {
        form.width = 6000;
        form.height = 3000;
        const host::ClassTable& classes = standardClasses();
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
        const host::Image fresh = renderForm(form);
        ASSERT_EQ(canvas.image().width(), fresh.width());
        ASSERT_EQ(canvas.image().height(), fresh.height());
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                ASSERT_EQ(canvas.image().pixel(x, y), fresh.pixel(x, y)) << x << "," << y;
    }
};

TEST_F(FormCanvasTest, DrawsEachControlAtItsPlaceOnTheFormsBackground) {
    FormCanvas canvas(form);
    EXPECT_EQ(canvas.update(), (host::PixelRect{0, 0, 400, 200}));
    const host::Image own = host::render(a->control());
    EXPECT_EQ(canvas.placeOf(*a), (host::PixelRect{10, 10, 210, 40}));
    for (auto [x, y] : {std::pair{0, 0}, {100, 15}, {199, 29}})
        EXPECT_EQ(canvas.image().pixel(10 + x, 10 + y), own.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(canvas.image().pixel(5, 5), 0xFFD4D0C8u) << "button face around the controls";
    EXPECT_EQ(canvas.controlAt(15, 15), a.get());
    EXPECT_EQ(canvas.controlAt(5, 5), nullptr);
}

TEST_F(FormCanvasTest, RedrawsOnlyWhatChangedAndStaysRight) {
    FormCanvas canvas(form);
    canvas.update();
    EXPECT_TRUE(canvas.update().empty()) << "nothing changed";

    host::letProperty(b->object(), "Value", host::Variant(int32_t{80}));
    const host::PixelRect dirty = canvas.update();
    const host::PixelRect place = canvas.placeOf(*b);
    EXPECT_FALSE(dirty.empty());
    EXPECT_EQ(dirty.intersect(place), dirty) << "only inside the changed control";
    EXPECT_GE(dirty.x0, place.x0 + place.width() / 2)
        << "the gradient left of the old cover edge (50 %) is not redrawn";
    expectSameAsFresh(canvas);

    const host::PixelRect before = canvas.placeOf(*a);
    a->left = 600;
    const host::PixelRect moved = canvas.update();
    EXPECT_EQ(moved.intersect(before), before);
    EXPECT_EQ(moved.intersect(canvas.placeOf(*a)), canvas.placeOf(*a));
    expectSameAsFresh(canvas);

    c->resize(600, 1800);
    EXPECT_FALSE(canvas.update().empty());
    expectSameAsFresh(canvas);
}

TEST_F(FormCanvasTest, RefusesAFormTooLargeToDraw) {
    form.width = 15.0 * (kMaxFormPixels + 1);
    FormCanvas canvas(form);
    EXPECT_THROW(canvas.update(), host::RuntimeError);
}

}  // namespace
}  // namespace form
