// Event forwarding: the user control's surface and four constituents raise the control's own
// events with the platform's arguments, by reference, unchanged and unfiltered.

#include "ombre/ombre.hpp"

namespace ombre {

namespace {

using host::DeclType;
using host::ParamInfo;

constexpr ParamInfo kKeyParams[] = {{"KeyCode", DeclType::Integer, true},
                                    {"Shift", DeclType::Integer, true}};
constexpr ParamInfo kKeyPressParams[] = {{"KeyAscii", DeclType::Integer, true}};
constexpr ParamInfo kMouseParams[] = {{"Button", DeclType::Integer, true},
                                      {"Shift", DeclType::Integer, true},
                                      {"X", DeclType::Single, true},
                                      {"Y", DeclType::Single, true}};

}  // namespace

const host::EventInfo kOmbreEvents[8] = {
    {"Click",
     1,
     {},
     "Occurs when the user presses and then releases a mouse button over an object."},
    {"DblClick",
     2,
     {},
     "Occurs when the user presses and releases a mouse button and then presses and releases it "
     "again over an object."},
    {"KeyDown", 3, kKeyParams, "Occurs when the user presses a key while an object has the focus."},
    {"KeyPress", 4, kKeyPressParams, "Occurs when the user presses and releases an ANSI key."},
    {"KeyUp", 5, kKeyParams, "Occurs when the user releases a key while an object has the focus."},
    {"MouseDown", 6, kMouseParams,
     "Occurs when the user presses the mouse button while an object has the focus."},
    {"MouseMove", 7, kMouseParams, "Occurs when the user moves the mouse."},
    {"MouseUp", 8, kMouseParams,
     "Occurs when the user releases the mouse button while an object has the focus."},
};

namespace {
enum Event { Click, DblClick, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove, MouseUp };
}  // namespace

// The handlers: UserControl_Click ... UserControl_MouseUp (eight), and Click, DblClick,
// MouseDown, MouseMove and MouseUp of Picture1, Label1, Image1 and Image2 (five each).
// Picture2, Picture3 and Shape1 forward nothing; keys only come from the user control.
void Ombre::attachEventForwarding() {
    auto mouse = [this](Event e) {
        return [this, e](int16_t& Button, int16_t& Shift, float& X, float& Y) {
            RaiseEvent(kOmbreEvents[e], Button, Shift, X, Y);
        };
    };
    auto plain = [this](Event e) { return [this, e] { RaiseEvent(kOmbreEvents[e]); }; };
    host::Control* const sources[] = {this, Picture1, Label1, Image1, Image2};
    for (host::Control* source : sources) {
        source->on.Click = plain(Click);
        source->on.DblClick = plain(DblClick);
        source->on.MouseDown = mouse(MouseDown);
        source->on.MouseMove = mouse(MouseMove);
        source->on.MouseUp = mouse(MouseUp);
    }
    on.KeyDown = [this](int16_t& KeyCode, int16_t& Shift) {
        RaiseEvent(kOmbreEvents[KeyDown], KeyCode, Shift);
    };
    on.KeyPress = [this](int16_t& KeyAscii) { RaiseEvent(kOmbreEvents[KeyPress], KeyAscii); };
    on.KeyUp = [this](int16_t& KeyCode, int16_t& Shift) {
        RaiseEvent(kOmbreEvents[KeyUp], KeyCode, Shift);
    };
}

}  // namespace ombre
