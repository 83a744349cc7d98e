/*
 * Wraps one run-time control in the binary interfaces that a container calls, and passes the
 * container's services back to the control. Calls that run the control's code go through charged()
 * or invoke(), which bring screen, colours and fonts up to date, count GDI use for this instance
 * and turn exceptions into status codes. In the other direction the control reaches its container
 * through SiteAdapter, and its events go from there through EventPoint to the connected sinks. The
 * connection point is a part of the control object, so one reference count covers both.
 * createControl is the way in from outside.
 */
#include "modules/module/control_object.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "host/color.hpp"
#include "host/error.hpp"
#include "host/gdi_tally.hpp"
#include "host/property_bag.hpp"
#include "host/render/renderer.hpp"
#include "host/render/tree_snapshot.hpp"
#include "modules/common/bridge.hpp"
#include "modules/common/tree_codec.hpp"
#include "modules/module/enumerator.hpp"

namespace ctl::module {

// The module side stands on what both sides of the interface link.
using namespace common;

namespace {

// Runs `f`, turning whatever it throws into a status: nothing thrown may cross the boundary.
// A run-time error is kept in `error` when the caller asks for it.
template <class F>
HRESULT guarded(F&& f, host::ErrorInfo* error = nullptr) noexcept {
    // The specific handlers come before the catch-all, which gives E_FAIL. The inner try blocks
    // matter because the function is noexcept: a second exception, from copying the texts inside a
    // handler, would otherwise end the process. If that copy fails, the error number is kept
    // without its texts.
    try {
        return f();
    } catch (const host::RuntimeError& e) {
        if (error) {
            try {
                *error = {e.number(), e.description(), e.source()};
            } catch (...) {
                *error = {e.number(), {}, {}};
            }
        }
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        // The run-time's own error for it, so the container reports what the control would.
        if (error) {
            // DISP_E_EXCEPTION is returned only once `error` has been filled. If even this text
            // can't be allocated, control drops through to the plain E_OUTOFMEMORY below.
            try {
                *error = {host::err::OutOfMemory, std::string(host::standardErrorText(7)), {}};
                return DISP_E_EXCEPTION;
            } catch (...) {
            }
        }
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// The control's view of its container, over the container's client site. Until a site is set
// the control sees a run-time container with default metrics.
class SiteAdapter final : public host::Site {
  public:
    using Raiser = void (*)(void* owner, const host::EventInfo&, std::span<host::Variant>);
    // The owner is kept as an untyped pointer and handed back to `raiser` unchanged with each
    // event. The adapter does not own it, so the owner has to outlive the adapter.
    SiteAdapter(void* owner, Raiser raiser) : owner_(owner), raiser_(raiser) {}

    // Looks up the colour interface once per site, so refreshColors() need not ask for it at each
    // call. The metrics are read right away, so screen() is current before the next call comes in.
    void setClientSite(IClientSite* site) {
        site_ = ComPtr<IClientSite>::share(site);
        colors_ = queryInterface<ISystemColors>(site, IID_ISystemColors);
        refreshScreen();
    }
    // The container's screen as it is now. Run at every call into the control, so a control
    // lays itself out for the screen of that moment (the container's screen may change: another
    // display, other metrics), as one linked in reads the container's own metrics.
    void refreshScreen() {
        // Filled as a local and copied only on success: without a site, or when the site refuses,
        // the last known metrics stay in place.
        ScreenMetrics m{};
        if (site_ && succeeded(site_->GetScreenMetrics(&m))) {
            screen_.twipsPerPixelX = m.twipsPerPixelX;
            screen_.twipsPerPixelY = m.twipsPerPixelY;
            screen_.widthPixels = m.widthPixels;
            screen_.heightPixels = m.heightPixels;
        }
    }
    // The container's system colours as they are now, also at every call: they are what this
    // module's run-time translates system colours through, as one linked in uses the
    // container's own table.
    void refreshColors() {
        // The run-time's table is replaced only when the container's colours were read and differ
        // from it. A site without the colour interface, or one that fails, leaves the table alone.
        host::SystemColorTable table;
        if (colors_ && succeeded(colors_->GetSystemColors(table.data(), host::SystemColorCount)) &&
            table != host::systemColors())
            host::setSystemColors(table);
    }
    IClientSite* clientSite() const { return site_.get(); }

    // Falls back to true, run mode, in three cases: there is no site, the site refuses the ambient
    // property, or its value does not convert. Once GetAmbient has succeeded the variant is
    // cleared whether or not the conversion works.
    bool userMode() const override {
        CtlVariant v;
        ctlVariantInit(&v);
        if (!site_ || !succeeded(site_->GetAmbient(DISPID_AMBIENT_USERMODE, &v))) return true;
        bool r = true;
        try {
            r = fromCtl(v, Foreign::Copy).toBoolean();
        } catch (...) {
        }
        ctlVariantClear(&v);
        return r;
    }
    // Does not return null: no site, a refusing site and an empty font value each give a new
    // default font. Unlike in userMode(), a failing conversion is passed on to the control, after
    // the variant has been cleared.
    host::FontRef ambientFont() const override {
        CtlVariant v;
        ctlVariantInit(&v);
        if (!site_ || !succeeded(site_->GetAmbient(DISPID_AMBIENT_FONT, &v)))
            return std::make_shared<host::Font>();
        host::FontRef f;
        try {
            f = fromCtl(v, Foreign::Share).toObjectOf<host::Font>();
        } catch (...) {
            ctlVariantClear(&v);
            throw;
        }
        ctlVariantClear(&v);
        return f ? f : std::make_shared<host::Font>();
    }
    const host::ScreenMetrics& screen() const override { return screen_; }
    void propertyChanged(std::string_view name) override {
        // Without a notification sink the change goes unreported and that is no error. A sink that
        // fails the call makes a run-time error in the control's code at the point where it
        // reported the change. The name is copied into a string because OnChanged needs a
        // null-terminated one.
        auto sink = queryInterface<IPropertyNotifySink>(site_.get(), IID_IPropertyNotifySink);
        if (!sink) return;
        if (!succeeded(sink->OnChanged(std::string(name).c_str())))
            host::raise(host::err::InvalidCall);
    }
    void raiseEvent(const host::EventInfo& event, std::span<host::Variant> args) override {
        raiser_(owner_, event, args);
    }

  private:
    void* owner_;
    Raiser raiser_;
    ComPtr<IClientSite> site_;
    ComPtr<ISystemColors> colors_;
    host::ScreenMetrics screen_;
};

class ControlObject;

// The connection point of the event interface; it lives inside its control and shares its
// reference count.
class EventPoint final : public IConnectionPoint {
  public:
    EventPoint(ControlObject& owner, const Guid& iid) : owner_(owner), iid_(iid) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        IConnectionPoint* self = this;
        return answerQuery(this, iid, out, {{IID_IUnknown, self}, {IID_IConnectionPoint, self}});
    }
    // This and the other two members without a body here call into ControlObject, so they are
    // defined below, once that class is complete.
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetConnectionInterface(Guid* iid) override {
        if (!iid) return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
    // Asks the sink for the event interface itself first and takes plain IDispatch as second
    // choice, since events are delivered through Invoke either way. The stored pointer keeps the
    // sink alive until Unadvise. Cookies count up from 1, and removing a sink does not free its
    // number for the next one.
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override {
        if (!sink || !cookie) return E_POINTER;
        ComPtr<IDispatch> d = queryInterface<IDispatch>(sink, iid_);
        if (!d) d = queryInterface<IDispatch>(sink, IID_IDispatch);
        if (!d) return CONNECT_E_CANNOTCONNECT;
        sinks_.push_back({++lastCookie_, std::move(d)});
        *cookie = lastCookie_;
        return S_OK;
    }
    HRESULT Unadvise(uint32_t cookie) override {
        auto it = std::find_if(sinks_.begin(), sinks_.end(),
                               [&](const Sink& s) { return s.cookie == cookie; });
        if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
        sinks_.erase(it);
        return S_OK;
    }
    HRESULT EnumConnections(IEnumConnections** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return guarded([&] {
            // The list is built at this moment, so a later Advise or Unadvise does not add to it
            // or take from it.
            std::vector<ConnectData> items;
            for (const Sink& s : sinks_) items.push_back({s.sink.get(), s.cookie});
            *out = new ConnectionEnumerator(std::move(items));
            return S_OK;
        });
    }

    // Every sink gets the event with all arguments by reference; what a sink changes is what
    // the next one and, at the end, the control see.
    void fire(const host::EventInfo& event, std::span<host::Variant> args) {
        // With nobody connected the arguments are not even converted, and the control finds them
        // as it passed them.
        if (sinks_.empty()) return;
        CallArguments passed(args, true);
        // The copy also holds a reference to each sink. One that disconnects during the event
        // stays alive and is still called in this round; one that connects meanwhile gets only
        // later events.
        const std::vector<Sink> sinks = sinks_;  // a handler may unadvise
        for (const Sink& s : sinks) {
            DispParams p = passed.params();
            CtlExcepInfo excep{};
            const HRESULT hr = s.sink->Invoke(event.dispid, IID_NULL, 0, DISPATCH_METHOD, &p,
                                              nullptr, &excep, nullptr);
            // The first failure ends the round: the sinks after it do not get the event, and the
            // copying back after the loop is skipped, so the control's arguments keep their old
            // values. The exception travels up through the control's code and, unless caught
            // there, becomes the status of the container's outer call in guarded().
            if (succeeded(hr)) continue;
            // A handler's error stops the control's code where it raised the event, as it
            // does in the container's own process.
            host::ErrorInfo e = fromExcep(excep);
            // A sink may fail with a bare status and leave the error record empty. The control
            // still gets a number and a text then.
            if (e.number == 0) e.number = host::err::InvalidCall;
            if (e.description.empty()) e.description = host::standardErrorText(e.number);
            throw host::RuntimeError(e.number, std::move(e.description), std::move(e.source));
        }
        // Reached only when each sink has succeeded. The arguments take the values that the last
        // sink left.
        for (size_t i = 0; i < args.size(); ++i) args[i] = fromCtl(passed.value(i), Foreign::Copy);
    }

  private:
    struct Sink {
        uint32_t cookie;
        ComPtr<IDispatch> sink;
    };
    ControlObject& owner_;
    Guid iid_;
    std::vector<Sink> sinks_;
    uint32_t lastCookie_ = 0;
};

// Hands out the type library's bytes by pointer, without copying or freeing them. They have to
// stay valid for as long as a caller uses that pointer, which may be longer than this object
// lives.
class TypeInfoBlob final : public ITypeInfo, RefCounted {
  public:
    TypeInfoBlob(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        ITypeInfo* self = this;
        return answerQuery(this, iid, out, {{IID_IUnknown, self}, {IID_ITypeInfo, self}});
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }
    HRESULT GetBytes(const uint8_t** data, uint32_t* size) override {
        if (!data || !size) return E_POINTER;
        *data = data_;
        *size = size_;
        return S_OK;
    }

  private:
    const uint8_t* data_;
    uint32_t size_;
};

}  // namespace

// The embedded type library of this module (generated resource source).
extern "C++" const uint8_t* typeLibBytes(uint32_t* size);

namespace {

// The methods fall into three groups. Those that run the control's code go through charged(),
// which keeps a run-time error for GetLastError. Invoke reports errors through its own parameter.
// The remaining ones are queries and setup that leave the kept error as it was. A new method that
// runs control code belongs in charged(), or its exceptions would cross the boundary and its GDI
// use would be missed.
class ControlObject final : public IDispatch,
                            public IConnectionPointContainer,
                            public IPersistPropertyBag,
                            public IOleObject,
                            public IViewObject,
                            public IControlInput,
                            public IControlDiagnostics,
                            public ICallError,
                            RefCounted {
  public:
    // The adapter only stores `this` here, while the object is still being built. The control is
    // made in the body, after each member exists, because its creation and initialize() may
    // already use the site or raise an event. The scope charges what they do to this instance.
    explicit ControlObject(const ModuleDesc& desc)
        : desc_(desc), site_(this, &ControlObject::raise), point_(*this, desc.lib.eventIid) {
        host::GdiScope scope(&tally_);
        control_ = desc.create(site_);
        control_->initialize();
    }

    // ---- IUnknown ----
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        // IUnknown has to be the same pointer at each query, as COM callers compare it to tell
        // objects apart, so it is answered through one chosen base, IDispatch. The class's own
        // default interface gives that pointer too. The others need their casts because each base
        // has its own address within the object.
        IDispatch* dispatch = this;
        return answerQuery(
            this, iid, out,
            {{IID_IUnknown, dispatch},
             {IID_IDispatch, dispatch},
             {desc_.lib.dispatchIid, dispatch},
             {IID_IConnectionPointContainer, static_cast<IConnectionPointContainer*>(this)},
             {IID_IPersistPropertyBag, static_cast<IPersistPropertyBag*>(this)},
             {IID_IOleObject, static_cast<IOleObject*>(this)},
             {IID_IViewObject, static_cast<IViewObject*>(this)},
             {IID_IControlInput, static_cast<IControlInput*>(this)},
             {IID_IControlDiagnostics, static_cast<IControlDiagnostics*>(this)},
             {IID_ICallError, static_cast<ICallError*>(this)}});
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    // ---- IDispatch ----
    HRESULT GetTypeInfoCount(uint32_t* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t index, uint32_t, ITypeInfo** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // There is one description, as GetTypeInfoCount says, so zero is the only index.
        if (index != 0) return E_INVALIDARG;
        return guarded([&] {
            uint32_t size = 0;
            const uint8_t* data = typeLibBytes(&size);
            *out = new TypeInfoBlob(data, size);
            return S_OK;
        });
    }
    HRESULT GetIDsOfNames(const Guid&, const char* const* names, uint32_t count, uint32_t,
                          DISPID* ids) override {
        if (!names || !ids) return E_POINTER;
        // Each name is looked up on its own and an unknown one does not stop the rest. Two names
        // of which only the first exists give its DISPID, then DISPID_UNKNOWN, and the status
        // DISP_E_UNKNOWNNAME.
        HRESULT hr = S_OK;
        for (uint32_t i = 0; i < count; ++i) {
            ids[i] = names[i] ? host::getIDOfName(control_->classInfo(), names[i])
                              : host::DISPID_UNKNOWN;
            if (ids[i] == host::DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT Invoke(DISPID id, const Guid&, uint32_t, uint16_t flags, DispParams* params,
                   CtlVariant* result, CtlExcepInfo* excep, uint32_t*) override {
        // Invoke reports its errors itself; the last error stays what the other calls left.
        return guarded([&] {
            host::GdiScope scope(&tally_);
            return invoke(id, flags, params, result, excep);
        });
    }

    // ---- IConnectionPointContainer ----
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return guarded([&] {
            *out = new PointEnumerator({&point_});
            return S_OK;
        });
    }
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!(iid == desc_.lib.eventIid)) return CONNECT_E_NOCONNECTION;
        // The point counts its references on this object, so holding the connection point alone
        // keeps the control alive.
        point_.AddRef();
        *out = &point_;
        return S_OK;
    }

    // ---- IPersistPropertyBag ----
    HRESULT GetClassID(Guid* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = desc_.lib.clsid;
        return S_OK;
    }
    HRESULT InitNew() override {
        return charged([&] {
            control_->initNew();
            return S_OK;
        });
    }
    HRESULT Load(IPropertyBag* bag) override {
        if (!bag) return E_POINTER;
        return charged([&] {
            // The container's bag is read completely into a local one before the control sees
            // anything. If a name or value can't be read, load() is not called and the control
            // keeps its state.
            host::PropertyBag local;
            uint32_t count = 0;
            if (!succeeded(bag->Count(&count))) return E_FAIL;
            for (uint32_t i = 0; i < count; ++i) {
                CtlStr name = nullptr;
                if (!succeeded(bag->GetName(i, &name))) return E_FAIL;
                std::string key = fromStr(name);
                ctlStrFree(name);
                CtlVariant v;
                ctlVariantInit(&v);
                if (!succeeded(bag->Read(key.c_str(), &v))) return E_FAIL;
                // The variant has to be cleared on both ways out: here before the exception goes
                // on to guarded(), and below after the value has been stored.
                try {
                    local.add(key, fromCtl(v, Foreign::Share));
                } catch (...) {
                    ctlVariantClear(&v);
                    throw;
                }
                ctlVariantClear(&v);
            }
            control_->load(local);
            return S_OK;
        });
    }
    HRESULT Save(IPropertyBag* bag) override {
        if (!bag) return E_POINTER;
        return charged([&] {
            // The control first saves into a local bag, so an error in its own code leaves the
            // container's bag untouched. After that the entries go over one by one in their order;
            // a failing Write stops there, and the entries already written stay.
            host::PropertyBag local;
            control_->save(local);
            for (const auto& e : local.entries()) {
                CtlVariant v;
                toCtl(e.value, &v);
                const HRESULT hr = bag->Write(e.key.c_str(), &v);
                ctlVariantClear(&v);
                if (!succeeded(hr)) return hr;
            }
            return S_OK;
        });
    }

    // ---- IOleObject ----
    HRESULT SetClientSite(IClientSite* site) override {
        // Only the adapter changes here and the control's code is not run, so the error kept for
        // GetLastError stays.
        return guarded([&] {
            site_.setClientSite(site);
            return S_OK;
        });
    }
    HRESULT GetClientSite(IClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_.clientSite();
        // The caller gets a reference of its own to release. When no site is set, the result is
        // null and the call still succeeds.
        if (*site) (*site)->AddRef();
        return S_OK;
    }
    HRESULT SetExtent(double w, double h) override {
        return charged([&] {
            control_->setExtent(w, h);
            return S_OK;
        });
    }
    HRESULT GetExtent(double* w, double* h) override {
        if (!w || !h) return E_POINTER;
        *w = control_->widthTwips();
        *h = control_->heightTwips();
        return S_OK;
    }
    HRESULT GetMiscStatus(uint32_t* status) override {
        if (!status) return E_POINTER;
        *status = OLEMISC_STATUS;
        return S_OK;
    }

    // ---- IViewObject ----
    HRESULT GetSize(int32_t* w, int32_t* h) override {
        if (!w || !h) return E_POINTER;
        const host::PixelRect r = control_->pixelRect();
        *w = r.width();
        *h = r.height();
        return S_OK;
    }
    HRESULT Draw(PixelBuffer* t) override {
        if (const HRESULT hr = checkBuffer(t); hr != S_OK) return hr;
        return charged([&] {
            // Renders the whole control into a new image and copies the part that both sizes
            // share. With a buffer 100 pixels wide and an image 80 wide, each row copies 80 * 4 =
            // 320 bytes and the rest of the caller's row stays as it was. Rows are found by the
            // caller's stride, which may be wider than its pixels.
            const host::Image img = host::render(*control_);
            const int32_t w = std::min(t->width, img.width());
            const int32_t h = std::min(t->height, img.height());
            for (int32_t y = 0; y < h; ++y) {
                auto* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t->pixels) +
                                                        static_cast<size_t>(y) * t->strideBytes);
                std::memcpy(dst, img.row(y), static_cast<size_t>(w) * 4);
            }
            return S_OK;
        });
    }
    HRESULT TakeDirtyRect(CtlRect* region) override {
        if (!region) return E_POINTER;
        *region = {};
        return charged([&] {
            // The caller's rectangle was zeroed before the call, so a failure and a control with
            // nothing to redraw both leave it empty.
            const host::PixelRect r = control_->takeDirtyRegion();
            if (!r.empty()) *region = {r.x0, r.y0, r.x1, r.y1};
            return S_OK;
        });
    }
    HRESULT DrawRect(PixelBuffer* t, const CtlRect* region) override {
        if (!region) return E_POINTER;
        if (const HRESULT hr = checkBuffer(t); hr != S_OK) return hr;
        return charged([&] {
            const host::PixelRect size = control_->pixelRect();
            // Clipped to both the buffer and the control, so the row copies below stay inside
            // either image. A region from (-5, -5) to (20, 20), with a 100 by 100 buffer and a
            // control of 50 by 10, becomes (0, 0) to (20, 10).
            const host::PixelRect r =
                host::PixelRect{region->x0, region->y0, region->x1, region->y1}
                    .intersect({0, 0, t->width, t->height})
                    .intersect({0, 0, size.width(), size.height()});
            if (r.empty()) return S_OK;
            // The run-time draws only into its own images: the region goes through one kept
            // from call to call, with the caller's pixels under it, and only its rows come back.
            if (view_.width() != size.width() || view_.height() != size.height())
                view_ = host::Image(size.width(), size.height());
            // The copies cover only the clipped width, four bytes a pixel. rowOf() already
            // includes the left edge of the region, while the rows of `view_` need it added.
            const size_t bytes = static_cast<size_t>(r.width()) * 4;
            auto rowOf = [&](int32_t y) {
                return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(t->pixels) +
                                                   static_cast<size_t>(y) * t->strideBytes) +
                       r.x0;
            };
            // These three steps depend on their order: the caller's pixels go in, the control
            // draws over them, and the result goes back. The kept image may hold leftovers of
            // earlier calls outside the region, which is why nothing beyond it is copied out.
            for (int32_t y = r.y0; y < r.y1; ++y) std::memcpy(view_.row(y) + r.x0, rowOf(y), bytes);
            host::render(*control_, view_, r);
            for (int32_t y = r.y0; y < r.y1; ++y) std::memcpy(rowOf(y), view_.row(y) + r.x0, bytes);
            return S_OK;
        });
    }

