#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "form/x_error_filter.hpp"

namespace {

int passedOn = 0;
int recordError(Display*, XErrorEvent*) {
    ++passedOn;
    return 0;
}

// No server is needed: the handler installed is called as Xlib would call it.
TEST(XErrorFilter, LetsAStaleWakeUpPassAndHandsEveryOtherErrorOn) {
    const XErrorHandler before = XSetErrorHandler(recordError);
    form::passStaleWakeups();
    const XErrorHandler filter = XSetErrorHandler(before);
    ASSERT_NE(filter, nullptr);
    struct Case {
        unsigned char code, request;
        int passed;
    };
    const Case cases[] = {{BadWindow, X_SendEvent, 0},
                          {BadWindow, X_GetProperty, 1},
                          {BadMatch, X_SendEvent, 1},
                          {BadAccess, X_ChangeWindowAttributes, 1}};
    for (const Case& c : cases) {
        XErrorEvent e{};
        e.type = 0;
        e.error_code = c.code;
        e.request_code = c.request;
        passedOn = 0;
        filter(nullptr, &e);
        EXPECT_EQ(passedOn, c.passed) << int(c.code) << " on request " << int(c.request);
    }
}

}  // namespace
