/*
 * Converts values, strings, errors, fonts and pictures between the run-time library and the
 * variants that cross a module's boundary. toCtl and fromCtl handle single values; CallArguments
 * packs the arguments on the calling side, and argumentsOf and writeBack unpack and return them on
 * the called side. Objects go out as a FontAdapter or PictureAdapter, found again by address in
 * its table, so an object sent out and back is the same object. Unless a copy is asked for, a
 * foreign font comes in as a SharedFont that passes its changes on and is refreshed by
 * followForeignFonts.
 */
#include "modules/common/bridge.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "host/error.hpp"

namespace ctl::common {

long& liveObjects() {
    static long n = 0;
    return n;
}
long& serverLocks() {
    static long n = 0;
    return n;
}

// Null stands for the empty string, and fromStr turns it back. A failed allocation raises instead
// of returning null, so the two cannot be confused. The caller owns the result.
CtlStr makeStr(std::string_view s) {
    if (s.empty()) return nullptr;
    CtlStr r = ctlStrAlloc(s.data(), static_cast<uint32_t>(s.size()));
    if (!r) host::raise(host::err::OutOfMemory);
    return r;
}

std::string fromStr(const char* s) {
    return s ? std::string(s, ctlStrLen(s)) : std::string();
}

namespace {

// The interfaces this binary handed out, by object, so that one object keeps one interface
// and an interface coming back is recognised as ours.
template <class Adapter, class Obj>
struct AdapterTable {
    // Plain pointers that own nothing: adapters enter themselves on construction and leave on
    // destruction. Each adapter holds its object, so a byObject key cannot be an address that
    // another object has since taken.
    std::unordered_map<const Obj*, Adapter*> byObject;
    std::unordered_map<const void*, Adapter*> byInterface;
};

class FontAdapter final : public IFont, RefCounted {
  public:
    static AdapterTable<FontAdapter, host::Font>& table() {
        static AdapterTable<FontAdapter, host::Font> t;
        return t;
    }
    explicit FontAdapter(host::FontRef f) : font_(std::move(f)) {
        table().byObject[font_.get()] = this;
        // Keyed by the address of the interface, which is what fromInterface has in hand when it
        // looks one up.
        table().byInterface[static_cast<IFont*>(this)] = this;
    }
    ~FontAdapter() override {
        table().byObject.erase(font_.get());
        table().byInterface.erase(static_cast<IFont*>(this));
    }
    const host::FontRef& font() const { return font_; }

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        IFont* self = this;
        return answerQuery(this, iid, out, {{IID_IUnknown, self}, {IID_IFont, self}});
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    HRESULT get_Name(CtlStr* v) override {
        return guard([&] { *v = makeStr(font_->name()); });
    }
    HRESULT put_Name(const char* v) override {
        return guard([&] { font_->setName(v ? v : ""); });
    }
    HRESULT get_Size(double* v) override {
        return guard([&] { *v = font_->size(); });
    }
    HRESULT put_Size(double v) override {
        return guard([&] { font_->setSize(v); });
    }
    HRESULT get_Bold(int32_t* v) override {
        return guard([&] { *v = font_->bold(); });
    }
    HRESULT put_Bold(int32_t v) override {
        return guard([&] { font_->setBold(v != 0); });
    }
    HRESULT get_Italic(int32_t* v) override {
        return guard([&] { *v = font_->italic(); });
    }
    HRESULT put_Italic(int32_t v) override {
        return guard([&] { font_->setItalic(v != 0); });
    }
    HRESULT get_Underline(int32_t* v) override {
        return guard([&] { *v = font_->underline(); });
    }
    HRESULT put_Underline(int32_t v) override {
        return guard([&] { font_->setUnderline(v != 0); });
    }
    HRESULT get_Strikethrough(int32_t* v) override {
        return guard([&] { *v = font_->strikethrough(); });
    }
    HRESULT put_Strikethrough(int32_t v) override {
        return guard([&] { font_->setStrikethrough(v != 0); });
    }
    HRESULT get_Charset(int16_t* v) override {
        return guard([&] { *v = font_->charset(); });
    }
    HRESULT put_Charset(int16_t v) override {
        return guard([&] { font_->setCharset(v); });
    }

