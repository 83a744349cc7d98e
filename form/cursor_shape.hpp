#pragma once
// The shapes a control's MousePointer names, so that every window or toolkit maps the same
// numbers to the same cursors and only translates the shape into its own cursor.

#include <cstdint>

#include "form/embedded_control.hpp"

namespace form {

enum class CursorShape {
    Arrow,
    Cross,
    IBeam,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    UpArrow,
    Wait,
    No,
    ArrowWait,
    ArrowQuestion,
    Custom,  // the cursor's icon
};

// 99 with an icon that has pixels is Custom; 99 without one, 0, 1 and unknown values are Arrow.
CursorShape cursorShapeOf(const Cursor& cursor);

}  // namespace form
