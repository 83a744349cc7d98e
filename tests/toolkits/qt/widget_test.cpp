// What a user and an application do with a bar in a Qt window: click it, type into it, read it
// as assistive technology does, and give it a dark palette.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "form/form_fixture.hpp"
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
    // Shift held during the click makes the second argument 1, so the lines begin with 1 1:
    // button, then shift state.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
    // At least two, not exactly two: further events may follow, but the press and the release must
    // come first.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("MouseDown 1 1 ", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("MouseUp 1 1 ", 0), 0u) << seen[1];
    // Also passes when no widget of the application has the focus, as when the window was not made
    // active.
    EXPECT_TRUE(bar.hasFocus() || !QApplication::focusWidget()) << "a click focuses the bar";

    seen.clear();
    // The events of the click are cleared first, so the key events start at index 0.
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_A);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "KeyDown 65 0");
    EXPECT_EQ(seen[1], "KeyPress 97");
    EXPECT_EQ(seen[2], "KeyUp 65 0");
}

// Tab and Shift+Tab move the focus through the bars as through any widget, Tab's press never
// reaching a control (its release goes wherever the focus is then, as any key's), and a click
// takes the focus.
TEST(QtWidget, TabFocusAndClickToFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    // The window is the parent and deletes the bars. Creation order also sets the Tab order: edit,
    // ombre, prg.
    auto* ombre = new ctlqt::CtlWidget(form::standardClasses(), "OmbrebarLib.Ombre", &window);
    auto* prg = new ctlqt::CtlWidget(form::standardClasses(), "VelubarLib.Prg", &window);
    layout->addWidget(edit);
    layout->addWidget(ombre);
    layout->addWidget(prg);
    std::vector<std::string> keys;
    QObject::connect(ombre, &ctlqt::CtlWidget::controlEvent,
                     [&](const QString& name, std::span<host::Variant> args) {
                         // 9: Tab's KeyCode and KeyAscii. Shift itself reaches it, as any key.
                         if ((name == "KeyDown" || name == "KeyPress") && args[0].toLong() == 9)
                             keys.push_back(name.toStdString());
                     });
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus() is true only in the active window, so nothing about the focus can be checked
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    // Each key goes to whichever widget has the focus at that moment, as a real keyboard's would.
    // Sending it to a fixed widget would not follow the chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(ombre->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(prg->hasFocus());
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are given.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(ombre->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(edit->hasFocus());
    // front() runs only on failure, when keys is not empty.
    EXPECT_TRUE(keys.empty()) << "the focus keys went to the control: " << keys.front();

    // The focus is back in the edit by now, so the click has to move it for the check to pass.
    QTest::mouseClick(prg, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(prg->hasFocus()) << "a click focuses the bar";
}

// The pointer over the widget is the control's MousePointer (its MouseIcon for 99).
TEST(QtWidget, ThePointerIsTheControlsMousePointer) {
    ctlqt::CtlWidget bar(form::standardClasses(), "OmbrebarLib.Ombre");
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The arrow comes last so that 0 has to replace a shape set before it. In first place it could
    // pass on the widget's starting cursor.
    const std::pair<int16_t, Qt::CursorShape> cases[] = {{2, Qt::CrossCursor},
                                                         {3, Qt::IBeamCursor},
                                                         {11, Qt::WaitCursor},
                                                         {12, Qt::ForbiddenCursor},
                                                         {0, Qt::ArrowCursor}};
    int x = 5;
    for (const auto& [pointer, shape] : cases) {
        bar.setControlProperty("MousePointer", host::Variant(pointer));
        QTest::mouseMove(&bar, QPoint(x++, 5));  // a move to where the mouse is would be none
        EXPECT_EQ(bar.cursor().shape(), shape) << "MousePointer " << pointer;
    }

    // The picture is set before 99 selects it, so the icon is already there when the pointer
    // changes. It goes through setControlObject because it is an object, not a plain value.
    bar.setControlObject("MouseIcon",
                         host::Variant(host::ObjectRef(form::testing::makePicture(1))));
    bar.setControlProperty("MousePointer", host::Variant(int16_t{99}));
    QTest::mouseMove(&bar, QPoint(x++, 5));
    EXPECT_EQ(bar.cursor().shape(), Qt::BitmapCursor);
    // The cursor's pixmap has to keep the picture's own size, 8 by 6, with no scaling.
    EXPECT_EQ(bar.cursor().pixmap().size(), QSize(8, 6));
}

TEST(QtWidget, AccessibleAsAProgressBarWithItsValues) {
    ctlqt::CtlWidget bar(form::standardClasses(), "VelubarLib.Prg");
    // A value other than the default 50, so that the accessible value and the percentage in the
    // name are shown to come from the control.
    bar.setControlProperty("value", host::Variant(int32_t{40}));
    // Qt keeps the interface in its own cache, so the test does not delete it.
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
    // Here the accessible name is the caption the application set. Cyrillic text checks that it
    // passes through as UTF-8.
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
    // The palette is set before the bar is made, because the colours are checked straight after
    // its creation with no event loop in between.
    QApplication::setPalette(dark);
    ctlqt::CtlWidget bar(form::standardClasses(), "VelubarLib.Prg");
    // Entry 15 has to take the palette's Button colour and entry 5 its Base colour, each exactly:
    // 40, 40, 40 and 20, 20, 20.
    EXPECT_EQ(host::translateColor(host::systemColor(15)), host::RGB(40, 40, 40));
    EXPECT_EQ(host::translateColor(host::systemColor(5)), host::RGB(20, 20, 20));
    QApplication::setPalette(before);
    // The colour table belongs to the process, not to the bar. It is reset after the palette goes
    // back, so later tests start from the classic colours.
    host::setSystemColors(host::classicSystemColors());
}

}  // namespace
