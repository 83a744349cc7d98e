/*
 * Carries traffic both ways between Qt and one hosted control. Input, size, font, palette and
 * screen changes go in through hosted_; changes and events come back through Sink, which forwards
 * them as signals. Drawing takes two steps: refresh asks the control what changed and marks that
 * rectangle, and paintEvent later copies the control's image to the screen. Code that calls the
 * control refreshes after the call returns, while reports made during a call only queue a refresh.
 */
#include "toolkits/qt/ctl_widget.hpp"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "host/dispatch.hpp"
#include "toolkits/qt/accessible.hpp"
#include "toolkits/qt/qt_translate.hpp"

namespace ctlqt {

namespace {
// One flag for the whole process. Changing it repaints nothing by itself: it is read when a widget
// is built from a class and when a palette changes.
bool gPaletteColors = true;
}  // namespace

void setPaletteColors(bool follow) {
    gPaletteColors = follow;
}
bool paletteColors() {
    return gPaletteColors;
}

// What the control reports, as the widget's signals.
class CtlWidget::Sink final : public form::EventSink {
  public:
    explicit Sink(CtlWidget& w) : w_(w) {}
    // Runs while the control is still in its own code, so the repaint is queued but the signal
    // goes out at once. The length is passed along because a string_view need not end in a null.
    void propertyChanged(form::Instance&, std::string_view name) override {
        w_.scheduleRefresh();
        w_.onControlPropertyChanged(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    // The span is handed on without copying, so what a handler writes lands in the caller's own
    // arguments.
    void event(form::Instance&, const host::EventInfo& info,
               std::span<host::Variant> args) override {
        w_.scheduleRefresh();
        w_.onControlEvent(
            QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())), args);
    }

