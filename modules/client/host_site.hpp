#pragma once
// The container's side for one remote control, over a host::Site: the client site with the
// ambient properties, screen metrics and system colours, change notification, and the sink of the
// control's events.

#include <memory>

#include "host/site.hpp"
#include "modules/abi/ctl_abi.hpp"
#include "modules/client/remote_class.hpp"
#include "modules/common/com.hpp"

namespace ctl::client {

class HostSite : public IClientSite,
                 public ISystemColors,
                 public IPropertyNotifySink,
                 public IDispatch,
                 common::RefCounted {
  public:
    HostSite(host::Site& site, std::shared_ptr<const RemoteClass> c)
        : site_(site), class_(std::move(c)) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    // IClientSite
    HRESULT GetAmbient(DISPID id, CtlVariant* value) override;
    HRESULT GetScreenMetrics(ScreenMetrics* m) override;
    // ISystemColors: the container's own table (host::systemColors()).
    HRESULT GetSystemColors(uint32_t* colors, uint32_t count) override;
    // IPropertyNotifySink
    HRESULT OnChanged(const char* name) override;

    // The event sink: it describes nothing and takes the class's own events.
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo** out) override;
    HRESULT GetIDsOfNames(const Guid&, const char* const* names, uint32_t count, uint32_t,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, const Guid&, uint32_t, uint16_t, DispParams* params, CtlVariant*,
                   CtlExcepInfo* excep, uint32_t*) override;

  private:
    host::Site& site_;
    std::shared_ptr<const RemoteClass> class_;
};

}  // namespace ctl::client