  private:
    // Nothing thrown may leave through the interface.
    template <class F>
    static HRESULT guard(F&& f) {
        // A value the font refuses comes back as E_INVALIDARG, which a SharedFont in the calling
        // binary turns into InvalidPropertyValue through put.
        try {
            f();
            return S_OK;
        } catch (const host::RuntimeError&) {
            return E_INVALIDARG;
        } catch (...) {
            return E_FAIL;
        }
    }
    host::FontRef font_;
};

class PictureAdapter final : public IPicture, RefCounted {
  public:
    static AdapterTable<PictureAdapter, host::Picture>& table() {
        static AdapterTable<PictureAdapter, host::Picture> t;
        return t;
    }
    explicit PictureAdapter(host::PictureRef p) : picture_(std::move(p)) {
        table().byObject[picture_.get()] = this;
        table().byInterface[static_cast<IPicture*>(this)] = this;
    }
    ~PictureAdapter() override {
        table().byObject.erase(picture_.get());
        table().byInterface.erase(static_cast<IPicture*>(this));
    }
    const host::PictureRef& picture() const { return picture_; }

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        IPicture* self = this;
        return answerQuery(this, iid, out, {{IID_IUnknown, self}, {IID_IPicture, self}});
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    HRESULT GetSize(int32_t* w, int32_t* h) override {
        if (!w || !h) return E_POINTER;
        *w = picture_->width();
        *h = picture_->height();
        return S_OK;
    }
    HRESULT GetPixels(const uint32_t** pixels) override {
        if (!pixels) return E_POINTER;
        *pixels = picture_->image().data();
        return S_OK;
    }
    // The caller gets a pointer, not a copy, and must be done with it before releasing the
    // adapter; copyPicture builds its picture from it at once.
    HRESULT GetEncoded(const uint8_t** data, uint32_t* size) override {
        if (!data || !size) return E_POINTER;
        *data = picture_->encoded().data();
        *size = static_cast<uint32_t>(picture_->encoded().size());
        return S_OK;
    }

  private:
    host::PictureRef picture_;
};

template <class Adapter, class Obj>
Adapter* adapterFor(const std::shared_ptr<Obj>& obj) {
    // Either way the caller gets one reference to release: an adapter already in the table is
    // counted up, and a new one starts with its own.
    auto& t = Adapter::table();
    if (auto it = t.byObject.find(obj.get()); it != t.byObject.end()) {
        it->second->AddRef();
        return it->second;
    }
    return new Adapter(obj);
}

void put(HRESULT hr) {
    if (!succeeded(hr)) host::raise(host::err::InvalidPropertyValue);
}

// A run-time font shared with a font interface of another binary: it takes the interface's
// attributes when told to follow it, and passes each change of its own on to it, so whoever
// holds it works with the other binary's font as with a font of this one.
class SharedFont final : public host::Font {
  public:
    // value gives the starting attributes. The source is held for the font's whole life, so the
    // address that keys sharedFonts() stays taken.
    SharedFont(const host::Font& value, ComPtr<IFont> source)
        : host::Font(value), source_(std::move(source)) {}
    ~SharedFont() override;

    IFont* source() const { return source_.get(); }

    // Takes the attributes the interface has now; each that differs is set, so text laid out
    // in the font sees the change as it sees a change of a font of its own.
    void follow() {
        host::FontRef now;
        try {
            now = copyFont(source_.get());
        } catch (const host::RuntimeError&) {
            return;  // unreadable: the font keeps the value it had
        }
        if (sameValue(*now)) return;
        // The setters below lead to changed(), which must not write back while the font is half
        // updated. If the source went from name A, size 10 to name B, size 12, the size here is
        // still 10 after setName, and changed() would put that 10 over the 12.
        following_ = true;
        try {
            if (name() != now->name()) setName(now->name());
            if (size() != now->size()) setSize(now->size());
            if (bold() != now->bold()) setBold(now->bold());
            if (italic() != now->italic()) setItalic(now->italic());
            if (underline() != now->underline()) setUnderline(now->underline());
            if (strikethrough() != now->strikethrough()) setStrikethrough(now->strikethrough());
            if (charset() != now->charset()) setCharset(now->charset());
        } catch (...) {
            // Reset before the exception goes on; otherwise later changes of this font would no
            // longer reach the source.
            following_ = false;
            throw;
        }
        following_ = false;
    }