  private:
    CtlWidget& w_;
};

// Falls back to the primary screen for a null widget or one without a screen; with no screen at
// all the result keeps its defaults. The widget's own pixel ratio is preferred to the screen's.
form::ToolkitScreen toolkitScreenOf(const QWidget* w) {
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    form::ToolkitScreen t;
    if (!s) return t;
    t.logicalDpiX = s->logicalDotsPerInchX();
    t.logicalDpiY = s->logicalDotsPerInchY();
    t.pixelRatio = w ? w->devicePixelRatioF() : s->devicePixelRatio();
    t.widthLogical = s->size().width();
    t.heightLogical = s->size().height();
    return t;
}

form::Environment environmentFor(const QWidget* w) {
    form::Environment env;
    const form::ToolkitScreen t = toolkitScreenOf(w);
    env.screen = form::screenMetricsOf(t);
    env.font = fontOf(w ? w->font() : QApplication::font(), t.logicalDpiX);
    return env;
}

CtlWidget::CtlWidget(const form::ClassSource& classes, const QString& progId, QWidget* parent)
    : QWidget(parent), sink_(std::make_unique<Sink>(*this)) {
    // The sink goes into the environment before the control is created from it, so the control has
    // it from the start.
    auto env = std::make_shared<form::Environment>(environmentFor(this));
    env->sink = sink_.get();
    // The control paints its defaults in the palette's colours from the start.
    if (gPaletteColors) host::setSystemColors(form::systemColorsFrom(themeOf(palette())));
    hosted_ = std::make_unique<form::HostedControl>(classes, progId.toStdString(), std::string{},
                                                    std::move(env), toolkitScreenOf(this));
    init();
}

CtlWidget::CtlWidget(form::Form form, QWidget* parent)
    : QWidget(parent), sink_(std::make_unique<Sink>(*this)) {
    // Must come before the move below, after which `form` no longer holds the environment.
    form.environment().sink = sink_.get();
    hosted_ = std::make_unique<form::HostedControl>(std::move(form), toolkitScreenOf(this));
    init();
}

void CtlWidget::init() {
    installAccessibleFactory();
    // Errors the hosted control reports through this callback end in lastError() and the
    // controlError signal.
    hosted_->onError([this](form::Instance&, const host::RuntimeError& e) { fail(e); });
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The control paints every pixel it covers; nothing of the widget's background is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyScreen();
    resize(sizeHint());
}

// Defined here because the unique_ptr needs the complete Sink to delete it. Members die in reverse
// order, so hosted_ goes first and the sink is still there during its teardown.
CtlWidget::~CtlWidget() = default;

host::Variant CtlWidget::controlProperty(std::string_view member) {
    return host::getProperty(instance().object(), member);
}

// An error leaves before the refresh and reaches the caller; changes reported up to then have
// queued their own.
void CtlWidget::setControlProperty(std::string_view member, const host::Variant& value) {
    host::letProperty(instance().object(), member, value);
    refresh();
}

QSize CtlWidget::sizeHint() const {
    return {hosted_->designWidth(), hosted_->designHeight()};
}

form::Form& CtlWidget::form() {
    syncSize();
    return hosted_->form();
}

void CtlWidget::syncSize() {
    // A widget never shown gets no resize events: its size is taken when it is used.
    if (hosted_->width() == width() && hosted_->height() == height()) return;
    hosted_->resize(width(), height());
    refresh();
}

QImage CtlWidget::controlImage() {
    syncSize();
    const host::Image& img = hosted_->image();
    QImage q(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
             img.strideBytes(), QImage::Format_ARGB32_Premultiplied);
    // The QImage above only borrows the control's pixels; the deep copy stays valid when the
    // control draws again.
    return q.copy();
}

void CtlWidget::fail(const host::RuntimeError& e) {
    // Stored before the signal, so a handler of controlError can already read lastError().
    lastError_ = {e.number(), e.description(), {}};
    Q_EMIT controlError(e.number(), QString::fromStdString(e.description()));
}

void CtlWidget::setControlObject(std::string_view member, const host::Variant& value) {
    host::setProperty(instance().object(), member, value);
    refresh();
}

// The caller's vector itself is passed on, which is how by-reference results come back.
host::Variant CtlWidget::callControlMethod(std::string_view member,
                                           std::vector<host::Variant>& args) {
    host::Variant r = host::callMethod(instance().object(), member, args);
    refresh();
    return r;
}

void CtlWidget::onControlEvent(const QString& name, std::span<host::Variant> args) {
    Q_EMIT controlEvent(name, args);
}

void CtlWidget::onControlPropertyChanged(const QString& name) {
    notifyAccessible(this, name);
    Q_EMIT controlPropertyChanged(name);
}

// Passes the size again even when it has not changed, a case syncSize would skip: the same logical
// size can mean a different number of device pixels on the new screen.
void CtlWidget::applyScreen() {
    hosted_->setScreen(toolkitScreenOf(this));
    hosted_->resize(width(), height());
    refresh();
}

void CtlWidget::applyFont() {
    hosted_->environment().font = fontOf(font(), logicalDpiX());
}

void CtlWidget::applyPalette() {
    if (!gPaletteColors) return;
    host::setSystemColors(form::systemColorsFrom(themeOf(palette())));
    // Colours already painted into the control's pictures are painted again by its layout.
    hosted_->resize(width(), height());
    refresh();
}

void CtlWidget::scheduleRefresh() {
    // The control is still inside its own call: it is drawn once that call has returned.
    if (refreshQueued_) return;
    // Folds a burst into one redraw: three properties changed in one call queue a single refresh.
    refreshQueued_ = true;
    // With the widget as context, Qt drops the queued call if the widget is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so a change reported during the redraw can queue another
            // one.
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

// The control returns the changed area in logical units, the same units QWidget::update takes. An
// empty area asks for no paint, so a needless call costs little.
void CtlWidget::refresh() {
    const form::LogicalRect r = hosted_->update();
    if (!r.empty()) update(QRect(r.x, r.y, r.width, r.height));
}

bool CtlWidget::event(QEvent* e) {
    // Qt sends this when the widget's screen changes; the event still goes on to QWidget.
    if (e->type() == QEvent::ScreenChangeInternal) applyScreen();
    return QWidget::event(e);
}

void CtlWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) applyFont();
    if (e->type() == QEvent::PaletteChange) applyPalette();
    QWidget::changeEvent(e);
}

