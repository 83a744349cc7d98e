#pragma once
// The density of the display a window is on, as the desktop tells it: what a window that was
// given no density draws at.

#include <optional>
#include <string_view>

namespace form {

// Dots per inch of SDL's display `displayIndex` (SDL's video must be up): SDL's own figure for
// that display, else the X resource Xft.dpi, else the X screen's size in pixels and
// millimetres, else GDK_SCALE or QT_SCALE_FACTOR times 96. Nothing when none of them tells.
std::optional<int> displayDpi(int displayIndex);

// The same for the display a new window opens on (SDL's first), bringing SDL's video up for the
// question alone: what a program asks before it builds a form for a window.
std::optional<int> firstDisplayDpi();

// The sources that need no display, apart so they can be checked alone: Xft.dpi in the text of
// an X resource database ("Xft.dpi:\t192"), and a scale factor as the toolkits' variables give
// it ("2", "1.5"). Nothing for a missing, malformed or implausible value.
std::optional<int> xftDpiOf(std::string_view resources);
std::optional<int> scaleDpiOf(std::string_view factor);

}  // namespace form
