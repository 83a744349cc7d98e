#pragma once
// What assistive technology sees of a hosted control: a progress bar with its value, minimum
// and maximum, named by its caption (or its percentage when it has none).

#include <QAccessibleWidget>

#include "form/bar_accessibility.hpp"

namespace ctlqt {

class CtlWidget;

class CtlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit CtlAccessible(CtlWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleValueInterface; a progress bar's value is not the user's to set.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 0; }

  private:
    CtlWidget* bar() const;
    form::BarAccessibility barState() const;
};

// Makes Qt build a CtlAccessible for every CtlWidget; once per process.
void installAccessibleFactory();

// Tells assistive technology that a property of the control changed.
void notifyAccessible(CtlWidget* widget, const QString& property);

}  // namespace ctlqt