    // ---- IControlInput ----
    HRESULT MouseDown(MouseInput* e) override { return mouse(e, &host::UserControl::mouseDown); }
    HRESULT MouseMove(MouseInput* e) override { return mouse(e, &host::UserControl::mouseMove); }
    HRESULT MouseUp(MouseInput* e) override { return mouse(e, &host::UserControl::mouseUp); }
    HRESULT KeyDown(int16_t* code, int16_t* shift) override {
        if (!code || !shift) return E_POINTER;
        return charged([&] {
            control_->keyDown(*code, *shift);
            return S_OK;
        });
    }
    HRESULT KeyPress(int16_t* ascii) override {
        if (!ascii) return E_POINTER;
        return charged([&] {
            control_->keyPress(*ascii);
            return S_OK;
        });
    }
    HRESULT KeyUp(int16_t* code, int16_t* shift) override {
        if (!code || !shift) return E_POINTER;
        return charged([&] {
            control_->keyUp(*code, *shift);
            return S_OK;
        });
    }
    HRESULT GetCursor(int16_t* pointer, IPicture** icon) override {
        if (!pointer) return E_POINTER;
        *pointer = control_->MousePointer();
        // The icon is optional, and a caller that passes null gets just the pointer style.
        // Otherwise it is set to null first, so a failure below does not leave an old value in it.
        if (!icon) return S_OK;
        *icon = nullptr;
        return guarded([&] {
            *icon = pictureInterface(control_->MouseIcon());
            return S_OK;
        });
    }
    HRESULT GetDoubleClickTime(uint32_t* ms) override {
        if (!ms) return E_POINTER;
        *ms = control_->doubleClickMs;
        return S_OK;
    }

