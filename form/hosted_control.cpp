#include "form/hosted_control.hpp"

#include <algorithm>
#include <cmath>

namespace form {

HostedControl::HostedControl(const ClassSource& classes, std::string_view progId,
                             std::string name, std::shared_ptr<Environment> env)
    : form_(std::move(env)), canvas_(form_) {
    instance_ = form_.create(classes, progId, std::move(name));
    designTwipsX_ = instance_->width();
    designTwipsY_ = instance_->height();
    form_.width = designTwipsX_;
    form_.height = designTwipsY_;
}

int32_t HostedControl::logical(double twips, double dpi) const {
    return std::max<int32_t>(1, host::pixelEdge(twips, 1440.0 / dpi));
}

void HostedControl::setScreen(double logicalDpiX, double logicalDpiY, double pixelRatio,
                              int32_t widthLogical, int32_t heightLogical) {
    if (!(logicalDpiX > 0) || !(logicalDpiY > 0) || !(pixelRatio > 0)) return;
    dpiX_ = logicalDpiX;
    dpiY_ = logicalDpiY;
    pixelRatio_ = pixelRatio;
    host::ScreenMetrics& s = environment().screen;
    s.twipsPerPixelX = static_cast<float>(1440.0 / (logicalDpiX * pixelRatio));
    s.twipsPerPixelY = static_cast<float>(1440.0 / (logicalDpiY * pixelRatio));
    s.widthPixels = static_cast<int32_t>(std::lround(widthLogical * pixelRatio));
    s.heightPixels = static_cast<int32_t>(std::lround(heightLogical * pixelRatio));
    // The same twips cover another number of pixels now: the control lays out again.
    deliver([&] { instance_->resize(instance_->width(), instance_->height()); });
}

void HostedControl::resize(int32_t widthLogical, int32_t heightLogical) {
    width_ = std::max(1, widthLogical);
    height_ = std::max(1, heightLogical);
    const double w = std::max(1, widthLogical) * 1440.0 / dpiX_;
    const double h = std::max(1, heightLogical) * 1440.0 / dpiY_;
    form_.width = w;
    form_.height = h;
    deliver([&] { instance_->resize(w, h); });
}

LogicalRect HostedControl::update() {
    const host::PixelRect d = canvas_.update();
    if (d.empty()) return {};
    const auto down = [&](int32_t v) {
        return static_cast<int32_t>(std::floor(v / pixelRatio_));
    };
    const auto up = [&](int32_t v) { return static_cast<int32_t>(std::ceil(v / pixelRatio_)); };
    const int32_t x = down(d.x0), y = down(d.y0);
    return {x, y, up(d.x1) - x, up(d.y1) - y};
}

host::MouseInput HostedControl::mouseAt(double x, double y, int16_t button, int16_t shift,
                                        uint32_t timeMs) const {
    return host::MouseInput{button, shift, static_cast<int32_t>(std::floor(x * pixelRatio_)),
                            static_cast<int32_t>(std::floor(y * pixelRatio_)), timeMs};
}

template <class F>
void HostedControl::deliver(F&& f) {
    try {
        GdiScope scope(instance_->gdi());
        f();
    } catch (const host::RuntimeError& e) {
        if (onError_) onError_(*instance_, e);
    }
}

void HostedControl::mouseDown(double x, double y, int16_t button, int16_t shift,
                              uint32_t timeMs) {
    host::MouseInput in = mouseAt(x, y, button, shift, timeMs);
    deliver([&] { instance_->control().mouseDown(in); });
}

void HostedControl::mouseMove(double x, double y, int16_t buttons, int16_t shift,
                              uint32_t timeMs) {
    host::MouseInput in = mouseAt(x, y, buttons, shift, timeMs);
    deliver([&] { instance_->control().mouseMove(in); });
}

void HostedControl::mouseUp(double x, double y, int16_t button, int16_t shift, uint32_t timeMs) {
    host::MouseInput in = mouseAt(x, y, button, shift, timeMs);
    deliver([&] { instance_->control().mouseUp(in); });
}

void HostedControl::keyDown(int16_t& keyCode, int16_t& shift) {
    deliver([&] { instance_->control().keyDown(keyCode, shift); });
}

void HostedControl::keyPress(int16_t& keyAscii) {
    deliver([&] { instance_->control().keyPress(keyAscii); });
}

void HostedControl::keyUp(int16_t& keyCode, int16_t& shift) {
    deliver([&] { instance_->control().keyUp(keyCode, shift); });
}

Cursor HostedControl::cursor() {
    Cursor c;
    deliver([&] { c = instance_->control().cursor(); });
    return c;
}

}  // namespace form
