#pragma once
// A QWidget hosting one control of any class: from the registry of control modules or linked
// in, by programmatic identifier. The widget is the control's container: it gives it the
// widget's font, the screen's density and the palette's system colours, draws its pixels,
// repaints only what the control reports as changed, and routes the mouse and keys to it.

#include <QWidget>
#include <memory>
#include <span>
#include <vector>

#include "form/class_source.hpp"
#include "form/hosted_control.hpp"
#include "host/dispatch.hpp"
#include "host/error.hpp"

namespace ctlqt {

// Whether the controls' system colours (&H800000nn) follow the widgets' palettes (the default)
// or stay the process's table (host::setSystemColors; classic unless the application sets
// one). The table is the process's: the palette of the widget that changed last wins.
void setPaletteColors(bool follow);
bool paletteColors();

// The screen a widget is (or, without one, the primary screen) in the controls' terms.
form::ToolkitScreen toolkitScreenOf(const QWidget* widget);
// What controls created for `widget` (or the primary screen) should see from the start: its
// screen's metrics and font. Load a form for a CtlWidget with this as its base environment.
form::Environment environmentFor(const QWidget* widget = nullptr);

class CtlWidget : public QWidget {
    Q_OBJECT

  public:
    // Raises host::RuntimeError when the class cannot be created.
    CtlWidget(const form::ClassSource& classes, const QString& progId, QWidget* parent = nullptr);
    // The one control of a stored form (form::loadForm), with the form's ambient font until the
    // widget's font is set.
    explicit CtlWidget(form::Form form, QWidget* parent = nullptr);
    ~CtlWidget() override;

    form::Instance& instance() { return hosted_->instance(); }
    const form::InstanceRef& instanceRef() const { return hosted_->instanceRef(); }
    // The form the control lies on alone, for saving and loading it with the form files.
    form::Form& form();

    // Late-bound access by member name; errors raise host::RuntimeError.
    host::Variant controlProperty(std::string_view member);
    void setControlProperty(std::string_view member, const host::Variant& value);
    // An object property (a font, a picture): assigned by reference.
    void setControlObject(std::string_view member, const host::Variant& value);
    // A method; by-reference arguments come back changed in `args`.
    host::Variant callControlMethod(std::string_view member, std::vector<host::Variant>& args);

    // The last error of a call that could not raise it (a property written by the property
    // system, input); number 0 when the last such call succeeded.
    const host::ErrorInfo& lastError() const { return lastError_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {1, 1}; }

    // The picture as the control drew it, in device pixels (for tests and screenshots).
    QImage controlImage();

  Q_SIGNALS:
    // A property the control reports as changed (its PropertyChanged).
    void controlPropertyChanged(const QString& name);
    // An event the control raised; handlers run synchronously and may change `args`.
    void controlEvent(const QString& name, std::span<host::Variant> args);
    // A control's handler or call failed while the widget was delivering input to it.
    void controlError(int number, const QString& description);

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Called when the control reports a change or raises an event; the typed widgets emit
    // their own signals.
    virtual void onControlPropertyChanged(const QString& name);
    virtual void onControlEvent(const QString& name, std::span<host::Variant> args);

    // Runs a call for the property system: a failure goes to lastError() and controlError.
    template <class F>
    void tryCall(F&& f) {
        try {
            f();
            lastError_ = {};
        } catch (const host::RuntimeError& e) {
            fail(e);
        }
    }

  private:
    class Sink;
    void init();
    void fail(const host::RuntimeError& e);
    void applyScreen();
    void applyFont();
    void applyPalette();
    void refresh();
    void syncSize();
    void scheduleRefresh();

    std::unique_ptr<Sink> sink_;
    std::unique_ptr<form::HostedControl> hosted_;
    bool refreshQueued_ = false;
    host::ErrorInfo lastError_;
};

}  // namespace ctlqt
