#include "form/x_error_filter.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace form {

namespace {

XErrorHandler previous = nullptr;

int passingStaleWakeups(Display* display, XErrorEvent* error) {
    // An event sent to a window that no longer exists had nobody left to wake.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous ? previous(display, error) : 0;
}

}  // namespace

void passStaleWakeups() {
    static const bool installed = [] {
        previous = XSetErrorHandler(passingStaleWakeups);
        return true;
    }();
    (void)installed;
}

}  // namespace form
