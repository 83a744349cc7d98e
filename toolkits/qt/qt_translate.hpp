#pragma once
// Qt's fonts, palettes, keys, buttons and cursors in the terms the controls use.

#include <QCursor>
#include <QFont>
#include <QPalette>
#include <Qt>

#include "form/embedded_control.hpp"
#include "form/theme_colors.hpp"
#include "host/font.hpp"

namespace ctlqt {

// The ambient font; a size given in pixels is taken at `logicalDpi`.
host::FontRef fontOf(const QFont& font, double logicalDpi);
form::ThemeColors themeOf(const QPalette& palette);

// 1 Shift, 2 Ctrl, 4 Alt.
int16_t shiftOf(Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle; 0 for the others.
int16_t buttonOf(Qt::MouseButton button);
int16_t buttonsOf(Qt::MouseButtons buttons);
// The key code a form application sees for a Qt key, or 0 for keys it has none for.
int16_t keyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

// The cursor for a control's MousePointer (and its icon for 99).
QCursor cursorOf(const form::Cursor& cursor);

}  // namespace ctlqt