  protected:
    // Only the attributes that differ from the interface's are written. One the other binary
    // refuses leaves the font as the interface has it, and raises 380.
    void changed() override {
        if (following_) return;
        try {
            // Read afresh, so the comparison is with what the other binary holds now and not with
            // what was last seen here.
            const host::FontRef now = copyFont(source_.get());
            IFont* f = source_.get();
            if (now->name() != name()) put(f->put_Name(name().c_str()));
            if (now->size() != size()) put(f->put_Size(size()));
            if (now->bold() != bold()) put(f->put_Bold(bold()));
            if (now->italic() != italic()) put(f->put_Italic(italic()));
            if (now->underline() != underline()) put(f->put_Underline(underline()));
            if (now->strikethrough() != strikethrough()) put(f->put_Strikethrough(strikethrough()));
            if (now->charset() != charset()) put(f->put_Charset(charset()));
        } catch (const host::RuntimeError&) {
            // Brings the font back in line with the interface before the error goes on; if the
            // interface cannot be read, follow leaves the font as it is.
            follow();
            throw;
        }
    }

  private:
    ComPtr<IFont> source_;
    bool following_ = false;
};

// The shared fonts of this binary by the interface they share, so that one interface has one
// run-time font. An entry goes with its font.
std::unordered_map<const IFont*, std::weak_ptr<SharedFont>>& sharedFonts() {
    static std::unordered_map<const IFont*, std::weak_ptr<SharedFont>> t;
    return t;
}

SharedFont::~SharedFont() {
    auto& t = sharedFonts();
    // The weak pointer to the font being destroyed has already expired. An entry that has not
    // expired belongs to a newer font for the same interface and must stay.
    if (auto it = t.find(source_.get()); it != t.end() && it->second.expired()) t.erase(it);
}

host::FontRef sharedFontOf(IFont* f) {
    auto& t = sharedFonts();
    if (auto it = t.find(f); it != t.end())
        if (std::shared_ptr<SharedFont> font = it->second.lock()) return font;
    // Reached when the entry is absent or expired. copyFont may raise, and the table is changed
    // only once the font exists.
    auto font = std::make_shared<SharedFont>(*copyFont(f), ComPtr<IFont>::share(f));
    t[f] = font;
    return font;
}

}  // namespace

void followForeignFonts() {
    auto& t = sharedFonts();
    if (t.empty()) return;
    // Strong references are gathered first: follow() calls into the other binary and runs setters,
    // which may create or destroy shared fonts and so change the table during a walk over it.
    std::vector<std::shared_ptr<SharedFont>> live;
    live.reserve(t.size());
    for (auto& [iface, font] : t)
        if (std::shared_ptr<SharedFont> f = font.lock()) live.push_back(std::move(f));
    for (const auto& font : live) font->follow();
}

// A font shared with another binary's interface crosses back as that interface: the object
// behind it is the one that was given.
IFont* fontInterface(const host::FontRef& font) {
    if (!font) return nullptr;
    if (const auto* shared = dynamic_cast<const SharedFont*>(font.get())) {
        // source() adds no reference, so the one the caller will release is added here.
        shared->source()->AddRef();
        return shared->source();
    }
    return adapterFor<FontAdapter>(font);
}
IPicture* pictureInterface(const host::PictureRef& picture) {
    return picture ? adapterFor<PictureAdapter>(picture) : nullptr;
}

host::FontRef copyFont(IFont* f) {
    CtlStr name = nullptr;
    double size = 0;
    int32_t bold = 0, italic = 0, underline = 0, strike = 0;
    int16_t charset = 0;
    // All seven attributes must be readable, or none is used. name starts null, so it can be freed
    // even when get_Name itself failed.
    if (!succeeded(f->get_Name(&name)) || !succeeded(f->get_Size(&size)) ||
        !succeeded(f->get_Bold(&bold)) || !succeeded(f->get_Italic(&italic)) ||
        !succeeded(f->get_Underline(&underline)) || !succeeded(f->get_Strikethrough(&strike)) ||
        !succeeded(f->get_Charset(&charset))) {
        ctlStrFree(name);
        host::raise(host::err::TypeMismatch);
    }
    // A plain font with no tie to f: later changes on either side do not cross.
    auto font = std::make_shared<host::Font>(fromStr(name), size, bold != 0, charset);
    ctlStrFree(name);
    font->setItalic(italic != 0);
    font->setUnderline(underline != 0);
    font->setStrikethrough(strike != 0);
    return font;
}

host::PictureRef copyPicture(IPicture* p) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // Success without data counts as a failure too. The new picture is built from the encoded
    // bytes, not from the pixels.
    if (!succeeded(p->GetEncoded(&data, &size)) || !data)
        host::raise(host::err::InvalidPicture, "picture without encoded bytes");
    return host::Picture::fromBytes({data, size});
}

host::ObjectRef ForeignObject::clone() const {
    if (auto p = picture()) return copyPicture(p.get());
    host::raise(host::err::TypeMismatch);
}

