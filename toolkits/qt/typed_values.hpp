#pragma once
// The run-time's values as Qt types, for the typed widgets: colours, fonts, pictures and colour
// arrays. A failing call raises ctlqt::ControlError (the run-time's error: number() and
// description()).

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>

#include "host/color.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "host/picture.hpp"
#include "host/variant.hpp"

namespace ctlqt {

using ControlError = host::RuntimeError;

// A system colour reads as the palette's colour it stands for now.
QColor colorOf(const host::Variant& v);
host::Variant oleColorOf(const QColor& c);

QFont qfontOf(const host::Variant& v);
host::Variant fontValueOf(const QFont& f);

QPixmap pixmapOf(const host::Variant& v);
// An empty pixmap is Nothing.
host::Variant pictureValueOf(const QPixmap& p);

// A colour array for the methods that take one by reference; after the call the list holds
// what the method left in the array.
host::ArrayRef colorArrayOf(const QList<QColor>& colors);
void copyBack(const host::LongArray& array, QList<QColor>& colors);

}  // namespace ctlqt
