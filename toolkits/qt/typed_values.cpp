/*
 * Converts colours, fonts, pictures and colour arrays between the run-time's variants and Qt's
 * value types, in both directions. Single colours and array items go through the same two
 * conversions, so both use the same byte order. Colours reach the run-time as plain RGB: alpha is
 * dropped, and a system colour read into Qt goes back as the fixed colour it resolved to.
 */
#include "toolkits/qt/typed_values.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "toolkits/qt/qt_translate.hpp"

namespace ctlqt {

namespace {
QColor colorOfOle(host::OLE_COLOR ole) {
    const host::COLORREF c = host::translateColor(ole);
    // Red is in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}
}  // namespace

QColor colorOf(const host::Variant& v) {
    return colorOfOle(static_cast<host::OLE_COLOR>(v.toLong()));
}

host::Variant oleColorOf(const QColor& c) {
    const QColor rgb = c.toRgb();
    return host::Variant(static_cast<int32_t>(host::RGB(static_cast<uint8_t>(rgb.red()),
                                                        static_cast<uint8_t>(rgb.green()),
                                                        static_cast<uint8_t>(rgb.blue()))));
}

QFont qfontOf(const host::Variant& v) {
    QFont f;
    const auto font = v.toObjectOf<host::Font>();
    // With no font object the result is Qt's default font.
    if (!font) return f;
    f.setFamily(QString::fromStdString(font->name()));
    f.setPointSizeF(font->size());
    f.setBold(font->bold());
    f.setItalic(font->italic());
    f.setUnderline(font->underline());
    f.setStrikeOut(font->strikethrough());
    return f;
}

host::Variant fontValueOf(const QFont& f) {
    return host::Variant(host::ObjectRef(fontOf(f, 96)));
}

QPixmap pixmapOf(const host::Variant& v) {
    const auto pic = v.toObjectOf<host::Picture>();
    if (!pic || pic->image().empty()) return {};
    const host::Image& img = pic->image();
    const QImage q(reinterpret_cast<const uchar*>(img.data()), img.width(), img.height(),
                   img.strideBytes(), QImage::Format_ARGB32_Premultiplied);
    // q only borrows the picture's pixels, and fromImage may share its buffer, so the deep copy
    // keeps the pixmap valid after pic is released.
    return QPixmap::fromImage(q.copy());
}

host::Variant pictureValueOf(const QPixmap& p) {
    if (p.isNull()) return host::Variant::nothing();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.toImage().save(&buffer, "PNG");
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    return host::Variant(
        host::ObjectRef(host::Picture::fromBytes({data, static_cast<size_t>(bytes.size())})));
}

host::ArrayRef colorArrayOf(const QList<QColor>& colors) {
    auto a = std::make_shared<host::LongArray>();
    // Set for an empty list too, which gives a dimensioned array without items.
    a->dimensioned = true;
    for (const QColor& c : colors) a->items.push_back(oleColorOf(c).toLong());
    return a;
}

void copyBack(const host::LongArray& array, QList<QColor>& colors) {
    // The method may have resized the array, so the list is rebuilt rather than overwritten item
    // by item.
    colors.clear();
    for (int32_t c : array.items) colors.push_back(colorOfOle(static_cast<host::OLE_COLOR>(c)));
}

}  // namespace ctlqt