void toCtl(const host::Variant& v, CtlVariant* out) {
    // out is initialised, not cleared: a value it already owned would be lost, so give it an
    // unused variant, as writeBack does with fresh.
    ctlVariantInit(out);
    switch (v.type()) {
        case host::VarType::Empty:
            break;
        case host::VarType::Integer:
            out->vt = VT_I2;
            out->i2 = v.asInteger();
            break;
        case host::VarType::Long:
            out->vt = VT_I4;
            out->i4 = v.asLong();
            break;
        case host::VarType::Single:
            out->vt = VT_R4;
            out->r4 = v.asSingle();
            break;
        case host::VarType::Double:
            out->vt = VT_R8;
            out->r8 = v.asDouble();
            break;
        case host::VarType::Boolean:
            out->vt = VT_BOOL;
            out->boolVal = v.asBoolean() ? -1 : 0;
            break;
        case host::VarType::String:
            // Made before vt is set, so if makeStr raises, out is still an empty variant that can
            // be cleared.
            out->str = makeStr(v.asString());
            out->vt = VT_STR;
            break;
        case host::VarType::Object: {
            out->vt = VT_UNKNOWN;
            const host::ObjectRef& o = v.asObject();
            // A null object stays VT_UNKNOWN with a null pointer, which fromInterface reads back
            // as Nothing and not as Empty.
            if (!o) break;
            if (auto* foreign = dynamic_cast<const ForeignObject*>(o.get())) {
                // A foreign object goes back as the interface it came in as, with a reference
                // added for the variant to own.
                out->unk = foreign->get();
                out->unk->AddRef();
            } else if (auto f = std::dynamic_pointer_cast<host::Font>(o)) {
                out->unk = fontInterface(f);
            } else if (auto p = std::dynamic_pointer_cast<host::Picture>(o)) {
                out->unk = pictureInterface(p);
            } else {
                // Undoes the VT_UNKNOWN set above, so that out owns nothing when the error leaves.
                out->vt = VT_EMPTY;
                host::raise(host::err::TypeMismatch);
            }
            break;
        }
        case host::VarType::Array: {
            const host::ArrayRef& a = v.asArray();
            // A null array crosses as one without items. Otherwise the bounds travel with the
            // data: items {4, 5} from lower bound 1 arrive as lowerBound 1 and count 2.
            const size_t n = a ? a->items.size() : 0;
            CtlLongArray* arr = ctlArrayAlloc(static_cast<uint32_t>(n));
            if (!arr) host::raise(host::err::OutOfMemory);
            if (a) {
                arr->dimensioned = a->dimensioned;
                arr->lowerBound = a->lowerBound;
                for (size_t i = 0; i < n; ++i) arr->items[i] = a->items[i];
            }
            out->vt = VT_ARRAY_I4;
            out->arr = arr;
            break;
        }
    }
}

namespace {

host::Variant fromInterface(IUnknown* unk, Foreign foreign) {
    if (!unk) return host::Variant::nothing();
    if (auto f = queryInterface<IFont>(unk, IID_IFont)) {
        auto& t = FontAdapter::table();
        // An interface made by this binary leads back to the object it wraps, so a round trip
        // gives the original and adds no wrapper.
        if (auto it = t.byInterface.find(f.get()); it != t.byInterface.end())
            return host::Variant(it->second->font());
        // Only Copy detaches a font from its source; for a picture below, only Keep avoids the
        // copy.
        if (foreign == Foreign::Copy) return host::Variant(copyFont(f.get()));
        return host::Variant(sharedFontOf(f.get()));
    }
    if (auto p = queryInterface<IPicture>(unk, IID_IPicture)) {
        auto& t = PictureAdapter::table();
        if (auto it = t.byInterface.find(p.get()); it != t.byInterface.end())
            return host::Variant(it->second->picture());
        if (foreign != Foreign::Keep) return host::Variant(copyPicture(p.get()));
        return host::Variant(std::make_shared<ForeignObject>(ComPtr<IUnknown>::share(unk)));
    }
    host::raise(host::err::TypeMismatch);
}

}  // namespace

