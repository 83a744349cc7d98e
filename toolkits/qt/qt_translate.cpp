/*
 * Converts between Qt's terms and the control's: fonts, palettes, buttons, modifiers and keys on
 * the way in, cursors on the way out. The functions keep no state, and CtlWidget calls them as
 * events arrive. Input without a counterpart becomes 0, which the callers take as nothing to
 * deliver.
 */
#include "toolkits/qt/qt_translate.hpp"

#include <QImage>
#include <QPixmap>

#include "form/cursor_shape.hpp"

namespace ctlqt {

host::FontRef fontOf(const QFont& font, double logicalDpi) {
    double points = font.pointSizeF();
    // Qt reports a point size of -1 for a font set in pixels, so it is worked out from the
    // density: 16 pixels at 96 dpi are 12 points. If neither size is usable, 8.25 stands in.
    if (points <= 0 && font.pixelSize() > 0) points = font.pixelSize() * 72.0 / logicalDpi;
    if (points <= 0) points = 8.25;
    auto f = std::make_shared<host::Font>(font.family().toStdString(), points);
    // Qt's range of weights is reduced to two: DemiBold (600) becomes 400, Black (900) becomes
    // 700.
    f->setWeight(static_cast<int16_t>(QFont::Weight(font.weight()) >= QFont::Bold ? 700 : 400));
    f->setItalic(font.italic());
    f->setUnderline(font.underline());
    f->setStrikethrough(font.strikeOut());
    return f;
}

namespace {
host::COLORREF ref(const QColor& c) {
    return host::RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}
}  // namespace

form::ThemeColors themeOf(const QPalette& p) {
    // Reads the Active group whatever the window's state, so the bar's colours do not shift when
    // the window loses focus.
    const auto c = [&](QPalette::ColorRole role) { return ref(p.color(QPalette::Active, role)); };
    // Filled by position, so the order must match the fields of ThemeColors. The last entry alone
    // comes from the Disabled group.
    return {
        c(QPalette::Window),      c(QPalette::WindowText),
        c(QPalette::Base),        c(QPalette::Text),
        c(QPalette::Button),      c(QPalette::ButtonText),
        c(QPalette::Highlight),   c(QPalette::HighlightedText),
        c(QPalette::Light),       c(QPalette::Midlight),
        c(QPalette::Mid),         c(QPalette::Dark),
        c(QPalette::Shadow),      c(QPalette::ToolTipBase),
        c(QPalette::ToolTipText), ref(p.color(QPalette::Disabled, QPalette::Text)),
    };
}

// The bits add up: Shift with Ctrl gives 3, all three give 7.
int16_t shiftOf(Qt::KeyboardModifiers m) {
    return static_cast<int16_t>((m & Qt::ShiftModifier ? 1 : 0) |
                                (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

// Translates the one button that changed; 0 makes the press and release handlers pass the event to
// QWidget.
int16_t buttonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

// Uses the same bits as buttonOf, combined: left and middle held together give 5.
int16_t buttonsOf(Qt::MouseButtons b) {
    return static_cast<int16_t>((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
                                (b & Qt::MiddleButton ? 4 : 0));
}

int16_t keyCodeOf(int k, Qt::KeyboardModifiers m) {
    // Must come before the plain digits, because Qt gives both the same key and only the modifier
    // differs: 5 on the keypad is 101, 5 in the main row is 53.
    if (m & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>(96 + (k - Qt::Key_0));
        if (k == Qt::Key_Enter) return 13;
    }
    // Letters have the code of their capital with or without Shift; the case shows only in the
    // event's text.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<int16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>('0' + (k - Qt::Key_0));
    // F1 is 112, so F5 is 116 and F12 is 123.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<int16_t>(112 + (k - Qt::Key_F1));
    switch (k) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt turns Shift+Tab into a key of its own; the control gets the Tab code, and shiftOf
        // reports the Shift.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

QCursor cursorOf(const form::Cursor& c) {
    switch (form::cursorShapeOf(c)) {
        case form::CursorShape::Custom: {
            const host::Image& img = c.icon->image();
            // The icon's pixels are premultiplied ARGB, as Qt takes them.
            QImage q(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
                     img.strideBytes(), QImage::Format_ARGB32_Premultiplied);
            // The copy gives the cursor pixels of its own, independent of the icon's image.
            return QCursor(QPixmap::fromImage(q.copy()));
        }
        case form::CursorShape::Cross:
            return Qt::CrossCursor;
        case form::CursorShape::IBeam:
            return Qt::IBeamCursor;
        case form::CursorShape::SizeAll:
            return Qt::SizeAllCursor;
        // Qt names diagonals after the slashes: BDiag runs from bottom left to top right, FDiag
        // from top left to bottom right.
        case form::CursorShape::SizeNESW:
            return Qt::SizeBDiagCursor;
        case form::CursorShape::SizeNS:
            return Qt::SizeVerCursor;
        case form::CursorShape::SizeNWSE:
            return Qt::SizeFDiagCursor;
        case form::CursorShape::SizeWE:
            return Qt::SizeHorCursor;
        case form::CursorShape::UpArrow:
            return Qt::UpArrowCursor;
        case form::CursorShape::Wait:
            return Qt::WaitCursor;
        case form::CursorShape::No:
            return Qt::ForbiddenCursor;
        case form::CursorShape::ArrowWait:
            return Qt::BusyCursor;
        case form::CursorShape::ArrowQuestion:
            return Qt::WhatsThisCursor;
        case form::CursorShape::Arrow:
            // Leaves the switch for the shared return, which also serves any shape without a case.
            break;
    }
    return Qt::ArrowCursor;
}

}  // namespace ctlqt
