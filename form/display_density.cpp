/*
 * Finds a display's dots per inch by asking its sources in a fixed order and taking the first
 * usable answer. The helpers give nothing both for a missing value and for one out of range, so a
 * source that misreports passes the question on to the next. An X connection is opened only when
 * SDL has no usable figure, and it closes itself. displayDpi() relies on SDL's video being up,
 * while firstDisplayDpi() brings it up and down around one call.
 */
#include "form/display_density.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "form/x_error_filter.hpp"

namespace form {

namespace {

// The range formhost's --dpi takes; anything else is a display that misreports itself.
std::optional<int> plausible(double dpi) {
    // NaN needs its own test, as both comparisons are false for it. The range applies before
    // rounding, so 9.7 is refused, not taken as 10.
    if (!std::isfinite(dpi) || dpi < 10 || dpi > 1440) return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

std::optional<double> number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

std::optional<int> sdlDpi(int displayIndex) {
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (SDL_GetDisplayDPI(displayIndex, &diagonal, &horizontal, &vertical) != 0)
        return std::nullopt;
    return plausible(horizontal);
}

using XDisplay = std::unique_ptr<Display, int (*)(Display*)>;

XDisplay openX() {
    // Without DISPLAY there is no X server to ask (a Wayland session without Xwayland).
    if (!std::getenv("DISPLAY")) return XDisplay(nullptr, XCloseDisplay);
    return XDisplay(XOpenDisplay(nullptr), XCloseDisplay);
}

std::optional<int> xScreenDpi(Display* display) {
    const int screen = DefaultScreen(display);
    const int mm = DisplayWidthMM(display, screen);
    if (mm <= 0) return std::nullopt;
    // Pixels per millimetre times 25.4: 1920 pixels over 508 mm give 96.
    return plausible(DisplayWidth(display, screen) * 25.4 / mm);
}

std::optional<int> scaleFromEnvironment(const char* variable) {
    const char* text = std::getenv(variable);
    return text ? scaleDpiOf(text) : std::nullopt;
}

}  // namespace

std::optional<int> xftDpiOf(std::string_view resources) {
    constexpr std::string_view key = "Xft.dpi:";
    std::optional<int> dpi;
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // A last line without a newline takes all that is left; end + 1 would wrap to 0 there and
        // the loop would not end.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        if (line.substr(0, key.size()) != key) continue;
        // The database holds one value per name; a later line would be the one in force.
        if (const auto v = number(line.substr(key.size()))) dpi = plausible(*v);
    }
    return dpi;
}

std::optional<int> scaleDpiOf(std::string_view factor) {
    const auto v = number(factor);
    // Written as a negation so that NaN is refused along with zero and below. A factor of 1.5 goes
    // on to give 144.
    if (!v || !(*v > 0)) return std::nullopt;
    return plausible(*v * 96);
}

std::optional<int> displayDpi(int displayIndex) {
    if (const auto dpi = sdlDpi(displayIndex)) return dpi;
    // The resource string belongs to the connection, so it is parsed before x closes at the end of
    // this block.
    if (XDisplay x = openX()) {
        if (const char* resources = XResourceManagerString(x.get()))
            if (const auto dpi = xftDpiOf(resources)) return dpi;
        if (const auto dpi = xScreenDpi(x.get())) return dpi;
    }
    if (const auto dpi = scaleFromEnvironment("GDK_SCALE")) return dpi;
    return scaleFromEnvironment("QT_SCALE_FACTOR");
}

std::optional<int> firstDisplayDpi() {
    passStaleWakeups();  // the window library's wake-ups may outlive this look too
    // SDL counts these starts, so the matching quit below leaves video up for a program that
    // already had it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    // Drivers that draw nowhere have no density to tell.
    std::optional<int> dpi;
    if (name != "offscreen" && name != "dummy" && name != "evdev") dpi = displayDpi(0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return dpi;
}

}  // namespace form