host::Variant fromCtl(const CtlVariant& v, Foreign foreign) {
    switch (v.vt) {
        case VT_EMPTY:
            return {};
        case VT_I2:
            return host::Variant(v.i2);
        case VT_I4:
            return host::Variant(v.i4);
        case VT_R4:
            return host::Variant(v.r4);
        case VT_R8:
            return host::Variant(v.r8);
        case VT_BOOL:
            return host::Variant(v.boolVal != 0);
        case VT_STR:
            return host::Variant(fromStr(v.str));
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return fromInterface(v.unk, foreign);
        case VT_ARRAY_I4: {
            auto a = std::make_shared<host::LongArray>();
            if (v.arr) {
                a->dimensioned = v.arr->dimensioned != 0;
                a->lowerBound = v.arr->lowerBound;
                a->items.assign(v.arr->items, v.arr->items + v.arr->count);
            }
            return host::Variant(a);
        }
        case VT_BYREF | VT_VARIANT:
            // One level of reference is followed. A reference to a reference ends in TypeMismatch,
            // which also bounds the recursion.
            if (v.ref && v.ref->vt != (VT_BYREF | VT_VARIANT)) return fromCtl(*v.ref, foreign);
            break;
        default:
            break;
    }
    host::raise(host::err::TypeMismatch);
}

// Strings already in out are overwritten, not freed, so it must come in without any.
void toExcep(const host::ErrorInfo& e, CtlExcepInfo* out) {
    if (!out) return;
    out->number = e.number;
    out->scode = DISP_E_EXCEPTION;
    try {
        out->source = makeStr(e.source);
        out->description = makeStr(e.description);
    } catch (...) {
        out->source = out->description = nullptr;
    }
}

// Takes the strings over: they are freed here and nulled in e, so a caller's own cleanup, as in
// invokeRemote, does not free them again.
host::ErrorInfo fromExcep(CtlExcepInfo& e) {
    host::ErrorInfo r;
    r.number = e.number;
    r.description = fromStr(e.description);
    r.source = fromStr(e.source);
    ctlStrFree(e.description);
    ctlStrFree(e.source);
    e.description = e.source = nullptr;
    return r;
}

uint16_t dispatchFlags(host::InvokeKind k) {
    switch (k) {
        case host::InvokeKind::Get:
            return DISPATCH_PROPERTYGET;
        case host::InvokeKind::Let:
            return DISPATCH_PROPERTYPUT;
        case host::InvokeKind::Set:
            return DISPATCH_PROPERTYPUTREF;
        case host::InvokeKind::Method:
            return DISPATCH_METHOD;
    }
    // A value outside the four named kinds is treated as a method call.
    return DISPATCH_METHOD;
}

std::vector<host::Variant> argumentsOf(const DispParams* params, Foreign foreign) {
    const uint32_t n = params ? params->count : 0;
    std::vector<host::Variant> args;
    args.reserve(n);
    // Arguments lie in reverse order in DispParams: with n = 3, args[2] is the first argument and
    // goes to position 0.
    for (uint32_t i = 0; i < n; ++i) args.push_back(fromCtl(params->args[n - 1 - i], foreign));
    return args;
}

void writeBack(const DispParams* params, std::span<const host::Variant> args) {
    const uint32_t n = params ? params->count : 0;
    for (uint32_t i = 0; i < n && i < args.size(); ++i) {
        CtlVariant& a = params->args[n - 1 - i];
        // An argument passed by value has nowhere to take a result, so it is skipped.
        if (a.vt != (VT_BYREF | VT_VARIANT) || !a.ref) continue;
        CtlVariant fresh;
        // Converted first: if toCtl raises, this variant still holds its old value, though the
        // arguments before it are already written.
        toCtl(args[i], &fresh);
        ctlVariantClear(a.ref);
        *a.ref = fresh;
    }
}

CallArguments::CallArguments(std::span<const host::Variant> args, bool byRef)
    : values_(args.size()), passed_(args.size()) {
    const size_t n = args.size();
    // Initialised up front, so the catch block can clear even the values the loop never reached.
    for (auto& v : values_) ctlVariantInit(&v);
    try {
        for (size_t i = 0; i < n; ++i) {
            toCtl(args[i], &values_[i]);
            // Reversed for DispParams: of three arguments, number 0 goes to passed_[2].
            CtlVariant& p = passed_[n - 1 - i];
            if (byRef) {
                ctlVariantInit(&p);
                p.vt = VT_BYREF | VT_VARIANT;
                p.ref = &values_[i];
            } else {
                // A plain copy that owns nothing: values_ keeps the string or interface, and only
                // values_ is cleared.
                p = values_[i];
            }
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was
        // converted so far is released here.
        for (auto& v : values_) ctlVariantClear(&v);
        throw;
    }
}

CallArguments::~CallArguments() {
    for (auto& v : values_) ctlVariantClear(&v);
}

}  // namespace ctl::common
