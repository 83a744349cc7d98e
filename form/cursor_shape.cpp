/*
 * Maps a cursor's pointer number to a shape with a single switch and keeps no state. Numbers
 * without a case fall back to the arrow.
 */
#include "form/cursor_shape.hpp"

namespace form {

CursorShape cursorShapeOf(const Cursor& c) {
    switch (c.pointer) {
        case 2:
            return CursorShape::Cross;
        case 3:
            return CursorShape::IBeam;
        // 5 and 15 share a shape, so the number cannot be recovered from it.
        case 5:
        case 15:
            return CursorShape::SizeAll;
        case 6:
            return CursorShape::SizeNESW;
        case 7:
            return CursorShape::SizeNS;
        case 8:
            return CursorShape::SizeNWSE;
        case 9:
            return CursorShape::SizeWE;
        case 10:
            return CursorShape::UpArrow;
        case 11:
            return CursorShape::Wait;
        case 12:
            return CursorShape::No;
        case 13:
            return CursorShape::ArrowWait;
        case 14:
            return CursorShape::ArrowQuestion;
        case 99:
            // The pointer is tested before the image, since a cursor may carry no icon.
            return c.icon && !c.icon->image().empty() ? CursorShape::Custom : CursorShape::Arrow;
        default:
            return CursorShape::Arrow;
    }
}

}  // namespace form
