// The typed widgets: every property through the property system and through its setter
// agrees with the control's member table; events with writable arguments; MultiGradient;
// errors.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QTest>
#include <cctype>
#include <string>

#include "host/dispatch.hpp"
#include "ombre_widget.hpp"
#include "prg_widget.hpp"

namespace {

// A value of the property's Qt type, other than what a new control has.
QVariant sample(const QMetaProperty& p) {
    // The last key of the enum: with four keys this is the value at index 3. It is returned as a
    // plain int, not as the enum type.
    if (p.isEnumType()) return p.enumerator().value(p.enumerator().keyCount() - 1);
    switch (p.metaType().id()) {
        case QMetaType::Int:
            return 30;
        case QMetaType::Bool:
            return false;
        case QMetaType::QString:
            // Text outside ASCII also shows that the conversion to the control's string and back
            // keeps the characters.
            return QStringLiteral("Этап 2");
        case QMetaType::QColor:
            return QColor(10, 20, 30);
        default:
            // An invalid QVariant tells checkProperties to skip a property whose type has no
            // sample here.
            return {};
    }
}

// The member a Q_PROPERTY stands for: one named like QWidget's own is control<Name>.
std::string memberOf(const QMetaProperty& p) {
    const std::string name = p.name();
    // The bare word control has 7 characters and nothing after it, so a name needs at least 8
    // before its remainder can be used.
    if (name.rfind("control", 0) != 0 || name.size() < 8) return name;
    std::string widget = name.substr(7);
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    widget[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(widget[0])));
    // controlEnabled becomes enabled, which QWidget has, so the member is enabled. A name whose
    // remainder is no QWidget property is returned whole.
    return QWidget::staticMetaObject.indexOfProperty(widget.c_str()) >= 0 ? widget : name;
}

// Every plain property set by name lands in the control as the member table reads it.
void checkProperties(ctlqt::CtlWidget& w) {
    const QMetaObject* mo = w.metaObject();
    int checked = 0;
    // Starting at propertyOffset() visits the properties the typed class declares itself and
    // leaves out those of its base classes.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const std::string member = memberOf(p);
        EXPECT_EQ(QWidget::staticMetaObject.indexOfProperty(p.name()), -1)
            << p.name() << " hides QWidget's own";
        const QVariant v = sample(p);
        if (!v.isValid()) continue;
        SCOPED_TRACE(p.name());
        ASSERT_TRUE(w.setProperty(p.name(), v));
        // Setting by name reports a refusal through lastError() instead of throwing. The same
        // value set through the member table must then throw, and the property is not counted as
        // checked.
        if (w.lastError().number != 0) {
            // Refused by the control (e.g. a Value outside Min..Max): the table says so too.
            EXPECT_THROW(w.setControlProperty(member, host::Variant(v.toInt())),
                         ctlqt::ControlError);
            continue;
        }
        // The value was written through the Qt property and is read back through the member table,
        // so the two routes check each other.
        const host::Variant got = w.controlProperty(member);
        if (p.metaType().id() == QMetaType::QColor)
            EXPECT_EQ(got.toLong(), 0x001E140A);  // RGB(10, 20, 30)
        else if (p.metaType().id() == QMetaType::QString)
            EXPECT_EQ(QString::fromStdString(got.toString()), v.toString());
        else if (p.metaType().id() == QMetaType::Bool)
            EXPECT_EQ(got.toBoolean(), v.toBool());
        else
            EXPECT_EQ(got.toLong(), v.toInt());
        // Reading an enum property gives a QVariant of the enum's type while the sample holds an
        // int, so both are compared as int.
        if (p.isEnumType())
            EXPECT_EQ(p.read(&w).toInt(), v.toInt());
        else
            EXPECT_EQ(p.read(&w), v);
        ++checked;
    }
    // Keeps the test from passing with nearly everything skipped or refused.
    EXPECT_GT(checked, 5);
}

TEST(QtTypedWidgets, PropertiesByNameAgreeWithTheMemberTable) {
    ctlqt::OmbreWidget ombre;
    checkProperties(ombre);
    ctlqt::PrgWidget prg;
    checkProperties(prg);

    // One value seen from three sides: set through the typed setter, read as the number 3 from the
    // member table, and read as the enum from the property.
    prg.setBorderStyle(ctlqt::PrgWidget::DoubleSunken);
    EXPECT_EQ(prg.controlProperty("BorderStyle").toLong(), 3);
    EXPECT_EQ(prg.property("borderStyle").value<ctlqt::PrgWidget::SetBorderStyle>(),
              ctlqt::PrgWidget::DoubleSunken);
}

