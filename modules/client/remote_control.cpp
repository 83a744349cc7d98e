#include "modules/client/remote_control.hpp"

#include <deque>
#include <map>
#include <utility>

#include "host/error.hpp"
#include "modules/client/elf_file.hpp"
#include "modules/common/bridge.hpp"
#include "modules/common/tree_codec.hpp"

namespace ctl::client {

using server::ComPtr;
using server::Foreign;
using server::fromCtl;
using server::queryInterface;
using server::toCtl;

namespace {

[[noreturn]] void cannotCreate(const std::string& why) {
    throw host::RuntimeError(host::err::CannotCreateObject, why);
}

host::DeclType declTypeOf(std::string_view name, bool& isEnum) {
    using host::DeclType;
    static constexpr DeclType kAll[] = {DeclType::Void,    DeclType::Integer, DeclType::Long,
                                        DeclType::Single,  DeclType::Double,  DeclType::Boolean,
                                        DeclType::String,  DeclType::Color,   DeclType::Font,
                                        DeclType::Picture, DeclType::Variant, DeclType::LongArray};
    isEnum = false;
    for (DeclType t : kAll)
        if (host::declTypeName(t) == name) return t;
    isEnum = true;
    return DeclType::Enum;
}

uint32_t memberFlagsOf(const std::vector<std::string>& names) {
    namespace mf = host::member_flags;
    uint32_t f = 0;
    for (const auto& n : names) {
        if (n == "hidden") f |= mf::Hidden;
        if (n == "nonbrowsable") f |= mf::NonBrowsable;
        if (n == "bindable") f |= mf::Bindable;
        if (n == "immediatebind") f |= mf::ImmediateBind;
        if (n == "defaultmember") f |= mf::DefaultMember;
    }
    return f;
}

// Members reach the module through these: the accessor of member I forwards to Invoke.
constexpr size_t kMaxMembers = 64;

}  // namespace

template <size_t I>
struct MemberThunks {
    static RemoteControl& self(host::Dispatchable& o) { return static_cast<RemoteControl&>(o); }
    static void raiseFrom(const host::ErrorInfo& e) {
        throw host::RuntimeError(e.number, e.description, e.source);
    }
    static DISPID id(RemoteControl& rc);
    static void get(host::Dispatchable& o, host::Variant& result) {
        host::ErrorInfo e;
        if (!succeeded(self(o).invokeRemote(id(self(o)), host::InvokeKind::Get, {}, &result, &e)))
            raiseFrom(e);
    }
    static void put(host::Dispatchable& o, const host::Variant& value);
    static void call(host::Dispatchable& o, std::span<host::Variant> args, host::Variant& result) {
        host::ErrorInfo e;
        if (!succeeded(
                self(o).invokeRemote(id(self(o)), host::InvokeKind::Method, args, &result, &e)))
            raiseFrom(e);
    }
};

struct RemoteClass {
    typelib::TypeLib lib;
    std::deque<std::vector<host::ParamInfo>> params;
    std::vector<host::MemberInfo> members;
    std::vector<host::EventInfo> events;
    std::deque<std::vector<host::EnumMember>> enumMembers;
    std::vector<host::EnumInfo> enums;
    std::vector<host::MemberDoc> memberDocs, eventDocs;
    std::vector<host::BagEntryDoc> bagDocs;
    host::ClassDoc doc;
    host::ClassInfo info;
    Guid eventIid{};
};

template <size_t I>
DISPID MemberThunks<I>::id(RemoteControl& rc) {
    return rc.class_->members[I].dispid;
}
template <size_t I>
void MemberThunks<I>::put(host::Dispatchable& o, const host::Variant& value) {
    RemoteControl& rc = self(o);
    const host::MemberInfo& m = rc.class_->members[I];
    host::Variant arg = value;
    host::ErrorInfo e;
    const auto kind =
        m.allows(host::InvokeKind::Set) ? host::InvokeKind::Set : host::InvokeKind::Let;
    if (!succeeded(rc.invokeRemote(m.dispid, kind, {&arg, 1}, nullptr, &e))) raiseFrom(e);
}

namespace {

struct Thunks {
    void (*get)(host::Dispatchable&, host::Variant&);
    void (*put)(host::Dispatchable&, const host::Variant&);
    void (*call)(host::Dispatchable&, std::span<host::Variant>, host::Variant&);
};
template <size_t... I>
constexpr std::array<Thunks, sizeof...(I)> makeThunks(std::index_sequence<I...>) {
    return {Thunks{&MemberThunks<I>::get, &MemberThunks<I>::put, &MemberThunks<I>::call}...};
}
constexpr auto kThunks = makeThunks(std::make_index_sequence<kMaxMembers>{});

std::shared_ptr<const RemoteClass> buildClass(typelib::TypeLib lib) {
    auto c = std::make_shared<RemoteClass>();
    c->lib = std::move(lib);
    const typelib::Interface* dispatch = c->lib.findInterface(c->lib.defaultInterface);
    const typelib::Interface* source = c->lib.findInterface(c->lib.defaultSource);
    if (!dispatch || !source) cannotCreate("the type library lacks the class's interfaces");
    if (dispatch->members.size() > kMaxMembers) cannotCreate("too many members");
    c->eventIid = source->guid;
    auto paramsOf = [&](const typelib::Member& m) {
        auto& ps = c->params.emplace_back();
        for (const auto& p : m.params) {
            bool isEnum = false;
            ps.push_back({p.name, declTypeOf(p.type, isEnum), p.byRef});
        }
        return std::span<const host::ParamInfo>(ps);
    };
    for (size_t i = 0; i < dispatch->members.size(); ++i) {
        const typelib::Member& m = dispatch->members[i];
        host::MemberInfo mi;
        mi.name = m.name;
        mi.dispid = m.dispid;
        bool isEnum = false;
        mi.type = declTypeOf(m.type, isEnum);
        if (isEnum) mi.enumName = m.type;
        mi.help = m.help;
        mi.flags = memberFlagsOf(m.flags);
        mi.argName = m.argName;
        if (m.kind == typelib::Member::Method) {
            mi.access = static_cast<uint8_t>(host::InvokeKind::Method);
            mi.params = paramsOf(m);
            mi.call = kThunks[i].call;
        } else {
            for (const auto& a : m.access) {
                if (a == "get") mi.access |= static_cast<uint8_t>(host::InvokeKind::Get);
                if (a == "let") mi.access |= static_cast<uint8_t>(host::InvokeKind::Let);
                if (a == "set") mi.access |= static_cast<uint8_t>(host::InvokeKind::Set);
            }
            mi.get = kThunks[i].get;
            mi.put = kThunks[i].put;
        }
        c->members.push_back(mi);
    }
    for (const auto& m : source->members)
        c->events.push_back({m.name, m.dispid, paramsOf(m), m.help});
    for (const auto& e : c->lib.enums) {
        auto& ms = c->enumMembers.emplace_back();
        for (const auto& v : e.values) ms.push_back({v.name, v.value, v.help});
        c->enums.push_back({e.name, ms});
    }
    // The reference the type library carries (none in a library of the first format).
    auto docOf = [](const typelib::Member& m) {
        return host::MemberDoc{m.name, m.description, m.defaultValue, m.range, m.bagKey, m.units};
    };
    for (const auto& m : dispatch->members) c->memberDocs.push_back(docOf(m));
    for (const auto& m : source->members) c->eventDocs.push_back(docOf(m));
    for (const auto& b : c->lib.bag) {
        bool isEnum = false;
        c->bagDocs.push_back(
            {b.key, b.type, b.source, b.writeDefault, b.readDefault, declTypeOf(b.readAs, isEnum)});
    }
    c->doc = host::ClassDoc{c->lib.description, c->memberDocs, c->eventDocs, c->bagDocs};
    c->info =
        host::ClassInfo{c->lib.className, c->lib.progId, c->members, c->events, c->enums, &c->doc};
    return c;
}

// The container's side for one remote control: client site with ambient properties and
// metrics, change notification and the event sink, all over a host::Site.
class HostSiteImpl;

}  // namespace

class HostSite : public IClientSite,
                 public IPropertyNotifySink,
                 public IDispatch,
                 server::RefCounted {
  public:
    HostSite(host::Site& site, std::shared_ptr<const RemoteClass> c)
        : site_(site), class_(std::move(c)) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        void* p = nullptr;
        if (iid == IID_IUnknown || iid == IID_IClientSite)
            p = static_cast<IClientSite*>(this);
        else if (iid == IID_IPropertyNotifySink)
            p = static_cast<IPropertyNotifySink*>(this);
        else if (iid == IID_IDispatch || iid == class_->eventIid)
            p = static_cast<IDispatch*>(this);
        *out = p;
        if (!p) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    HRESULT GetAmbient(DISPID id, CtlVariant* value) override {
        if (!value) return E_POINTER;
        ctlVariantInit(value);
        try {
            if (id == DISPID_AMBIENT_USERMODE) {
                toCtl(host::Variant(site_.userMode()), value);
                return S_OK;
            }
            if (id == DISPID_AMBIENT_FONT) {
                toCtl(host::Variant(site_.ambientFont()), value);
                return S_OK;
            }
        } catch (...) {
            return E_FAIL;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT GetScreenMetrics(ScreenMetrics* m) override {
        if (!m) return E_POINTER;
        const host::ScreenMetrics& s = site_.screen();
        *m = {s.twipsPerPixelX, s.twipsPerPixelY, s.widthPixels, s.heightPixels};
        return S_OK;
    }
    HRESULT OnChanged(const char* name) override {
        try {
            site_.propertyChanged(name ? name : "");
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }

    // The event sink.
    HRESULT GetTypeInfoCount(uint32_t* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo** out) override {
        if (out) *out = nullptr;
        return E_INVALIDARG;  // the sink describes nothing: it takes the class's own events
    }
    HRESULT GetIDsOfNames(const Guid&, const char* const* names, uint32_t count, uint32_t,
                          DISPID* ids) override {
        if (!names || !ids) return E_POINTER;
        HRESULT hr = S_OK;
        for (uint32_t i = 0; i < count; ++i) {
            const host::EventInfo* e = names[i] ? class_->info.findEvent(names[i]) : nullptr;
            ids[i] = e ? e->dispid : -1;
            if (!e) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT Invoke(DISPID id, const Guid&, uint32_t, uint16_t, DispParams* params, CtlVariant*,
                   CtlExcepInfo* excep, uint32_t*) override {
        const host::EventInfo* event = nullptr;
        for (const auto& e : class_->events)
            if (e.dispid == id) event = &e;
        if (!event) return DISP_E_MEMBERNOTFOUND;
        const uint32_t n = params ? params->count : 0;
        if (n != event->params.size()) return DISP_E_BADPARAMCOUNT;
        try {
            std::vector<host::Variant> args;
            for (uint32_t i = 0; i < n; ++i)
                args.push_back(fromCtl(params->args[n - 1 - i], Foreign::Keep));
            site_.raiseEvent(*event, args);
            for (uint32_t i = 0; i < n; ++i) {
                CtlVariant& a = params->args[n - 1 - i];
                if (a.vt != (VT_BYREF | VT_VARIANT) || !a.ref) continue;
                CtlVariant fresh;
                toCtl(args[i], &fresh);
                ctlVariantClear(a.ref);
                *a.ref = fresh;
            }
            return S_OK;
        } catch (const host::RuntimeError& e) {
            // The handler's error goes back to the control, which stops where it raised the
            // event; the container sees it again when the call into the control returns.
            try {
                if (excep) server::toExcep({e.number(), e.description(), e.source()}, excep);
            } catch (...) {
            }
            return DISP_E_EXCEPTION;
        } catch (...) {
            return DISP_E_EXCEPTION;
        }
    }

  private:
    host::Site& site_;
    std::shared_ptr<const RemoteClass> class_;
};

namespace {

// A container's property bag seen by the control. Loading reads a const bag; saving writes.
class BagAdapter final : public IPropertyBag, server::RefCounted {
  public:
    explicit BagAdapter(const host::PropertyBag& bag) : read_(bag) {}
    explicit BagAdapter(host::PropertyBag& bag) : read_(bag), write_(&bag) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
            *out = static_cast<IPropertyBag*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    HRESULT Read(const char* name, CtlVariant* value) override {
        if (!name || !value) return E_POINTER;
        ctlVariantInit(value);
        if (!read_.contains(name)) return E_INVALIDARG;
        try {
            toCtl(read_.ReadProperty(name), value);
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT Write(const char* name, const CtlVariant* value) override {
        if (!name || !value) return E_POINTER;
        if (!write_) return E_UNEXPECTED;
        try {
            // What is saved is a value of its own, not a link into the module.
            host::Variant v = fromCtl(*value, Foreign::Copy);
            if (write_->contains(name)) {
                // Replace in place; a fresh array as the default never equals the value.
                write_->WriteProperty(name, v, host::Variant(std::make_shared<host::LongArray>()));
            } else {
                write_->add(name, std::move(v));
            }
            return S_OK;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT Count(uint32_t* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<uint32_t>(read_.size());
        return S_OK;
    }
    HRESULT GetName(uint32_t index, CtlStr* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        if (index >= read_.size()) return E_INVALIDARG;
        try {
            *name = server::makeStr(read_.entries()[index].key);
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

  private:
    const host::PropertyBag& read_;
    host::PropertyBag* write_ = nullptr;
};

// Class descriptions by type library, shared by every instance of the class and by what
// describeClass reads from the module file.
std::shared_ptr<const RemoteClass> sharedClass(std::string_view bytes) {
    // The section in the file may be padded after the end record; the instance's bytes are not.
    if (const size_t end = bytes.find("\nend\n"); end != std::string_view::npos)
        bytes = bytes.substr(0, end + 5);
    static std::map<std::string, std::weak_ptr<const RemoteClass>, std::less<>> cache;
    if (auto it = cache.find(bytes); it != cache.end())
        if (auto c = it->second.lock()) return c;
    std::shared_ptr<const RemoteClass> c;
    try {
        c = buildClass(typelib::parse(bytes));
    } catch (const std::runtime_error& e) {
        cannotCreate(e.what());
    }
    cache[std::string(bytes)] = c;
    return c;
}

std::shared_ptr<const RemoteClass> classOf(IDispatch* d) {
    ComPtr<ITypeInfo> ti;
    if (!succeeded(d->GetTypeInfo(0, 0, ti.put())) || !ti)
        cannotCreate("the control offers no type information");
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!succeeded(ti->GetBytes(&data, &size)) || !data)
        cannotCreate("the control's type information is empty");
    return sharedClass({reinterpret_cast<const char*>(data), size});
}

}  // namespace

RemoteControl::RemoteControl(std::shared_ptr<const registry::Module> module,
                             ComPtr<IUnknown> instance, host::Site& site)
    : module_(std::move(module)), instance_(std::move(instance)) {
    dispatch_ = queryInterface<IDispatch>(instance_.get(), IID_IDispatch);
    if (!dispatch_) cannotCreate("the control has no dispatch interface");
    class_ = classOf(dispatch_.get());
    site_ = new HostSite(site, class_);
    auto ole = queryInterface<IOleObject>(instance_.get(), IID_IOleObject);
    if (!ole || !succeeded(ole->SetClientSite(site_))) cannotCreate("the control takes no site");
    auto cpc =
        queryInterface<IConnectionPointContainer>(instance_.get(), IID_IConnectionPointContainer);
    if (cpc && succeeded(cpc->FindConnectionPoint(class_->eventIid, point_.put())) && point_)
        point_->Advise(static_cast<IDispatch*>(site_), &cookie_);
}

RemoteControl::~RemoteControl() {
    if (point_) point_->Unadvise(cookie_);
    point_ = {};
    if (auto ole = queryInterface<IOleObject>(instance_.get(), IID_IOleObject))
        ole->SetClientSite(nullptr);
    dispatch_ = {};
    instance_ = {};
    site_->Release();
}

const host::ClassInfo& RemoteControl::classInfo() const {
    return class_->info;
}
const typelib::TypeLib& RemoteControl::typeLib() const {
    return class_->lib;
}

namespace {
// A call that failed with the control's run-time error raises that error, as the control
// raised it; any other failure says which call failed where.
void raiseFailure(IUnknown* object, HRESULT hr, const std::string& what) {
    if (hr == DISP_E_EXCEPTION) {
        CtlExcepInfo excep{};
        auto errors = queryInterface<ICallError>(object, IID_ICallError);
        if (errors && errors->GetLastError(&excep) == S_OK) {
            host::ErrorInfo e = server::fromExcep(excep);
            throw host::RuntimeError(e.number, std::move(e.description), std::move(e.source));
        }
    }
    throw host::RuntimeError(host::err::InvalidCall, what);
}
}  // namespace

void RemoteControl::check(HRESULT hr, const char* what) const {
    if (!succeeded(hr))
        raiseFailure(instance_.get(), hr, std::string(what) + " failed in module " + module_->path);
}

HRESULT RemoteControl::invokeRemote(DISPID id, host::InvokeKind kind, std::span<host::Variant> args,
                                    host::Variant* result, host::ErrorInfo* error) const {
    const size_t n = args.size();
    const bool byRef = kind == host::InvokeKind::Method;
    std::vector<CtlVariant> values(n), passed(n);
    for (auto& v : values) ctlVariantInit(&v);
    CtlVariant res;
    ctlVariantInit(&res);
    CtlExcepInfo excep{};
    auto cleanup = [&] {
        for (auto& v : values) ctlVariantClear(&v);
        ctlVariantClear(&res);
        ctlStrFree(excep.source);
        ctlStrFree(excep.description);
        excep.source = excep.description = nullptr;
    };
    try {
        for (size_t i = 0; i < n; ++i) {
            toCtl(args[i], &values[i]);
            CtlVariant& p = passed[n - 1 - i];  // reverse order
            if (byRef) {
                ctlVariantInit(&p);
                p.vt = VT_BYREF | VT_VARIANT;
                p.ref = &values[i];
            } else {
                p = values[i];
            }
        }
        DispParams dp{passed.data(), static_cast<uint32_t>(n)};
        const HRESULT hr = dispatch_->Invoke(id, IID_NULL, 0, server::dispatchFlags(kind), &dp,
                                             result ? &res : nullptr, &excep, nullptr);
        // By-reference arguments hold what the member left in them, failure or not.
        auto copyBack = [&] {
            if (!byRef) return;
            for (size_t i = 0; i < n; ++i) {
                host::Variant back = fromCtl(values[i], Foreign::Keep);
                // An array given by reference is the caller's own object: it changes in place.
                if (args[i].type() == host::VarType::Array && args[i].asArray() &&
                    back.type() == host::VarType::Array)
                    *args[i].asArray() = *back.asArray();
                else
                    args[i] = std::move(back);
            }
        };
        if (!succeeded(hr)) {
            try {
                copyBack();
            } catch (const host::RuntimeError&) {
                // The member's own error is the one to report.
            }
            host::ErrorInfo e = server::fromExcep(excep);
            if (e.number == 0)
                e.number = hr == DISP_E_MEMBERNOTFOUND  ? host::err::NoSuchMember
                           : hr == DISP_E_BADPARAMCOUNT ? host::err::WrongArgumentCount
                                                        : host::err::InvalidCall;
            if (e.description.empty()) e.description = host::standardErrorText(e.number);
            if (error) *error = std::move(e);
            cleanup();
            return hr;
        }
        copyBack();
        if (result) *result = fromCtl(res, Foreign::Keep);
        cleanup();
        return S_OK;
    } catch (const host::RuntimeError& e) {
        if (error) *error = {e.number(), e.description(), e.source()};
        cleanup();
        return DISP_E_EXCEPTION;
    } catch (...) {
        if (error) *error = {host::err::OutOfMemory, "out of memory", {}};
        cleanup();
        return E_OUTOFMEMORY;
    }
}

void RemoteControl::initNew() {
    auto p = queryInterface<IPersistPropertyBag>(instance_.get(), IID_IPersistPropertyBag);
    check(p ? p->InitNew() : E_NOINTERFACE, "InitNew");
}
void RemoteControl::load(const host::PropertyBag& bag) {
    auto p = queryInterface<IPersistPropertyBag>(instance_.get(), IID_IPersistPropertyBag);
    auto* b = new BagAdapter(bag);
    const HRESULT hr = p ? p->Load(b) : E_NOINTERFACE;
    b->Release();
    check(hr, "Load");
}
void RemoteControl::save(host::PropertyBag& bag) {
    auto p = queryInterface<IPersistPropertyBag>(instance_.get(), IID_IPersistPropertyBag);
    auto* b = new BagAdapter(bag);
    const HRESULT hr = p ? p->Save(b) : E_NOINTERFACE;
    b->Release();
    check(hr, "Save");
}
void RemoteControl::setExtent(double w, double h) {
    auto o = queryInterface<IOleObject>(instance_.get(), IID_IOleObject);
    check(o ? o->SetExtent(w, h) : E_NOINTERFACE, "SetExtent");
}
double RemoteControl::widthTwips() const {
    double w = 0, h = 0;
    auto o = queryInterface<IOleObject>(instance_.get(), IID_IOleObject);
    check(o ? o->GetExtent(&w, &h) : E_NOINTERFACE, "GetExtent");
    return w;
}
double RemoteControl::heightTwips() const {
    double w = 0, h = 0;
    auto o = queryInterface<IOleObject>(instance_.get(), IID_IOleObject);
    check(o ? o->GetExtent(&w, &h) : E_NOINTERFACE, "GetExtent");
    return h;
}
uint32_t RemoteControl::miscStatus() const {
    uint32_t s = 0;
    auto o = queryInterface<IOleObject>(instance_.get(), IID_IOleObject);
    check(o ? o->GetMiscStatus(&s) : E_NOINTERFACE, "GetMiscStatus");
    return s;
}
host::Image RemoteControl::render() const {
    auto v = queryInterface<IViewObject>(instance_.get(), IID_IViewObject);
    int32_t w = 0, h = 0;
    check(v ? v->GetSize(&w, &h) : E_NOINTERFACE, "GetSize");
    host::Image img(w, h);
    PixelBuffer buf{img.data(), w, h, w * 4};
    check(v->Draw(&buf), "Draw");
    return img;
}

host::PixelRect RemoteControl::pixelRect() const {
    auto v = queryInterface<IViewObject>(instance_.get(), IID_IViewObject);
    int32_t w = 0, h = 0;
    check(v ? v->GetSize(&w, &h) : E_NOINTERFACE, "GetSize");
    return {0, 0, w, h};
}

host::PixelRect RemoteControl::takeDirtyRegion() {
    auto v = queryInterface<IViewObject>(instance_.get(), IID_IViewObject);
    CtlRect r{};
    check(v ? v->TakeDirtyRect(&r) : E_NOINTERFACE, "TakeDirtyRect");
    const host::PixelRect region{r.x0, r.y0, r.x1, r.y1};
    return region.empty() ? host::PixelRect{} : region;
}

void RemoteControl::render(host::Image& into, const host::PixelRect& region) const {
    auto v = queryInterface<IViewObject>(instance_.get(), IID_IViewObject);
    PixelBuffer buf{into.data(), into.width(), into.height(), into.strideBytes()};
    const CtlRect r{region.x0, region.y0, region.x1, region.y1};
    check(v ? v->DrawRect(&buf, &r) : E_NOINTERFACE, "DrawRect");
}

namespace {
ComPtr<IControlInput> inputOf(IUnknown* unk) {
    auto in = queryInterface<IControlInput>(unk, IID_IControlInput);
    if (!in) throw host::RuntimeError(host::err::InvalidCall, "the control takes no input");
    return in;
}
// A run-time error of the control's handler comes back as the control raised it.
template <class F>
void withInput(IUnknown* unk, F&& f) {
    auto in = inputOf(unk);
    const HRESULT hr = f(in.get());
    if (!succeeded(hr)) raiseFailure(unk, hr, "the control refused the input");
}
MouseInput toAbi(const host::MouseInput& e) {
    return {e.button, e.shift, e.x, e.y, e.timeMs};
}
// The event handlers may have changed Button and Shift, which they get by reference.
void fromAbi(const MouseInput& m, host::MouseInput& e) {
    e.button = m.button;
    e.shift = m.shift;
}
}  // namespace

void RemoteControl::mouseDown(host::MouseInput& e) {
    MouseInput m = toAbi(e);
    withInput(instance_.get(), [&](IControlInput* in) { return in->MouseDown(&m); });
    fromAbi(m, e);
}
void RemoteControl::mouseMove(host::MouseInput& e) {
    MouseInput m = toAbi(e);
    withInput(instance_.get(), [&](IControlInput* in) { return in->MouseMove(&m); });
    fromAbi(m, e);
}
void RemoteControl::mouseUp(host::MouseInput& e) {
    MouseInput m = toAbi(e);
    withInput(instance_.get(), [&](IControlInput* in) { return in->MouseUp(&m); });
    fromAbi(m, e);
}
void RemoteControl::keyDown(int16_t& code, int16_t& shift) {
    withInput(instance_.get(), [&](IControlInput* in) { return in->KeyDown(&code, &shift); });
}
void RemoteControl::keyPress(int16_t& ascii) {
    withInput(instance_.get(), [&](IControlInput* in) { return in->KeyPress(&ascii); });
}
void RemoteControl::keyUp(int16_t& code, int16_t& shift) {
    withInput(instance_.get(), [&](IControlInput* in) { return in->KeyUp(&code, &shift); });
}

int16_t RemoteControl::mousePointer() const {
    int16_t pointer = 0;
    check(inputOf(instance_.get())->GetCursor(&pointer, nullptr), "GetCursor");
    return pointer;
}

host::PictureRef RemoteControl::mouseIcon() const {
    int16_t pointer = 0;
    ComPtr<IPicture> icon;
    check(inputOf(instance_.get())->GetCursor(&pointer, icon.put()), "GetCursor");
    return icon ? server::copyPicture(icon.get()) : nullptr;
}

uint32_t RemoteControl::doubleClickMs() const {
    uint32_t ms = 0;
    check(inputOf(instance_.get())->GetDoubleClickTime(&ms), "GetDoubleClickTime");
    return ms;
}

host::GdiTally RemoteControl::gdiTally() const {
    auto d = queryInterface<IControlDiagnostics>(instance_.get(), IID_IControlDiagnostics);
    CtlGdiTally t{};
    check(d ? d->GetGdiTally(&t) : E_NOINTERFACE, "GetGdiTally");
    return {t.fills, t.brushesAlive, t.maxBrushesAlive};
}

std::vector<host::TreeNode> RemoteControl::tree() const {
    auto d = queryInterface<IControlDiagnostics>(instance_.get(), IID_IControlDiagnostics);
    CtlStr encoded = nullptr;
    check(d ? d->GetTree(&encoded) : E_NOINTERFACE, "GetTree");
    const std::string text = server::fromStr(encoded);
    ctlStrFree(encoded);
    try {
        return server::decodeTree(text);
    } catch (const std::runtime_error& e) {
        throw host::RuntimeError(host::err::InvalidCall,
                                 std::string(e.what()) + " from module " + module_->path);
    }
}

std::unique_ptr<RemoteControl> createInstance(std::shared_ptr<const registry::Module> module,
                                              const Guid& clsid, host::Site& site) {
    ComPtr<IClassFactory> factory;
    HRESULT hr = module->getClassObject(clsid, IID_IClassFactory, factory.putVoid());
    if (!succeeded(hr) || !factory)
        cannotCreate("module " + module->path + " has no class " + typelib::guidText(clsid));
    ComPtr<IUnknown> instance;
    hr = factory->CreateInstance(nullptr, IID_IUnknown, instance.putVoid());
    if (!succeeded(hr) || !instance)
        cannotCreate("module " + module->path + " could not create an instance");
    return std::make_unique<RemoteControl>(std::move(module), std::move(instance), site);
}

std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site,
                                              const std::vector<std::string>& registries) {
    std::optional<registry::FoundEntry> found;
    try {
        found = registry::findInRegistries(progId, registries);
    } catch (const std::runtime_error& e) {
        cannotCreate(e.what());
    }
    if (!found)
        cannotCreate("class " + std::string(progId) + " is not in " +
                     registry::describeRegistries(registries));
    std::shared_ptr<const registry::Module> module;
    try {
        module = registry::loadModule(found->entry.module, "registry " + found->file + " line " +
                                                               std::to_string(found->entry.line));
    } catch (const registry::LoadError& e) {
        cannotCreate(e.what());
    }
    return createInstance(std::move(module), found->entry.clsid, site);
}

std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site,
                                              const std::string& registryFile) {
    return createInstance(progId, site, std::vector<std::string>{registryFile});
}

std::unique_ptr<RemoteControl> createInstance(std::string_view progId, host::Site& site) {
    return createInstance(progId, site, registry::registrySearchPath());
}

std::shared_ptr<const host::ClassInfo> describeClass(const std::string& modulePath) {
    auto refuse = [&](const std::string& why) {
        cannotCreate("cannot describe the class of " + modulePath + ": " + why);
    };
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = elf::readSectionOfFile(modulePath, kTypeLibSection);
    } catch (const std::runtime_error& e) {
        refuse(e.what());
    }
    if (!bytes) refuse("it carries no type library");
    std::shared_ptr<const RemoteClass> c;
    try {
        c = sharedClass({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    } catch (const host::RuntimeError& e) {
        refuse(e.description());
    }
    return {c, &c->info};
}

typelib::TypeLib readTypeLib(const std::string& modulePath) {
    auto bytes = elf::readSectionOfFile(modulePath, kTypeLibSection);
    if (!bytes) throw std::runtime_error(modulePath + " carries no type library");
    return typelib::parse({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

std::vector<uint8_t> readToolboxBitmap(const std::string& modulePath) {
    auto bytes = elf::readSectionOfFile(modulePath, kBitmapSection);
    if (!bytes || bytes->size() < 6 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M')
        throw std::runtime_error(modulePath + " carries no toolbox bitmap");
    // The section may be padded; the bitmap's header gives its own size.
    const uint32_t size = (*bytes)[2] | ((*bytes)[3] << 8) | ((*bytes)[4] << 16) |
                          (static_cast<uint32_t>((*bytes)[5]) << 24);
    if (size > bytes->size()) throw std::runtime_error(modulePath + ": truncated toolbox bitmap");
    bytes->resize(size);
    return *bytes;
}

}  // namespace ctl::client