void CtlWidget::paintEvent(QPaintEvent* e) {
    // A screen of another density: the control draws again at the new pixel ratio first.
    if (devicePixelRatioF() != hosted_->pixelRatio()) {
        // This event may cover only part of the widget, so nothing is drawn now and a paint of the
        // whole widget is requested instead.
        applyScreen();
        update();
        return;
    }
    syncSize();
    const host::Image& img = hosted_->image();
    if (img.empty()) return;
    // The control's pixels are premultiplied ARGB: Qt draws them as they are.
    QImage q(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
             img.strideBytes(), QImage::Format_ARGB32_Premultiplied);
    // Makes Qt read the image as device pixels: at a ratio of 1.5, an image 300 pixels wide covers
    // 200 logical units. The pixels are borrowed without a copy, as they are needed only until
    // drawImage is done.
    q.setDevicePixelRatio(hosted_->pixelRatio());
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(QPointF(0, 0), q);
}

void CtlWidget::resizeEvent(QResizeEvent* e) {
    syncSize();
    QWidget::resizeEvent(e);
}

void CtlWidget::mousePressEvent(QMouseEvent* e) {
    const int16_t b = buttonOf(e->button());
    // Buttons without a control code, such as the back button, are left to QWidget's own handling.
    if (!b) return QWidget::mousePressEvent(e);
    const QPointF p = e->position();
    hosted_->mouseDown(p.x(), p.y(), b, shiftOf(e->modifiers()),
                       static_cast<uint32_t>(e->timestamp()));
    refresh();
}

void CtlWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    // The control pairs the clicks itself from their times: the second press is a press.
    mousePressEvent(e);
}

void CtlWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    // A move passes the mask of all held buttons, where a press or release passes the single
    // button that changed.
    const std::optional<form::Cursor> wanted =
        hosted_->mouseMove(p.x(), p.y(), buttonsOf(e->buttons()), shiftOf(e->modifiers()),
                           static_cast<uint32_t>(e->timestamp()));
    // No wish from the control means a default Cursor, so an earlier shape does not stick.
    setCursor(cursorOf(wanted.value_or(form::Cursor{})));
    refresh();
}

void CtlWidget::mouseReleaseEvent(QMouseEvent* e) {
    const int16_t b = buttonOf(e->button());
    if (!b) return QWidget::mouseReleaseEvent(e);
    const QPointF p = e->position();
    // Qt leaves the released button out of buttons(), so the last argument is true only while
    // another one is still down, as when left is released with right held.
    hosted_->mouseUp(p.x(), p.y(), b, shiftOf(e->modifiers()),
                     static_cast<uint32_t>(e->timestamp()), e->buttons() != Qt::NoButton);
    refresh();
}

void CtlWidget::keyPressEvent(QKeyEvent* e) {
    int16_t code = keyCodeOf(e->key(), e->modifiers()), shift = shiftOf(e->modifiers());
    // The key goes first, then its characters: typing a small "a" gives keyDown 65 and keyPress
    // 97, while F1 gives keyDown 112 and no character. A key with code 0 can still deliver text.
    if (code) hosted_->keyDown(code, shift);
    // KeyAscii carries single-byte characters only.
    for (QChar ch : e->text()) {
        // For example "é", which is 233, is skipped.
        if (ch.unicode() == 0 || ch.unicode() >= 128) continue;
        int16_t ascii = static_cast<int16_t>(ch.unicode());
        hosted_->keyPress(ascii);
    }
    refresh();
}

void CtlWidget::keyReleaseEvent(QKeyEvent* e) {
    int16_t code = keyCodeOf(e->key(), e->modifiers()), shift = shiftOf(e->modifiers());
    // Qt sends release and press pairs while a key is held; only the real release passes, though
    // the repeated presses do reach keyDown.
    if (code && !e->isAutoRepeat()) hosted_->keyUp(code, shift);
    refresh();
}

}  // namespace ctlqt
