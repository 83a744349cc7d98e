// A container written against the generated typed wrappers only: both controls through the
// registry of control modules and linked in, every kind of property, the method, an event with
// writable arguments and a failing call.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ctl/wrappers/ombrebar.hpp"
#include "ctl/wrappers/velubar.hpp"
#include "form/form_fixture.hpp"
#include "form/linked/classes.hpp"
#include "form/registered.hpp"

namespace {

using form::typed::Color;
using OmbrebarLib::Ombre;
using VelubarLib::Prg;

// Selects which class source a test runs against. Every TEST_P below runs once per value, so
// expectations must hold for both.
enum class Source { Linked, Modules };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Source; without it a failure would print the parameter as raw bytes.
void PrintTo(Source s, std::ostream* os) {
    *os << (s == Source::Linked ? "linked" : "modules");
}

class Wrappers : public ::testing::TestWithParam<Source> {
  protected:
    const form::ClassSource& classes() const {
        return GetParam() == Source::Linked ? form::standardClasses()
                                            : form::testing::registeredClasses();
    }
    // Each test gets a fresh fixture, so names such as Bar1 can be reused without meeting a bar
    // from another test.
    form::Form form;
};

TEST_P(Wrappers, EveryKindOfPropertyReadsBackWhatWasSet) {
    Ombre bar = Ombre::create(form, classes(), "Bar1");
    Prg prg = Prg::create(form, classes(), "Prg1");
    // Sizes are in units of fifteen to the pixel: 3135 / 15 = 209 wide and 375 / 15 = 25 high.
    bar->resize(3135, 375);
    prg->resize(4215, 780);

    // Max goes first because a value above Max is refused; 70 of 200 then reads back as 35
    // percent.
    bar.setMax(200);
    bar.setValue(70);
    EXPECT_EQ(bar.value(), 70);
    EXPECT_EQ(bar.percent(), 35);
    // The braces fix the 16-bit type and reject constants that do not fit it. 100 of 400 gives the
    // 25 percent expected in the caption.
    prg.setMax(int16_t{400});
    prg.setValue(int16_t{100});
    EXPECT_EQ(prg.caption(), " 25%") << "the percentage the control wrote";

    bar.setOrientation(OmbrebarLib::GradientOrientation::Vertical);
    EXPECT_EQ(bar.orientation(), OmbrebarLib::GradientOrientation::Vertical);
    prg.setBorderStyle(VelubarLib::SetBorderStyle::DoubleSunken);
    EXPECT_EQ(prg.borderStyle(), VelubarLib::SetBorderStyle::DoubleSunken);
    prg.setProgressStyle(VelubarLib::SetProgresStyle::DynamicStyle);
    EXPECT_EQ(prg.progressStyle(), VelubarLib::SetProgresStyle::DynamicStyle);

    bar.setBeginColor(Color::rgb(10, 20, 30));
    // Red sits in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, which pack to 0x001E140A.
    EXPECT_EQ(bar.beginColor(), Color::rgb(10, 20, 30));
    EXPECT_EQ(bar.beginColor().ole(), 0x001E140Au);
    bar.setBackColor(Color::system(15));
    EXPECT_TRUE(bar.backColor().isSystem());
    EXPECT_EQ(bar.backColor().systemIndex(), 15);
    prg.setBorderColor(Color::system(7));
    EXPECT_EQ(prg.borderColor(), Color::system(7));

    auto font = std::make_shared<host::Font>("DejaVu Sans", 12, true);
    bar.setFont(font);
    EXPECT_EQ(bar.font(), font) << "a set font is shared, not copied";
    prg.setFont(font);
    EXPECT_EQ(prg.font(), font);
    const host::Image before = prg->render();
    // The font object is changed without calling the wrapper again, so a different image proves
    // that the control holds this very font.
    font->setSize(16);  // restyles both captions
    const host::Image after = prg->render();
    EXPECT_FALSE(
        std::equal(before.data(), before.data() + before.width() * before.height(), after.data()))
        << "the change reached the control";

    const host::PictureRef picture = form::testing::makePicture(1);
    bar.setPicture(picture);
    ASSERT_NE(bar.picture(), nullptr);
    // Compared by value, since the getter need not return the same picture object; the ASSERT
    // above stops the test before a null is dereferenced.
    EXPECT_TRUE(bar.picture()->sameValue(*picture));
    bar.setPicture(nullptr);
    EXPECT_EQ(bar.picture(), nullptr);

    bar.setCaption("Загрузка");
    EXPECT_EQ(bar.caption(), "Загрузка");
    bar.setCaptionVisible(false);
    EXPECT_FALSE(bar.captionVisible());
    bar.setMousePointer(OmbrebarLib::MousePointer::Hourglass);
    EXPECT_EQ(bar.mousePointer(), OmbrebarLib::MousePointer::Hourglass);
}

TEST_P(Wrappers, MultiGradientGivesTheArrayBackReversed) {
    Ombre bar = Ombre::create(form, classes(), "Bar1");
    bar->resize(3135, 375);
    const host::Image before = bar->render();
    std::vector<Color> colours{Color::rgb(255, 0, 0), Color::rgb(0, 255, 0), Color::system(15)};
    // The vector is passed by reference and rewritten in place, so colours holds the reversed
    // order afterwards, with the system colour still a system colour.
    bar.multiGradient(colours);
    EXPECT_EQ(colours, (std::vector<Color>{Color::system(15), Color::rgb(0, 255, 0),
                                           Color::rgb(255, 0, 0)}));
    const host::Image after = bar->render();
    EXPECT_NE(before.pixel(2, 12), after.pixel(2, 12)) << "the bar was painted anew";
    std::vector<int32_t> one{0xFF};
    // A try block instead of EXPECT_THROW lets the error number be checked; ADD_FAILURE reports
    // the case where nothing is thrown.
    try {
        bar.multiGradient(one);
        ADD_FAILURE() << "one colour was accepted";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), 11);
    }
}

