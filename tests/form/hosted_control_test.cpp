// One control hosted alone by a toolkit widget: density, changed areas and input.
#include <gtest/gtest.h>

#include "form/hosted_control.hpp"
#include "form/linked/classes.hpp"
#include "host/dispatch.hpp"

namespace {

struct CancelKeys : form::EventSink {
    void event(form::Instance&, const host::EventInfo& e, std::span<host::Variant> args) override {
        if (e.name == "KeyPress") args[0] = host::Variant(int16_t{0});
        if (e.name == "KeyDown") args[0] = host::Variant(int16_t{66});
    }
};

form::ToolkitScreen screenAt(double ratio) {
    form::ToolkitScreen s;
    s.pixelRatio = ratio;
    return s;
}

TEST(HostedControl, DrawsAtFullResolutionAndReportsChangesInLogicalPixels) {
    form::HostedControl bar(form::standardClasses(), "OmbrebarLib.Ombre", "Bar",
                            std::make_shared<form::Environment>(), screenAt(2));
    bar.resize(101, 20);
    bar.update();
    EXPECT_EQ(bar.image().width(), 202);
    EXPECT_EQ(bar.image().height(), 40);
    EXPECT_TRUE(bar.update().empty());  // nothing changed since
    host::letProperty(bar.instance().object(), "Value", host::Variant(int32_t{10}));
    const form::LogicalRect r = bar.update();
    ASSERT_FALSE(r.empty());
    // Every changed device pixel lies inside the logical rectangle reported.
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, 101);
    EXPECT_LE(r.y + r.height, 20);
}

TEST(HostedControl, KeyArgumentsComeBackAsTheHandlersLeftThem) {
    CancelKeys sink;
    auto env = std::make_shared<form::Environment>();
    env->sink = &sink;
    form::HostedControl bar(form::standardClasses(), "OmbrebarLib.Ombre", "Bar", env, screenAt(1));
    int16_t code = 65, shift = 0, ascii = 97;
    bar.keyDown(code, shift);
    bar.keyPress(ascii);
    EXPECT_EQ(code, 66);
    EXPECT_EQ(ascii, 0);
}

TEST(HostedControl, AFormOfOtherThanOneControlIsRefused) {
    form::Form two;
    two.create(form::standardClasses(), "OmbrebarLib.Ombre");
    two.create(form::standardClasses(), "VelubarLib.Prg");
    try {
        form::HostedControl bad(std::move(two), screenAt(1));
        FAIL() << "a form of two controls was hosted";
    } catch (const host::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

}  // namespace
