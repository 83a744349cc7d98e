/*
 * Answers a screen reader's questions about a hosted bar from the control's live state. Qt asks
 * the factory for an object's interface and gets a CtlAccessible for a CtlWidget; value, range and
 * name then go through barState, which asks the control afresh, so no copy here can go stale.
 * Changes travel the other way: notifyAccessible turns a property name the control reports into Qt
 * events.
 */
#include "toolkits/qt/accessible.hpp"

#include <QAccessible>

#include "form/bar_accessibility.hpp"
#include "host/error.hpp"
#include "toolkits/qt/ctl_widget.hpp"

namespace ctlqt {

CtlAccessible::CtlAccessible(CtlWidget* widget)
    : QAccessibleWidget(widget, QAccessible::ProgressBar) {}

// The unchecked cast holds because the constructor accepts only a CtlWidget.
CtlWidget* CtlAccessible::bar() const {
    return static_cast<CtlWidget*>(widget());
}

void* CtlAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the value interface is a second base at its own address, and a plain
    // `this` in the void pointer would lose that offset.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

form::BarAccessibility CtlAccessible::barState() const {
    return form::barAccessibility(bar()->instance().object());
}

namespace {
// An absent number becomes an invalid QVariant, which a reader can tell from a real 0.
QVariant valueOf(const std::optional<int32_t>& v) {
    return v ? QVariant(*v) : QVariant();
}
}  // namespace

QVariant CtlAccessible::currentValue() const {
    return valueOf(barState().value);
}
QVariant CtlAccessible::minimumValue() const {
    return valueOf(barState().minimum);
}
QVariant CtlAccessible::maximumValue() const {
    return valueOf(barState().maximum);
}

QString CtlAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name && t != QAccessible::Value) return QAccessibleWidget::text(t);
    const form::BarAccessibility a = barState();
    if (t == QAccessible::Name) {
        const QString own = QAccessibleWidget::text(t);  // the widget's accessibleName
        if (!own.isEmpty()) return own;
        return QString::fromStdString(a.name());
    }
    return QString::fromStdString(a.percent);
}

namespace {
// Null tells Qt that this factory does not serve the object, so it goes on looking elsewhere.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* w = qobject_cast<CtlWidget*>(object)) return new CtlAccessible(w);
    return nullptr;
}
}  // namespace

void installAccessibleFactory() {
    // The static's initialiser runs once, however many widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void notifyAccessible(CtlWidget* widget, const QString& property) {
    if (!QAccessible::isActive()) return;
    if (property.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0) {
        // Reading Value can raise; then only the value event is dropped and the name event below
        // still goes out.
        try {
            QAccessibleValueChangeEvent e(widget,
                                          QVariant(widget->controlProperty("Value").toLong()));
            QAccessible::updateAccessibility(&e);
        } catch (const host::RuntimeError&) {
        }
    }
    // Value counts here too, because a bar without a caption is named by its percentage.
    if (property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0 ||
        property.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0) {
        QAccessibleEvent e(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
}

}  // namespace ctlqt