TEST_P(Wrappers, MouseDownArgumentsAreWritableAndFailuresThrowTheirError) {
    Ombre bar = Ombre::create(form, classes(), "Bar1");
    bar->resize(3135, 375);  // 209 x 25 pixels
    int downs = 0;
    bar.onMouseDown([&](Ombre::MouseDownArgs& a) {
        ++downs;
        EXPECT_EQ(a.Button, 1);
        // Pixel 10 of 209 becomes 10 * 100 / 209, about 4.785.
        EXPECT_NEAR(a.X, 10 * 100.0 / 209, 1e-3) << "in the gradient surface's 0 to 100 scale";
        a.Button = 4;
        a.Shift = 2;
    });
    host::MouseInput down;
    down.x = 10;
    down.y = 12;
    // The same structure carries the arguments in and the handler's changes out, which is why it
    // is inspected after the call.
    bar->mouseDown(down);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(down.button, 4) << "what the handler wrote went back to the run-time";
    EXPECT_EQ(down.shift, 2);
    bar.onMouseDown(nullptr);
    bar->mouseDown(down);
    EXPECT_EQ(downs, 1) << "the handler was removed";

    try {
        bar.setValue(101);
        ADD_FAILURE() << "a value above Max was accepted";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5000);
        EXPECT_EQ(e.description(),
                  "Значение свойства Value не может превышать значение свойства Max.");
    }
    // The refused assignment left the value as it was: nothing in this test ever set it to 50.
    EXPECT_EQ(bar.value(), 50);
    EXPECT_THROW(Prg(bar.instance()), host::RuntimeError) << "an Ombre is no Prg";
}

INSTANTIATE_TEST_SUITE_P(BothSources, Wrappers, ::testing::Values(Source::Linked, Source::Modules),
                         [](const auto& info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // and must differ between parameters.
                             return std::string(info.param == Source::Linked ? "Linked"
                                                                             : "Modules");
                         });

}  // namespace
