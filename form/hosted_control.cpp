/*
 * Hosts a single control for a toolkit that measures in logical pixels. The form is kept as large
 * as its control, so the canvas and the input handling work on it as on any other form. The screen
 * metrics tie twips to device pixels, and the code here converts between those and logical units
 * on the way in and out.
 */
#include "form/hosted_control.hpp"

#include <algorithm>
#include <cmath>

namespace form {

host::ScreenMetrics screenMetricsOf(const ToolkitScreen& t) {
    host::ScreenMetrics s;
    // At 96 logical dpi and a pixel ratio of 1.5 there are 144 device pixels to the inch, so 1440
    // / 144 = 10 twips each.
    s.twipsPerPixelX = static_cast<float>(1440.0 / (t.logicalDpiX * t.pixelRatio));
    s.twipsPerPixelY = static_cast<float>(1440.0 / (t.logicalDpiY * t.pixelRatio));
    s.widthPixels = static_cast<int32_t>(std::lround(t.widthLogical * t.pixelRatio));
    s.heightPixels = static_cast<int32_t>(std::lround(t.heightLogical * t.pixelRatio));
    return s;
}

namespace {
// These values are used as divisors here and in the conversions, so a screen with a zero or
// negative one is ignored and the earlier metrics stay.
bool usable(const ToolkitScreen& s) {
    return s.logicalDpiX > 0 && s.logicalDpiY > 0 && s.pixelRatio > 0;
}
}  // namespace

HostedControl::HostedControl(const ClassSource& classes, std::string_view progId, std::string name,
                             std::shared_ptr<Environment> env, const ToolkitScreen& screen)
    : form_(std::move(env)), canvas_(form_) {
    // Controls read the metrics when they are created: they are the screen's from the start.
    if (usable(screen)) {
        screen_ = screen;
        environment().screen = screenMetricsOf(screen);
    }
    instance_ = form_.create(classes, progId, std::move(name));
    adoptSize();
}

HostedControl::HostedControl(Form form, const ToolkitScreen& screen)
    : form_(std::move(form)), canvas_(form_) {
    if (form_.instances().size() != 1)
        host::raise(host::err::InvalidCall, "A hosted form holds one control; this one holds " +
                                                std::to_string(form_.instances().size()));
    instance_ = form_.instances().front();
    // The control lies at the origin of a form of its own size, wherever the file put it.
    instance_->left = instance_->top = 0;
    adoptSize();
    setScreen(screen);
}

void HostedControl::adoptSize() {
    // The callback captures `this`, so the object must stay at its address. It reads onError_ when
    // an error occurs, so a handler set later is used as well.
    input_ = std::make_unique<FormInput>(form_, [this](Instance& i, const host::RuntimeError& e) {
        if (onError_) onError_(i, e);
    });
    designTwipsX_ = instance_->width();
    designTwipsY_ = instance_->height();
    form_.width = designTwipsX_;
    form_.height = designTwipsY_;
}

// 1440 / dpi is the twips in a logical pixel: at 96 dpi that is 15, so 3000 twips make 200. The
// result is at least 1.
int32_t HostedControl::logical(double twips, double dpi) const {
    return std::max<int32_t>(1, host::pixelEdge(twips, 1440.0 / dpi));
}

void HostedControl::setScreen(const ToolkitScreen& screen) {
    if (!usable(screen)) return;
    const host::ScreenMetrics next = screenMetricsOf(screen);
    const host::ScreenMetrics& s = environment().screen;
    // Stored before the early return because the metrics can match while the screen differs: 96
    // dpi at ratio 1.5 and 144 dpi at ratio 1 both give 10 twips, yet logical sizes and pointer
    // positions need the new values.
    screen_ = screen;
    if (s.twipsPerPixelX == next.twipsPerPixelX && s.twipsPerPixelY == next.twipsPerPixelY &&
        s.widthPixels == next.widthPixels && s.heightPixels == next.heightPixels)
        return;
    form_.changeScreen(next, [this](Instance& i, const host::RuntimeError& e) {
        if (onError_) onError_(i, e);
    });
}

void HostedControl::resize(int32_t widthLogical, int32_t heightLogical) {
    width_ = std::max(1, widthLogical);
    height_ = std::max(1, heightLogical);
    // Logical pixels go to twips by the logical dpi alone: 400 at 96 dpi are 6000 twips, whatever
    // the pixel ratio.
    const double w = width_ * 1440.0 / screen_.logicalDpiX;
    const double h = height_ * 1440.0 / screen_.logicalDpiY;
    form_.width = w;
    form_.height = h;
    deliver([&] { instance_->resize(w, h); });
}

LogicalRect HostedControl::update() {
    const host::PixelRect d = canvas_.update();
    if (d.empty()) return {};
    // Rounded outward so that partly touched logical pixels are included: at ratio 1.5, device
    // pixels 4 to 10 become x 2 and width 7 - 2 = 5.
    const auto down = [&](int32_t v) {
        return static_cast<int32_t>(std::floor(v / screen_.pixelRatio));
    };
    const auto up = [&](int32_t v) {
        return static_cast<int32_t>(std::ceil(v / screen_.pixelRatio));
    };
    const int32_t x = down(d.x0), y = down(d.y0);
    return {x, y, up(d.x1) - x, up(d.y1) - y};
}

PointerEvent HostedControl::pointerAt(double x, double y, int16_t button, int16_t shift,
                                      uint32_t timeMs) const {
    // floor() rather than a plain cast, which rounds toward zero: at ratio 1.5, x = -0.5 must give
    // -1, outside the control, and not 0.
    return PointerEvent{static_cast<int32_t>(std::floor(x * screen_.pixelRatio)),
                        static_cast<int32_t>(std::floor(y * screen_.pixelRatio)), button, shift,
                        timeMs};
}

template <class F>
void HostedControl::deliver(F&& f) {
    // Only host::RuntimeError ends here; other exceptions go on to the caller.
    try {
        f();
    } catch (const host::RuntimeError& e) {
        if (onError_) onError_(*instance_, e);
    }
}

void HostedControl::mouseDown(double x, double y, int16_t button, int16_t shift, uint32_t timeMs) {
    // The mouse calls do without deliver(), as FormInput catches the control's runtime errors
    // itself and hands them to the callback set in adoptSize().
    input_->pointerDown(pointerAt(x, y, button, shift, timeMs));
}

std::optional<Cursor> HostedControl::mouseMove(double x, double y, int16_t buttons, int16_t shift,
                                               uint32_t timeMs) {
    return input_->pointerMove(pointerAt(x, y, buttons, shift, timeMs));
}

void HostedControl::mouseUp(double x, double y, int16_t button, int16_t shift, uint32_t timeMs,
                            bool buttonsStillHeld) {
    input_->pointerUp(pointerAt(x, y, button, shift, timeMs), buttonsStillHeld);
}

}  // namespace form
