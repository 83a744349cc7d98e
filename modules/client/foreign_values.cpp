/*
 * Works on objects a module handed out, recognised by their ForeignObject wrapper. Fonts are read
 * as a snapshot or changed through the module's own interface, while pictures are copied. The font
 * functions raise on a wrong object, whereas the picture and identity functions answer null or
 * false.
 */
#include "modules/client/foreign_values.hpp"

#include "host/error.hpp"
#include "modules/common/bridge.hpp"

namespace ctl::client {

namespace {

const common::ForeignObject* foreignOf(const host::Object& o) {
    return dynamic_cast<const common::ForeignObject*>(&o);
}

common::ComPtr<IFont> fontOf(const host::Object& o) {
    const common::ForeignObject* f = foreignOf(o);
    common::ComPtr<IFont> font = f ? f->font() : common::ComPtr<IFont>();
    // Covers both an object that is no ForeignObject and one that yields no font.
    if (!font) host::raise(host::err::TypeMismatch, "not a font of a control");
    return font;
}

void put(HRESULT hr) {
    if (!succeeded(hr)) host::raise(host::err::InvalidPropertyValue);
}

}  // namespace

bool isModuleFont(const host::Object& o) {
    const common::ForeignObject* f = foreignOf(o);
    return f && f->typeName() == "Font" && f->font();
}

host::FontRef fontValue(const host::Object& o) {
    return common::copyFont(fontOf(o).get());
}

void assignFont(const host::Object& o, const host::Font& value) {
    common::ComPtr<IFont> font = fontOf(o);
    // One snapshot serves all the comparisons below. Writes go out one by one, so when the module
    // refuses an attribute, those written before it stay changed.
    const host::FontRef now = common::copyFont(font.get());
    if (now->name() != value.name()) put(font->put_Name(value.name().c_str()));
    if (now->size() != value.size()) put(font->put_Size(value.size()));
    if (now->bold() != value.bold()) put(font->put_Bold(value.bold()));
    if (now->italic() != value.italic()) put(font->put_Italic(value.italic()));
    if (now->underline() != value.underline()) put(font->put_Underline(value.underline()));
    if (now->strikethrough() != value.strikethrough())
        put(font->put_Strikethrough(value.strikethrough()));
    if (now->charset() != value.charset()) put(font->put_Charset(value.charset()));
}

bool sameModuleObject(const host::Object& a, const host::Object& b) {
    const common::ForeignObject* x = foreignOf(a);
    const common::ForeignObject* y = foreignOf(b);
    // Compares the wrapped interface pointers, not the wrappers. Two objects that are not from a
    // module give false, even if they are the same object.
    return x && y && x->get() == y->get();
}

host::PictureRef pictureValue(const host::Object& o) {
    const common::ForeignObject* f = foreignOf(o);
    if (!f) return nullptr;
    common::ComPtr<IPicture> p = f->picture();
    return p ? common::copyPicture(p.get()) : nullptr;
}

}  // namespace ctl::client