// The control's Enabled and Font are controlEnabled and controlFont: QWidget's own stay Qt's.
TEST(QtTypedWidgets, TheWidgetsOwnEnabledAndFontAreNotHidden) {
    ctlqt::OmbreWidget ombre;
    // The widget's flag is cleared first and the control's must still be set. Only then is the
    // control's own flag cleared, through its separate setter.
    ombre.setEnabled(false);
    EXPECT_FALSE(ombre.isEnabled()) << "QWidget::setEnabled disables the widget";
    EXPECT_TRUE(ombre.controlEnabled()) << "the control's own flag is apart";
    ombre.setControlEnabled(false);
    EXPECT_FALSE(ombre.controlProperty("Enabled").toBoolean());

    const QFont big(QStringLiteral("DejaVu Sans"), 20);
    ombre.setFont(big);
    EXPECT_EQ(ombre.font(), big) << "QWidget::font is the widget's";
    EXPECT_NE(ombre.controlFont().pointSize(), 20) << "the control's caption font is apart";
    // The same font now goes to the control through the property system, and lastError() shows
    // that it was accepted.
    ombre.setProperty("controlFont", big);
    EXPECT_EQ(ombre.lastError().number, 0);
    EXPECT_EQ(ombre.controlFont().pointSize(), 20);
}

TEST(QtTypedWidgets, ASystemColourFollowsThePaletteUntilAColourIsSet) {
    // Palette colours are off so that the table filled in by hand is the one in use. The switch is
    // global and is turned on again at the end.
    ctlqt::setPaletteColors(false);
    ctlqt::OmbreWidget ombre;
    host::SystemColorTable t = host::classicSystemColors();
    t[18] = host::RGB(1, 2, 3);  // button text
    host::setSystemColors(t);
    // The high bit marks a system colour and the low part is its index: 0x12 is 18, the entry
    // changed above.
    ombre.setControlProperty("ForeColor", host::Variant(static_cast<int32_t>(0x80000012)));
    EXPECT_EQ(ombre.foreColor(), QColor(1, 2, 3));
    t[18] = host::RGB(4, 5, 6);
    // ForeColor is not set again here. The new colour shows that the control keeps the index and
    // looks it up on each read.
    host::setSystemColors(t);
    EXPECT_EQ(ombre.foreColor(), QColor(4, 5, 6));
    ombre.setForeColor(QColor(7, 8, 9));
    // Entry 18 changes once more, and a colour set outright must not move with it.
    host::setSystemColors(host::classicSystemColors());
    EXPECT_EQ(ombre.foreColor(), QColor(7, 8, 9));
    ctlqt::setPaletteColors(true);
}

TEST(QtTypedWidgets, EventArgumentsAreWritableAndErrorsCarryTheirNumber) {
    ctlqt::OmbreWidget ombre;
    ombre.show();
    int downs = 0;
    QObject::connect(&ombre, &ctlqt::OmbreWidget::mouseDown,
                     [&](ctlqt::OmbreWidget::MouseDownArgs& a) {
                         EXPECT_EQ(a.button(), 1);
                         ++downs;
                     });
    // The key arrives as 65 and leaves as 66. KeyPress still brings 97, so rewriting the key code
    // does not change the character.
    QObject::connect(&ombre, &ctlqt::OmbreWidget::keyDown,
                     [](ctlqt::OmbreWidget::KeyDownArgs& a) { a.setKeyCode(66); });
    int pressed = -1;
    QObject::connect(&ombre, &ctlqt::OmbreWidget::keyPress,
                     [&](ctlqt::OmbreWidget::KeyPressArgs& a) {
                         pressed = a.keyAscii();
                         a.setKeyAscii(0);
                     });
    // What the handlers wrote reaches the control's own handlers: the generic signal runs
    // after the typed one and sees it.
    std::vector<int> after;
    QObject::connect(&ombre, &ctlqt::CtlWidget::controlEvent,
                     [&](const QString& name, std::span<host::Variant> args) {
                         // Filtering by name leaves one entry for each of the two key events: 66
                         // from KeyDown and 0 from KeyPress.
                         if (name == "KeyDown" || name == "KeyPress")
                             after.push_back(args[0].toLong());
                     });
    QTest::mouseClick(&ombre, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&ombre, Qt::Key_A);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(pressed, 97);
    EXPECT_EQ(after, (std::vector<int>{66, 0}));

    // The list is not const because multiGradient writes back into it: red, green, blue returns as
    // blue, green, red.
    QList<QColor> colours{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    ombre.multiGradient(colours);
    EXPECT_EQ(colours, (QList<QColor>{QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0)}));

    try {
        // 500 is above Max, so the setter has to throw. FAIL is reached only when it does not.
        ombre.setValue(500);
        FAIL() << "a Value beyond Max was taken";
    } catch (const ctlqt::ControlError& e) {
        EXPECT_EQ(e.number(), 5000);
        EXPECT_FALSE(e.description().empty());
    }
    // The same refusal by name throws nothing. The number 5000 is left in lastError() instead.
    ombre.setProperty("value", 500);
    EXPECT_EQ(ombre.lastError().number, 5000);
}

}  // namespace
