#pragma once
// One control hosted alone by a widget of a UI toolkit: what every toolkit container shares, so
// that each toolkit only translates its own fonts, screens, events and drawing calls.
//
// The control lies on a form of its own size at the form's origin, so it is drawn, hit and
// stored exactly as `formhost` does it. The widget works in logical pixels (the toolkit's
// units); the control draws in device pixels (logical pixels times the pixel ratio), so a
// 200 % screen gets a picture at full resolution.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form/form.hpp"
#include "form/form_input.hpp"
#include "form/form_render.hpp"
#include "host/error.hpp"

namespace form {

// A rectangle in the widget's logical pixels.
struct LogicalRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The screen a widget is on, as the toolkit gives it.
struct ToolkitScreen {
    double logicalDpiX = 96, logicalDpiY = 96;
    double pixelRatio = 1;  // device pixels per logical pixel
    int32_t widthLogical = 1920, heightLogical = 1080;
};

// The metrics the controls see on that screen: twips per device pixel.
host::ScreenMetrics screenMetricsOf(const ToolkitScreen& screen);

class HostedControl {
  public:
    // A control's failing handler is reported here and does not stop the widget.
    using ErrorHandler = std::function<void(Instance&, const host::RuntimeError&)>;

    // Creates the control (initialize, init-properties, its design size) on `screen`; raises the
    // run-time error of a failed creation.
    HostedControl(const ClassSource& classes, std::string_view progId, std::string name,
                  std::shared_ptr<Environment> env, const ToolkitScreen& screen);
    // The one control of a form made elsewhere (a form file): error 5 unless it has exactly
    // one. The control keeps its size and the form's environment; a form loaded with the
    // screen's metrics in its environment spares the control a second layout.
    HostedControl(Form form, const ToolkitScreen& screen);

    Instance& instance() { return *instance_; }
    const InstanceRef& instanceRef() const { return instance_; }
    Form& form() { return form_; }
    Environment& environment() { return form_.environment(); }
    void onError(ErrorHandler handler) { onError_ = std::move(handler); }

    // The screen the widget is on: its logical dots per inch and device pixel ratio, its size in
    // logical pixels. The control keeps its size in twips and lays out again.
    void setScreen(const ToolkitScreen& screen);
    double pixelRatio() const { return screen_.pixelRatio; }

    // The control's size at creation, in logical pixels: what the widget asks for.
    int32_t designWidth() const { return logical(designTwipsX_, screen_.logicalDpiX); }
    int32_t designHeight() const { return logical(designTwipsY_, screen_.logicalDpiY); }
    // Resizes the control to a widget of this many logical pixels.
    void resize(int32_t widthLogical, int32_t heightLogical);
    // The size last given to resize(), in logical pixels (the design size until then).
    int32_t width() const { return width_ ? width_ : designWidth(); }
    int32_t height() const { return height_ ? height_ : designHeight(); }

    // Brings the picture up to date; returns what changed, in logical pixels (covering every
    // changed device pixel).
    LogicalRect update();
    // The picture: premultiplied ARGB in device pixels.
    const host::Image& image() const { return canvas_.image(); }

    // Input in logical pixels, routed as on any form (capture while a button is held, focus on
    // the control once clicked). `shift`: 1 Shift, 2 Ctrl, 4 Alt; `button`: 1 left, 2 right,
    // 4 middle (for a move, the buttons held).
    void mouseDown(double x, double y, int16_t button, int16_t shift, uint32_t timeMs);
    // The mouse pointer the control asks for, if the pointer is over it (or captured).
    std::optional<Cursor> mouseMove(double x, double y, int16_t buttons, int16_t shift,
                                    uint32_t timeMs);
    void mouseUp(double x, double y, int16_t button, int16_t shift, uint32_t timeMs,
                 bool buttonsStillHeld);
    void keyDown(int16_t keyCode, int16_t shift) { input_->keyDown(keyCode, shift); }
    void keyPress(int16_t keyAscii) { input_->keyPress(keyAscii); }
    void keyUp(int16_t keyCode, int16_t shift) { input_->keyUp(keyCode, shift); }

  private:
    void adoptSize();
    int32_t logical(double twips, double dpi) const;
    PointerEvent pointerAt(double x, double y, int16_t button, int16_t shift,
                           uint32_t timeMs) const;
    template <class F>
    void deliver(F&& f);

    Form form_;
    InstanceRef instance_;
    FormCanvas canvas_;
    std::unique_ptr<FormInput> input_;  // made once the control is on the form
    ErrorHandler onError_;
    ToolkitScreen screen_;
    double designTwipsX_ = 0, designTwipsY_ = 0;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace form