    // ---- ICallError ----
    HRESULT GetLastError(CtlExcepInfo* excep) override {
        if (!excep) return E_POINTER;
        *excep = {};
        // S_FALSE with a cleared record means that the last charged call left no run-time error.
        // Reading does not remove the error: it can be fetched again until the next charged call
        // resets it.
        if (!lastError_) return S_FALSE;
        return guarded([&] {
            toExcep(*lastError_, excep);
            return S_OK;
        });
    }

    // ---- IControlDiagnostics ----
    HRESULT GetGdiTally(CtlGdiTally* t) override {
        if (!t) return E_POINTER;
        *t = {tally_.fills, tally_.brushesAlive, tally_.maxBrushesAlive};
        return S_OK;
    }
    HRESULT GetTree(CtlStr* encoded) override {
        if (!encoded) return E_POINTER;
        *encoded = nullptr;
        return guarded([&] {
            *encoded = makeStr(encodeTree(host::snapshotTree(*control_)));
            return S_OK;
        });
    }

  private:
    ~ControlObject() override {
        // What the control releases is its own, whichever instance's call let it go.
        host::GdiScope scope(&tally_);
        // Released here by hand, not with the other members, for two reasons: the scope above is
        // still active, and the connection point, declared after the control and so destroyed
        // before it, still exists in case the control uses it while closing down.
        control_.reset();
    }

