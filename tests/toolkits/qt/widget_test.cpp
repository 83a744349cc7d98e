// What a user and an application do with a bar in a Qt window: click it, type into it, read it
// as assistive technology does, and give it a dark palette.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "form/linked/classes.hpp"
#include "host/color.hpp"
#include "host/dispatch.hpp"
#include "toolkits/qt/ctl_widget.hpp"

namespace {

TEST(QtWidget, ClickAndKeyReachTheControlsEvents) {
    ctlqt::CtlWidget bar(form::standardClasses(), "OmbrebarLib.Ombre");
    bar.show();
    std::vector<std::string> seen;
    QObject::connect(&bar, &ctlqt::CtlWidget::controlEvent,
                     [&](const QString& name, std::span<host::Variant> args) {
                         std::string line = name.toStdString();
                         for (const host::Variant& a : args) line += " " + a.toString();
                         seen.push_back(line);
                     });
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("MouseDown 1 1 ", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("MouseUp 1 1 ", 0), 0u) << seen[1];
    EXPECT_TRUE(bar.hasFocus() || !QApplication::focusWidget()) << "a click focuses the bar";

    seen.clear();
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_A);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "KeyDown 65 0");
    EXPECT_EQ(seen[1], "KeyPress 97");
    EXPECT_EQ(seen[2], "KeyUp 65 0");
}

TEST(QtWidget, AccessibleAsAProgressBarWithItsValues) {
    ctlqt::CtlWidget bar(form::standardClasses(), "VelubarLib.Prg");
    bar.setControlProperty("value", host::Variant(int32_t{40}));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ProgressBar);
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->currentValue().toInt(), 40);
    EXPECT_EQ(v->minimumValue().toInt(), 0);
    EXPECT_EQ(v->maximumValue().toInt(), 100);
    // Prg's caption is its percentage.
    EXPECT_EQ(a->text(QAccessible::Name).trimmed(), "40%");

    ctlqt::CtlWidget ombre(form::standardClasses(), "OmbrebarLib.Ombre");
    ombre.setControlProperty("Caption", host::Variant("Копирование"));
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&ombre);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(QAccessible::Name), QString::fromUtf8("Копирование"));
}

TEST(QtWidget, ADarkPaletteGivesDarkDefaults) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    const QPalette before = QApplication::palette();
    QApplication::setPalette(dark);
    ctlqt::CtlWidget bar(form::standardClasses(), "VelubarLib.Prg");
    EXPECT_EQ(host::translateColor(host::systemColor(15)), host::RGB(40, 40, 40));
    EXPECT_EQ(host::translateColor(host::systemColor(5)), host::RGB(20, 20, 20));
    QApplication::setPalette(before);
    host::setSystemColors(host::classicSystemColors());
}

}  // namespace
