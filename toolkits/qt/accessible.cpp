#include "toolkits/qt/accessible.hpp"

#include <QAccessible>

#include "host/error.hpp"
#include "toolkits/qt/ctl_widget.hpp"

namespace ctlqt {

CtlAccessible::CtlAccessible(CtlWidget* widget)
    : QAccessibleWidget(widget, QAccessible::ProgressBar) {}

CtlWidget* CtlAccessible::bar() const {
    return static_cast<CtlWidget*>(widget());
}

void* CtlAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant CtlAccessible::member(const char* name) const {
    try {
        return QVariant(bar()->controlProperty(name).toLong());
    } catch (const host::RuntimeError&) {
        return {};  // a class without the member
    }
}

QVariant CtlAccessible::currentValue() const {
    return member("Value");
}
QVariant CtlAccessible::minimumValue() const {
    return member("Min");
}
QVariant CtlAccessible::maximumValue() const {
    return member("Max");
}

QString CtlAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name && t != QAccessible::Value) return QAccessibleWidget::text(t);
    if (t == QAccessible::Name) {
        const QString own = QAccessibleWidget::text(t);  // the widget's accessibleName
        if (!own.isEmpty()) return own;
        try {
            const QString caption =
                QString::fromStdString(bar()->controlProperty("Caption").toString());
            if (!caption.trimmed().isEmpty()) return caption;
        } catch (const host::RuntimeError&) {
        }
    }
    const QVariant v = currentValue(), lo = minimumValue(), hi = maximumValue();
    if (!v.isValid() || !lo.isValid() || !hi.isValid() || hi.toLongLong() == lo.toLongLong())
        return {};
    const long long percent =
        (v.toLongLong() - lo.toLongLong()) * 100 / (hi.toLongLong() - lo.toLongLong());
    return QString::number(percent) + QLatin1Char('%');
}

namespace {
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* w = qobject_cast<CtlWidget*>(object)) return new CtlAccessible(w);
    return nullptr;
}
}  // namespace

void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void notifyAccessible(CtlWidget* widget, const QString& property) {
    if (!QAccessible::isActive()) return;
    if (property.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0) {
        try {
            QAccessibleValueChangeEvent e(widget,
                                          QVariant(widget->controlProperty("Value").toLong()));
            QAccessible::updateAccessibility(&e);
        } catch (const host::RuntimeError&) {
        }
    }
    if (property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0 ||
        property.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0) {
        QAccessibleEvent e(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
}

}  // namespace ctlqt
