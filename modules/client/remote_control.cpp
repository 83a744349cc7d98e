/*
 * Drives a control inside a module through its binary interfaces, so that a container can use it
 * like a local one. The constructor sets up dispatch, class, site and event connection, and the
 * destructor takes them down. In between, the life-cycle, drawing and input calls query instance_
 * for the interface they need and pass the result code to check or raiseFailure, which turn a
 * failure into a host::RuntimeError. invokeRemote differs: it reports through its return code and
 * an ErrorInfo.
 */
#include "modules/client/remote_control.hpp"

#include <utility>

#include "host/error.hpp"
#include "modules/client/bag_adapter.hpp"
#include "modules/client/class_cache.hpp"
#include "modules/client/host_site.hpp"
#include "modules/common/bridge.hpp"
#include "modules/common/tree_codec.hpp"

namespace ctl::client {

using common::ComPtr;
using common::Foreign;
using common::fromCtl;
using common::queryInterface;
using common::toCtl;

RemoteControl::RemoteControl(std::shared_ptr<const client::Module> module,
                             ComPtr<IUnknown> instance, host::Site& site)
    : module_(std::move(module)), instance_(std::move(instance)) {
    dispatch_ = queryInterface<IDispatch>(instance_.get(), IID_IDispatch);
    if (!dispatch_) cannotCreate("the control has no dispatch interface");
    // The class must be known before the site is made: HostSite answers for its eventIid and looks
    // events up in it.
    class_ = classOf(dispatch_.get());
    // site_ keeps the reference that comes with new until the destructor releases it.
    site_ = new HostSite(site, class_);
    auto ole = queryInterface<IOleObject>(instance_.get(), IID_IOleObject);
    if (!ole || !succeeded(ole->SetClientSite(site_))) cannotCreate("the control takes no site");
    auto cpc =
        queryInterface<IConnectionPointContainer>(instance_.get(), IID_IConnectionPointContainer);
    // Events are optional: when no connection point for eventIid is found, point_ stays null and
    // the control is still accepted.
    if (cpc && succeeded(cpc->FindConnectionPoint(class_->eventIid, point_.put())) && point_)
        point_->Advise(static_cast<IDispatch*>(site_), &cookie_);
}

RemoteControl::~RemoteControl() {
    // The order matters: events are disconnected and the site is withdrawn while the instance is
    // still held, then the instance is let go, and only then is this side's reference to the site
    // dropped, so that the control has a live site for as long as it may call one.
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
const common::TypeLib& RemoteControl::typeLib() const {
    return class_->lib;
}

namespace {
// A call that failed with the control's run-time error raises that error, as the control
// raised it; any other failure says which call failed where.
void raiseFailure(IUnknown* object, HRESULT hr, const std::string& what) {
    if (hr == DISP_E_EXCEPTION) {
        CtlExcepInfo excep{};
        auto errors = queryInterface<ICallError>(object, IID_ICallError);
        // Only S_OK counts as having details to give; after any other answer the failure is raised
        // as InvalidCall with the text in what.
        if (errors && errors->GetLastError(&excep) == S_OK) {
            host::ErrorInfo e = common::fromExcep(excep);
            throw host::RuntimeError(e.number, std::move(e.description), std::move(e.source));
        }
    }
    if (hr == E_OUTOFMEMORY) host::raise(host::err::OutOfMemory);
    throw host::RuntimeError(host::err::InvalidCall, what);
}
}  // namespace

// Callers pass E_NOINTERFACE when an interface is missing, so that reads the same as a refused
// call: "Save failed in module /opt/a.so" for a module at /opt/a.so.
void RemoteControl::check(HRESULT hr, const char* what) const {
    if (!succeeded(hr))
        raiseFailure(instance_.get(), hr, std::string(what) + " failed in module " + module_->path);
}

// Returns a code instead of throwing: S_OK, the module's own failure code, DISP_E_EXCEPTION for a
// RuntimeError on this side, or E_OUTOFMEMORY for any other exception. Only a method's arguments
// go by reference; for property access args is left untouched. *result is assigned last, so it is
// unchanged after a failure, while by-reference arguments may already have been updated.
HRESULT RemoteControl::invokeRemote(DISPID id, host::InvokeKind kind, std::span<host::Variant> args,
                                    host::Variant* result, host::ErrorInfo* error) const {
    const size_t n = args.size();
    const bool byRef = kind == host::InvokeKind::Method;
    CtlVariant res;
    ctlVariantInit(&res);
    CtlExcepInfo excep{};
    // Called on each way out. On the failure path fromExcep has already taken the strings and
    // nulled them, so nothing is freed twice.
    auto cleanup = [&] {
        ctlVariantClear(&res);
        ctlStrFree(excep.source);
        ctlStrFree(excep.description);
        excep.source = excep.description = nullptr;
    };
    try {
        common::CallArguments passed(args, byRef);
        DispParams dp = passed.params();
        const HRESULT hr = dispatch_->Invoke(id, IID_NULL, 0, common::dispatchFlags(kind), &dp,
                                             result ? &res : nullptr, &excep, nullptr);
        // The call may have changed a font the container holds of the module's.
        common::followForeignFonts();
        // By-reference arguments hold what the member left in them, failure or not.
        auto copyBack = [&] {
            if (!byRef) return;
            for (size_t i = 0; i < n; ++i) {
                // Converted before args[i] is touched, so a value that cannot cross leaves that
                // argument as it was, though earlier ones are already updated.
                host::Variant back = fromCtl(passed.value(i), Foreign::Keep);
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
            host::ErrorInfo e = common::fromExcep(excep);
            // With number 0 the module has given no error of its own, so one is chosen from hr:
            // DISP_E_BADPARAMCOUNT, for example, becomes WrongArgumentCount, and an empty
            // description below becomes the standard text for that number.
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
    // b is a plain pointer, so its reference is dropped before check, which may throw.
    b->Release();
    check(hr, "Load");
}
void RemoteControl::save(host::PropertyBag& bag) {
    auto p = queryInterface<IPersistPropertyBag>(instance_.get(), IID_IPersistPropertyBag);
    auto* b = new BagAdapter(bag);
    const HRESULT hr = p ? p->Save(b) : E_NOINTERFACE;
    // Released before check for the same reason as in load.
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
    // Rows follow each other without gaps, four bytes to a pixel: a width of 100 pixels makes a
    // stride of 400 bytes.
    PixelBuffer buf{img.data(), w, h, w * 4};
    // v cannot be null here, because the check of GetSize raises when the interface is missing.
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
    // An empty rectangle at any position becomes the default one, so callers see a single form of
    // "nothing changed".
    return region.empty() ? host::PixelRect{} : region;
}

void RemoteControl::render(host::Image& into, const host::PixelRect& region) const {
    auto v = queryInterface<IViewObject>(instance_.get(), IID_IViewObject);
    // Unlike the whole-control render, this takes the stride from the image, which the caller
    // made.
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
    // When the call fails, withInput throws and fromAbi is not reached, so the caller's event
    // keeps its old button and shift.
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
    // code and shift are handed over by address, so what the module writes lands directly in the
    // caller's variables, even if the call then fails.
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
    // inputOf raises instead of giving null, so its result is used without a test. The null second
    // argument asks for the pointer value alone.
    check(inputOf(instance_.get())->GetCursor(&pointer, nullptr), "GetCursor");
    return pointer;
}

host::PictureRef RemoteControl::mouseIcon() const {
    int16_t pointer = 0;
    ComPtr<IPicture> icon;
    check(inputOf(instance_.get())->GetCursor(&pointer, icon.put()), "GetCursor");
    // The copy is made while icon still holds the module's picture; without an icon the answer is
    // nullptr.
    return icon ? common::copyPicture(icon.get()) : nullptr;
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
    const std::string text = common::fromStr(encoded);
    // The text has been copied into a string of this side, so the module's is freed before
    // decodeTree, which may throw.
    ctlStrFree(encoded);
    try {
        return common::decodeTree(text);
    } catch (const std::runtime_error& e) {
        throw host::RuntimeError(host::err::InvalidCall,
                                 std::string(e.what()) + " from module " + module_->path);
    }
}

}  // namespace ctl::client
