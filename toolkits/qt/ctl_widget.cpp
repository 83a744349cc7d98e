#include "toolkits/qt/ctl_widget.hpp"

#include <QEvent>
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
    void propertyChanged(form::Instance&, std::string_view name) override {
        w_.scheduleRefresh();
        w_.onControlPropertyChanged(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    void event(form::Instance&, const host::EventInfo& info,
               std::span<host::Variant> args) override {
        w_.scheduleRefresh();
        emit w_.controlEvent(
            QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())), args);
    }

  private:
    CtlWidget& w_;
};

CtlWidget::CtlWidget(const form::ClassSource& classes, const QString& progId, QWidget* parent)
    : QWidget(parent), sink_(std::make_unique<Sink>(*this)) {
    installAccessibleFactory();
    auto env = std::make_shared<form::Environment>();
    env->sink = sink_.get();
    env->font = fontOf(font(), logicalDpiX());
    if (gPaletteColors) host::setSystemColors(form::systemColorsFrom(themeOf(palette())));
    hosted_ = std::make_unique<form::HostedControl>(classes, progId.toStdString(), std::string{},
                                                    std::move(env));
    hosted_->onError([this](form::Instance&, const host::RuntimeError& e) {
        emit controlError(e.number(), QString::fromStdString(e.description()));
    });
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The control paints every pixel it covers; nothing of the widget's background is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyScreen();
    resize(sizeHint());
}

CtlWidget::~CtlWidget() = default;

host::Variant CtlWidget::controlProperty(std::string_view member) {
    return host::getProperty(instance().object(), member);
}

void CtlWidget::setControlProperty(std::string_view member, const host::Variant& value) {
    host::letProperty(instance().object(), member, value);
    refresh();
}


QSize CtlWidget::sizeHint() const {
    return {hosted_->designWidth(), hosted_->designHeight()};
}

QImage CtlWidget::controlImage() const {
    const host::Image& img = hosted_->image();
    QImage q(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
             img.strideBytes(), QImage::Format_ARGB32_Premultiplied);
    return q.copy();
}

void CtlWidget::onControlPropertyChanged(const QString& name) {
    notifyAccessible(this, name);
    emit controlPropertyChanged(name);
}

void CtlWidget::applyScreen() {
    const QScreen* s = screen();
    const QSize size = s ? s->size() : QSize(1920, 1080);
    hosted_->setScreen(logicalDpiX(), logicalDpiY(), devicePixelRatioF(), size.width(),
                       size.height());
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
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void CtlWidget::refresh() {
    const form::LogicalRect r = hosted_->update();
    if (!r.empty()) update(QRect(r.x, r.y, r.width, r.height));
}

void CtlWidget::updateCursor() {
    setCursor(cursorOf(hosted_->cursor()));
}

bool CtlWidget::event(QEvent* e) {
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
        applyScreen();
        update();
        return;
    }
    // A hidden widget learns its size only when it is drawn (grab() of a widget never shown).
    if (hosted_->width() != width() || hosted_->height() != height()) {
        hosted_->resize(width(), height());
        hosted_->update();
    }
    const host::Image& img = hosted_->image();
    if (img.empty()) return;
    // The control's pixels are premultiplied ARGB: Qt draws them as they are.
    QImage q(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
             img.strideBytes(), QImage::Format_ARGB32_Premultiplied);
    q.setDevicePixelRatio(hosted_->pixelRatio());
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(QPointF(0, 0), q);
}

void CtlWidget::resizeEvent(QResizeEvent* e) {
    hosted_->resize(width(), height());
    refresh();
    QWidget::resizeEvent(e);
}

void CtlWidget::mousePressEvent(QMouseEvent* e) {
    const int16_t b = buttonOf(e->button());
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
    hosted_->mouseMove(p.x(), p.y(), buttonsOf(e->buttons()), shiftOf(e->modifiers()),
                       static_cast<uint32_t>(e->timestamp()));
    updateCursor();
    refresh();
}

void CtlWidget::mouseReleaseEvent(QMouseEvent* e) {
    const int16_t b = buttonOf(e->button());
    if (!b) return QWidget::mouseReleaseEvent(e);
    const QPointF p = e->position();
    hosted_->mouseUp(p.x(), p.y(), b, shiftOf(e->modifiers()),
                     static_cast<uint32_t>(e->timestamp()));
    refresh();
}

void CtlWidget::keyPressEvent(QKeyEvent* e) {
    int16_t code = keyCodeOf(e->key(), e->modifiers()), shift = shiftOf(e->modifiers());
    if (code) hosted_->keyDown(code, shift);
    // KeyAscii carries single-byte characters only.
    for (QChar ch : e->text()) {
        if (ch.unicode() == 0 || ch.unicode() >= 128) continue;
        int16_t ascii = static_cast<int16_t>(ch.unicode());
        hosted_->keyPress(ascii);
    }
    refresh();
}

void CtlWidget::keyReleaseEvent(QKeyEvent* e) {
    int16_t code = keyCodeOf(e->key(), e->modifiers()), shift = shiftOf(e->modifiers());
    if (code && !e->isAutoRepeat()) hosted_->keyUp(code, shift);
    refresh();
}

}  // namespace ctlqt
