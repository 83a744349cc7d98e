// One control hosted alone by a toolkit widget: density, changed areas and input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/hosted_control.hpp"
#include "form/linked/classes.hpp"
#include "host/dispatch.hpp"

namespace {

struct Events : form::EventSink {
    std::vector<std::string> names;
    void event(form::Instance&, const host::EventInfo& e, std::span<host::Variant>) override {
        names.emplace_back(e.name);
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

TEST(HostedControl, APressCapturesThePointerUntilTheLastButtonIsUp) {
    Events sink;
    auto env = std::make_shared<form::Environment>();
    env->sink = &sink;
    form::HostedControl bar(form::standardClasses(), "OmbrebarLib.Ombre", "Bar", env, screenAt(2));
    bar.mouseMove(-5, -5, 0, 0, 1);  // outside, nothing held: nobody's
    EXPECT_TRUE(sink.names.empty());
    bar.mouseDown(3.5, 2, 1, 0, 2);
    bar.mouseMove(-40, 300, 1, 0, 3);  // dragged off the widget: still the bar's
    bar.mouseUp(-40, 300, 1, 0, 4, false);
    bar.mouseMove(-40, 300, 0, 0, 5);  // the capture ended with the button
    EXPECT_EQ(sink.names, (std::vector<std::string>{"MouseDown", "MouseMove", "MouseUp"}));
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