    // Converts the container's arguments, lets the run-time carry out the call, and converts the
    // results back. An error goes into `excep`, named after the library when it has no source of
    // its own, and does not touch `lastError_`.
    HRESULT invoke(DISPID id, uint16_t flags, DispParams* params, CtlVariant* result,
                   CtlExcepInfo* excep) {
        beforeCall();
        host::ErrorInfo error;
        std::vector<host::Variant> args;
        const uint32_t n = params ? params->count : 0;
        if (n && !params->args) return E_POINTER;
        const host::MemberInfo* member = control_->classInfo().findMember(id);
        // The tests run from the most specific flag down. Callers may set the method and
        // property-get flags together when they can't tell which one applies; the member decides
        // then, so a property is read and a method is called. With the method flag, an unknown
        // DISPID goes on as a method call, and host::invoke settles the outcome.
        host::InvokeKind kind = host::InvokeKind::Get;
        if (flags & DISPATCH_PROPERTYPUTREF)
            kind = host::InvokeKind::Set;
        else if (flags & DISPATCH_PROPERTYPUT)
            kind = host::InvokeKind::Let;
        else if ((flags & DISPATCH_METHOD) && (!member || member->allows(host::InvokeKind::Method)))
            kind = host::InvokeKind::Method;
        // The arguments are converted before the control is touched. A value that can't be
        // converted is reported like an error of the control itself, and the member is not run.
        try {
            args = argumentsOf(params, Foreign::Share);
        } catch (const host::RuntimeError& e) {
            toExcep({e.number(), e.description(), std::string(desc_.lib.name)}, excep);
            return DISP_E_EXCEPTION;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        host::Variant value;
        const HRESULT hr = host::invoke(*control_, id, kind, args, &value, &error);
        // By-reference arguments get back what the member left in them, failure or not, as
        // they do when the control is linked in.
        auto copyBack = [&] { writeBack(params, args); };
        if (!succeeded(hr)) {
            // The status of this inner call is dropped on purpose: a failure while copying back
            // must not replace the error that the member itself reported.
            guarded([&] {
                copyBack();
                return S_OK;
            });
            if (error.source.empty()) error.source = std::string(desc_.lib.name);
            toExcep(error, excep);
            return hr;
        }
        // Here a failing conversion does decide the status, since the caller would otherwise take
        // incomplete results for good ones. A caller that passes no `result` has the value
        // dropped.
        return guarded([&] {
            copyBack();
            if (result) toCtl(value, result);
            return S_OK;
        });
    }

    // The container's screen and its fonts as they are now: the control sees them live, as
    // one linked into the container does.
    void beforeCall() {
        site_.refreshScreen();
        site_.refreshColors();
        followForeignFonts();
    }
    // The one path for the three mouse events; `fn` picks the control's handler. The handler works
    // on a local copy, and only Button and Shift are copied back, not the position or the time. If
    // it raises an error, the caller's record stays unchanged.
    HRESULT mouse(MouseInput* e, void (host::UserControl::*fn)(host::MouseInput&)) {
        if (!e) return E_POINTER;
        return charged([&] {
            host::MouseInput m{e->button, e->shift, e->x, e->y, e->timeMs};
            ((*control_).*fn)(m);
            // Handlers get Button and Shift by reference: what they left goes back.
            e->button = m.button;
            e->shift = m.shift;
            return S_OK;
        });
    }
    // Every call into the control is charged to this instance's GDI tally; a run-time error
    // that makes it fail waits for GetLastError.
    template <class F>
    HRESULT charged(F&& f) {
        // The old error goes first, so GetLastError speaks only of the latest charged call, even
        // when that one succeeds.
        lastError_.reset();
        beforeCall();
        host::ErrorInfo error;
        const HRESULT hr = guarded(
            [&] {
                host::GdiScope scope(&tally_);
                return f();
            },
            &error);
        // Other statuses carry no details, and `lastError_` stays empty for them. Since `error`
        // was filled inside guarded(), the library's name can be added here as the source before
        // it is kept.
        if (hr != DISP_E_EXCEPTION) return hr;
        try {
            if (error.source.empty()) error.source = std::string(desc_.lib.name);
            lastError_ = std::move(error);
        } catch (...) {
            lastError_.reset();  // the status alone still says the call failed
        }
        return hr;
    }
    static HRESULT checkBuffer(const PixelBuffer* t) {
        // A missing pixel pointer is accepted for a buffer of no area, where nothing is copied.
        // The row size is worked out in 64 bits because a large width would overflow 32:
        // 600,000,000 * 4 is 2,400,000,000, above the largest int32_t.
        if (!t || (!t->pixels && t->width > 0 && t->height > 0)) return E_POINTER;
        if (t->width < 0 || t->height < 0 || t->strideBytes < int64_t{t->width} * 4)
            return E_INVALIDARG;
        return S_OK;
    }
    // The pointer must be the very ControlObject pointer given to the adapter. A pointer to one of
    // the bases could have a different address, and the cast from void* would not correct it.
    static void raise(void* self, const host::EventInfo& event, std::span<host::Variant> args) {
        static_cast<ControlObject*>(self)->point_.fire(event, args);
    }

    // Held by reference, so the module's description has to outlive each control made from it.
    const ModuleDesc& desc_;
    SiteAdapter site_;
    host::GdiTally tally_;
    // Declared after the site and the tally, which it uses and which therefore exist before it and
    // are destroyed later.
    std::unique_ptr<host::UserControl> control_;
    EventPoint point_;
    host::Image view_;  // what DrawRect draws through
    // Set only by charged(); empty when the latest such call kept no run-time error.
    std::optional<host::ErrorInfo> lastError_;
    friend class EventPoint;
};

uint32_t EventPoint::AddRef() {
    return owner_.AddRef();
}
uint32_t EventPoint::Release() {
    return owner_.Release();
}
HRESULT EventPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    owner_.AddRef();
    *out = &owner_;
    return S_OK;
}

}  // namespace

HRESULT createControl(const ModuleDesc& desc, const Guid& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return guarded([&] {
        // The new object starts with a reference for its creator, which Release() gives up again.
        // If the query succeeded, the caller's reference keeps the object alive; if the interface
        // is unknown, the object is destroyed here and `out` stays without one.
        auto* obj = new ControlObject(desc);
        const HRESULT hr = obj->QueryInterface(iid, out);
        obj->Release();
        return hr;
    });
}

}  // namespace ctl::module
