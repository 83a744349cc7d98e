/*
 * Answers what a remote control asks of its container and passes on what the control reports,
 * through the host::Site it was built on. The control gets at each interface by QueryInterface on
 * the one object; ambient values and event arguments are converted by the bridge functions on the
 * way. Exceptions from ambient values, change notices and event handlers become result codes,
 * since they must not cross into the module.
 */
#include "modules/client/host_site.hpp"

#include <string>
#include <vector>

#include "host/color.hpp"
#include "host/error.hpp"
#include "modules/common/bridge.hpp"

namespace ctl::client {

using common::Foreign;
using common::toCtl;

HRESULT HostSite::QueryInterface(const Guid& iid, void** out) {
    // Several bases carry IUnknown, so one has to be named; answering IID_IUnknown through
    // IClientSite each time gives the object a single identity. The class's own event interface is
    // answered with the dispatch sink.
    IClientSite* site = this;
    IDispatch* sink = this;
    return common::answerQuery(this, iid, out,
                               {{IID_IUnknown, site},
                                {IID_IClientSite, site},
                                {IID_IPropertyNotifySink, static_cast<IPropertyNotifySink*>(this)},
                                {IID_ISystemColors, static_cast<ISystemColors*>(this)},
                                {IID_IDispatch, sink},
                                {class_->eventIid, sink}});
}

HRESULT HostSite::GetAmbient(DISPID id, CtlVariant* value) {
    if (!value) return E_POINTER;
    // Initialised before the id is looked at, so an ambient not offered here still leaves an empty
    // variant beside the error.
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

HRESULT HostSite::GetScreenMetrics(ScreenMetrics* m) {
    if (!m) return E_POINTER;
    const host::ScreenMetrics& s = site_.screen();
    *m = {s.twipsPerPixelX, s.twipsPerPixelY, s.widthPixels, s.heightPixels};
    return S_OK;
}

HRESULT HostSite::GetSystemColors(uint32_t* colors, uint32_t count) {
    if (!colors) return E_POINTER;
    const host::SystemColorTable& table = host::systemColors();
    // A shorter request gets the first count entries; a longer one is refused before anything is
    // written.
    if (count > table.size()) return E_INVALIDARG;
    for (uint32_t i = 0; i < count; ++i) colors[i] = table[i];
    return S_OK;
}

HRESULT HostSite::OnChanged(const char* name) {
    try {
        site_.propertyChanged(name ? name : "");
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT HostSite::GetTypeInfoCount(uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT HostSite::GetTypeInfo(uint32_t, uint32_t, ITypeInfo** out) {
    if (out) *out = nullptr;
    return E_INVALIDARG;  // the sink describes nothing: it takes the class's own events
}

HRESULT HostSite::GetIDsOfNames(const Guid&, const char* const* names, uint32_t count, uint32_t,
                                DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    // A miss does not end the loop: with Click known and Foo not, ids becomes {Click's dispid, -1}
    // and the result is DISP_E_UNKNOWNNAME.
    for (uint32_t i = 0; i < count; ++i) {
        const host::EventInfo* e = names[i] ? class_->info.findEvent(names[i]) : nullptr;
        ids[i] = e ? e->dispid : -1;
        if (!e) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT HostSite::Invoke(DISPID id, const Guid&, uint32_t, uint16_t, DispParams* params,
                         CtlVariant*, CtlExcepInfo* excep, uint32_t*) {
    const host::EventInfo* event = nullptr;
    for (const auto& e : class_->events)
        if (e.dispid == id) event = &e;
    if (!event) return DISP_E_MEMBERNOTFOUND;
    const uint32_t n = params ? params->count : 0;
    // Null params counts as no arguments, which suits an event that declares none.
    if (n != event->params.size()) return DISP_E_BADPARAMCOUNT;
    try {
        // The handler sees the module's fonts as they are at the event.
        common::followForeignFonts();
        std::vector<host::Variant> args = common::argumentsOf(params, Foreign::Keep);
        // If the handler raises, writeBack is skipped and the control's by-reference arguments
        // stay as they were.
        site_.raiseEvent(*event, args);
        common::writeBack(params, args);
        return S_OK;
    } catch (const host::RuntimeError& e) {
        // The handler's error goes back to the control, which stops where it raised the
        // event; the container sees it again when the call into the control returns.
        try {
            if (excep) common::toExcep({e.number(), e.description(), e.source()}, excep);
        } catch (...) {
        }
        return DISP_E_EXCEPTION;
    } catch (...) {
        return DISP_E_EXCEPTION;
    }
}

}  // namespace ctl::client
