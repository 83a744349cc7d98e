#include "form/window.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "form/cursor_shape.hpp"
#include "form/display_density.hpp"
#include "form/form_input.hpp"
#include "form/form_render.hpp"
#include "form/x_error_filter.hpp"
#include "host/codec/pixels.hpp"
#include "host/error.hpp"
#include "host/picture.hpp"

namespace form {

namespace {

// The platform's key codes for the keys a form application sees; 0 for the others.
int16_t keyCode(SDL_Keycode k) {
    // SDL names letter keys by their lower-case character, while the form expects the upper-case
    // code, so the A key gives 65 with or without Shift.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<int16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<int16_t>('0' + (k - SDLK_0));
    // SDL numbers F1 to F12 in one run, so an offset is enough: F5 gives 112 + 4 = 116.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<int16_t>(112 + (k - SDLK_F1));
    // Keypad 5 gives 97 + 4 = 101. Keypad 0 has its own case below because SDL places it after 9
    // and not before 1.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<int16_t>(97 + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0:
            return 96;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 17;
        case SDLK_LALT:
        case SDLK_RALT:
            return 18;
        case SDLK_SPACE:
            return 32;
        case SDLK_PAGEUP:
            return 33;
        case SDLK_PAGEDOWN:
            return 34;
        case SDLK_END:
            return 35;
        case SDLK_HOME:
            return 36;
        case SDLK_LEFT:
            return 37;
        case SDLK_UP:
            return 38;
        case SDLK_RIGHT:
            return 39;
        case SDLK_DOWN:
            return 40;
        case SDLK_INSERT:
            return 45;
        case SDLK_DELETE:
            return 46;
        default:
            return 0;
    }
}

int16_t shiftState() {
    const SDL_Keymod m = SDL_GetModState();
    // A bit mask: Shift is 1, Ctrl 2 and Alt 4, so Shift with Ctrl gives 3. It reads the modifiers
    // as they stand when called, not those stored in an event.
    return static_cast<int16_t>(((m & KMOD_SHIFT) ? 1 : 0) | ((m & KMOD_CTRL) ? 2 : 0) |
                                ((m & KMOD_ALT) ? 4 : 0));
}

// One button as its bit in the form's mask. SDL's own numbers cannot be passed through, since it
// counts middle as 2 and right as 3. Other buttons give 0.
int16_t buttonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

// Uses the same bits as buttonOf but for a set of buttons: left and right held together give 3.
int16_t buttonsHeld(uint32_t state) {
    return static_cast<int16_t>(((state & SDL_BUTTON_LMASK) ? 1 : 0) |
                                ((state & SDL_BUTTON_RMASK) ? 2 : 0) |
                                ((state & SDL_BUTTON_MMASK) ? 4 : 0));
}

SDL_SystemCursor systemCursor(CursorShape shape) {
    switch (shape) {
        case CursorShape::Cross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case CursorShape::IBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case CursorShape::SizeAll:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case CursorShape::SizeNESW:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case CursorShape::SizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case CursorShape::SizeNWSE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case CursorShape::SizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case CursorShape::Wait:
            return SDL_SYSTEM_CURSOR_WAIT;
        case CursorShape::No:
            return SDL_SYSTEM_CURSOR_NO;
        case CursorShape::ArrowWait:
            return SDL_SYSTEM_CURSOR_WAITARROW;
        // Also reached for a Custom shape whose cursor could not be made, so the arrow is the
        // fallback.
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Cursors made once and kept while the window is open.
class Cursors {
  public:
    ~Cursors() {
        // Must run before SDL_Quit. showWindow ensures that by declaring its Cursors after the
        // SdlSession, as locals are destroyed in reverse order.
        for (auto& [k, c] : system_) SDL_FreeCursor(c);
        for (auto& [k, c] : custom_) SDL_FreeCursor(c);
    }
    // `wanted` is what the control under the mouse asks for; none over the form itself.
    void show(const std::optional<Cursor>& wanted) {
        SDL_Cursor* c = nullptr;
        const CursorShape shape = wanted ? cursorShapeOf(*wanted) : CursorShape::Arrow;
        if (shape == CursorShape::Custom) c = custom(wanted->icon);
        // Covers both the standard shapes and a custom icon that gave no cursor.
        if (!c) c = system(systemCursor(shape));
        // Mouse movement calls this constantly, so SDL is told only when the cursor differs from
        // the one set last.
        if (c && c != current_) {
            SDL_SetCursor(c);
            current_ = c;
        }
    }

  private:
    SDL_Cursor* system(SDL_SystemCursor id) {
        auto it = system_.find(id);
        if (it != system_.end()) return it->second;
        // The result is stored even when it is null, so a shape the platform cannot supply is not
        // requested again.
        return system_[id] = SDL_CreateSystemCursor(id);
    }
    // A control in a module hands out a copy of its icon each time; icons are matched by their
    // pixels, so one icon makes one cursor.
    SDL_Cursor* custom(const host::PictureRef& pic) {
        // Compares references first, as that is cheap, and pixels when they differ. The picture
        // must not be null.
        for (const auto& [known, cursor] : custom_)
            if (known == pic || samePixels(known->image(), pic->image())) return cursor;
        const host::Image& img = pic->image();
        // Null here, as on the failures below, makes show use the arrow instead. Nothing is
        // stored, so the next request tries again.
        if (img.empty()) return nullptr;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width(), img.height(), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        for (int32_t y = 0; y < img.height(); ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            // The cursor wants straight alpha.
            for (int32_t x = 0; x < img.width(); ++x)
                row[x] = host::codec::unpremultiply(img.pixel(x, y));
        }
        // The hot spot is the middle of the picture: a 32 by 32 icon points with pixel 16, 16.
        SDL_Cursor* c = SDL_CreateColorCursor(s, img.width() / 2, img.height() / 2);
        SDL_FreeSurface(s);
        // Keeps the picture along with the cursor, since later lookups compare against its pixels.
        if (c) custom_.emplace_back(pic, c);
        return c;
    }
    static bool samePixels(const host::Image& a, const host::Image& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int32_t y = 0; y < a.height(); ++y)
            if (std::memcmp(a.row(y), b.row(y), static_cast<size_t>(a.width()) * 4) != 0)
                return false;
        return true;
    }
    std::map<SDL_SystemCursor, SDL_Cursor*> system_;
    std::vector<std::pair<host::PictureRef, SDL_Cursor*>> custom_;
    SDL_Cursor* current_ = nullptr;
};

struct SdlSession {
    bool ok = false;
    SdlSession() {
        // The form is drawn on the CPU; SDL's native framebuffer takes it to the screen
        // directly, where an accelerated one would bring up OpenGL for one copy a frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A click that activates the window reaches the form, as a form's users expect. SDL
        // otherwise drops a press handled within 10 ms of the focus arriving, so whether a
        // click counted depended on how busy the program was when the pointer came in.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Closing the window must not end the program with an error.
        passStaleWakeups();
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~SdlSession() {
        if (ok) SDL_Quit();
    }
};

void reportError(Instance& inst, const host::RuntimeError& e) {
    // An error is the control's to report, not the window's end.
    std::fprintf(stderr, "formhost: %s: error %d: %s\n", inst.name().c_str(), e.number(),
                 e.description().c_str());
}

// Gives the form the density and size of display `index`; true when the density changed (the
// controls then laid out again).
bool takeDisplayScreen(Form& form, int index) {
    const std::optional<int> dpi = displayDpi(index);
    // A copy, so that what cannot be found out keeps its present value: an unknown density leaves
    // the twips alone and failed bounds leave the size alone.
    host::ScreenMetrics next = form.environment().screen;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(index, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        next.widthPixels = bounds.w;
        next.heightPixels = bounds.h;
    }
    // There are 1440 twips to an inch, so 96 dots an inch give 15 twips a pixel and 144 give 10.
    if (dpi) next.twipsPerPixelX = next.twipsPerPixelY = 1440.0f / static_cast<float>(*dpi);
    const host::ScreenMetrics& now = form.environment().screen;
    const bool rescaled =
        next.twipsPerPixelX != now.twipsPerPixelX || next.twipsPerPixelY != now.twipsPerPixelY;
    // A new density goes through changeScreen, which also reports errors control by control. When
    // just the display's size differs, the metrics are stored directly and the result is false.
    if (rescaled)
        form.changeScreen(next, reportError);
    else
        form.environment().screen = next;
    return rescaled;
}

}  // namespace

// Blocks until the window closes and then returns true. It returns false with error filled in when
// the window cannot be opened or the picture cannot be wrapped, including later on a move to
// another display.
bool showWindow(Form& form, const WindowOptions& options, std::string& error) {
    SdlSession sdl;
    if (!sdl.ok) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // With no display SDL falls back to drivers that draw nowhere; a window nobody sees would
    // run until killed.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        error = "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY)";
        return false;
    }
    // The window opens centred on the first display.
    int display = 0;
    // Comes before the canvas is made, so the first picture already has the display's density. The
    // order of the conditions matters: the screen is taken even with no screenChanged callback,
    // which is called just when the density changed.
    if (options.displayDensity && takeDisplayScreen(form, display) && options.screenChanged)
        options.screenChanged();
    FormCanvas canvas(form);
    canvas.update();
    // A reference, not a copy: the code below expects it to show the current picture after each
    // canvas.update.
    const host::Image& image = canvas.image();

    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window(
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(display), image.width(), image.height(),
                         SDL_WINDOW_SHOWN),
        SDL_DestroyWindow);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The form's pixels as a surface SDL can copy from; they are opaque, so straight and
    // premultiplied ARGB are the same here. Made again when the picture changes size.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> pixels(nullptr, SDL_FreeSurface);
    // The surface borrows the canvas's memory, so redrawn pixels show through without another
    // call. It has to be called again once the image has a new size, because the surface keeps the
    // old pointer, width and stride.
    auto wrapPixels = [&] {
        pixels.reset(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(image.data()), image.width(), image.height(), 32,
            image.strideBytes(), SDL_PIXELFORMAT_ARGB8888));
        return pixels != nullptr;
    };
    if (!wrapPixels()) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    // Drawing goes straight to the window's own surface, and only the changed rectangle is
    // sent to the screen: no GPU, no texture, nothing repainted that did not change.
    auto show = [&](const host::PixelRect& r) {
        // Fetched on each call, since SDL invalidates a window's surface when the window is
        // resized.
        SDL_Surface* screen = SDL_GetWindowSurface(window.get());
        if (!screen) return;
        SDL_Rect rect{r.x0, r.y0, r.width(), r.height()};
        // The picture and the window share one coordinate system, so the same rectangle serves as
        // source and target.
        SDL_BlitSurface(pixels.get(), &rect, screen, &rect);
        SDL_UpdateWindowSurfaceRects(window.get(), &rect, 1);
    };
    host::PixelRect whole{0, 0, image.width(), image.height()};
    show(whole);
    // On a display of another density the form is drawn anew at that density, in a window of
    // the picture's new size.
    bool failed = false;
    auto followDisplay = [&] {
        const int now = SDL_GetWindowDisplayIndex(window.get());
        // Move events arrive many times during one drag; this returns at once unless the window
        // has reached another display. A negative index means SDL could not tell which display it
        // is on.
        if (!options.displayDensity || now < 0 || now == display) return;
        display = now;
        // When the density is the same, the picture on screen is still right and no redraw is
        // needed.
        if (!takeDisplayScreen(form, display)) return;
        if (options.screenChanged) options.screenChanged();
        // The changed rectangle it returns is ignored, because the whole picture is shown below.
        canvas.update();
        if (image.width() != whole.width() || image.height() != whole.height()) {
            whole = {0, 0, image.width(), image.height()};
            SDL_SetWindowSize(window.get(), image.width(), image.height());
            // Has to follow the update and precede show, which would otherwise copy from a surface
            // laid out for the old size.
            if (!wrapPixels()) {
                error = std::string("cannot draw in the window: ") + SDL_GetError();
                // A lambda cannot end the outer loop, so this flag does; it also turns the final
                // return value to false.
                failed = true;
                return;
            }
        }
        show(whole);
    };

    Cursors cursors;
    FormInput input(form, reportError);
    auto pointer = [](int32_t x, int32_t y, int16_t button, uint32_t time) {
        return PointerEvent{x, y, button, shiftState(), time};
    };

    const uint32_t start = SDL_GetTicks();
    uint32_t lastTick = 0;
    bool running = true;
    // Turns on the SDL_TEXTINPUT events that supply typed characters in the loop below.
    SDL_StartTextInput();
    while (running && !failed) {
        SDL_Event ev;
        // With a tick the wait ends after 15 ms at the latest, so the callback runs without input.
        // With none the thread sleeps until an event comes.
        const bool got = options.tick ? SDL_WaitEventTimeout(&ev, 15) : SDL_WaitEvent(&ev);
        // Empties the queue before drawing, so a burst of mouse moves is handled event by event
        // but costs one redraw. After a timeout, got is false and ev is not read.
        for (bool have = got; have; have = SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
                    // Shows the existing picture again; the form itself has not changed, so the
                    // canvas need not redraw.
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) show(whole);
                    if (ev.window.event == SDL_WINDOWEVENT_MOVED ||
                        ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                        followDisplay();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    input.pointerDown(pointer(ev.button.x, ev.button.y, buttonOf(ev.button.button),
                                              ev.button.timestamp));
                    break;
                case SDL_MOUSEBUTTONUP:
                    // Passes the released button together with whether any of the three is still
                    // down, asked of SDL at this moment: releasing left while right is held passes
                    // true.
                    input.pointerUp(pointer(ev.button.x, ev.button.y, buttonOf(ev.button.button),
                                            ev.button.timestamp),
                                    buttonsHeld(SDL_GetMouseState(nullptr, nullptr)) != 0);
                    break;
                case SDL_MOUSEMOTION:
                    // For a move the button argument is the mask of all held buttons, not a single
                    // one. The result is the cursor wanted at the new position.
                    cursors.show(input.pointerMove(pointer(ev.motion.x, ev.motion.y,
                                                           buttonsHeld(ev.motion.state),
                                                           ev.motion.timestamp)));
                    break;
                case SDL_KEYDOWN: {
                    // Escape closes the window and is not passed to the form. Its release is not
                    // either, as keyCode has no code for it.
                    if (ev.key.keysym.sym == SDLK_ESCAPE) {
                        running = false;
                        break;
                    }
                    const int16_t code = keyCode(ev.key.keysym.sym);
                    // Comes before any keyPress for the same key, so the form sees key down first
                    // and the character second. Keys with code 0 are dropped.
                    if (code) input.keyDown(code, shiftState());
                    // Keys that type a control character give no text event of their own.
                    const int16_t ascii = ev.key.keysym.sym == SDLK_RETURN      ? 13
                                          : ev.key.keysym.sym == SDLK_BACKSPACE ? 8
                                          : ev.key.keysym.sym == SDLK_TAB       ? 9
                                                                                : 0;
                    if (ascii) input.keyPress(ascii);
                    break;
                }
                case SDL_KEYUP: {
                    const int16_t code = keyCode(ev.key.keysym.sym);
                    if (code) input.keyUp(code, shiftState());
                    break;
                }
                case SDL_TEXTINPUT:
                    // SDL delivers UTF-8, which is walked byte by byte. Every byte of a longer
                    // character is 128 or above, so a typed é (C3 A9) sends nothing, while plain
                    // letters next to it still arrive.
                    for (const char* p = ev.text.text; *p; ++p) {
                        // KeyAscii carries single-byte characters only.
                        if (static_cast<unsigned char>(*p) >= 128) continue;
                        input.keyPress(static_cast<int16_t>(*p));
                    }
                    break;
                default:
                    break;
            }
        }
        if (options.tick) {
            const uint32_t now = SDL_GetTicks() - start;
            // At most about 30 ticks a second. With no input the loop wakes near 15, 30 and 45 ms,
            // so the first tick comes at about 45 ms and not at 33.
            if (now - lastTick >= 33) {
                // Set to the present time and not advanced by 33, so ticks missed during a long
                // handler are not made up. The callback gets seconds since the loop began.
                lastTick = now;
                options.tick(now / 1000.0);
            }
        }
        // Comes after the events and the tick, so changes made by either appear in the same pass.
        const host::PixelRect dirty = canvas.update();
        if (!dirty.empty()) show(dirty);
    }
    SDL_StopTextInput();
    return !failed;
}

}  // namespace form
