/*
 * Lets a control use a host::PropertyBag through IPropertyBag; the constructor picked by the bag's
 * constness decides whether a target for writing is kept.
 */
#pragma once
// A container's property bag seen by the control. Loading reads a const bag; saving writes.

#include <cstdint>

#include "host/property_bag.hpp"
#include "modules/abi/ctl_abi.hpp"
#include "modules/common/com.hpp"

namespace ctl::client {

class BagAdapter final : public IPropertyBag, common::RefCounted {
  public:
    explicit BagAdapter(const host::PropertyBag& bag) : read_(bag) {}
    explicit BagAdapter(host::PropertyBag& bag) : read_(bag), write_(&bag) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    HRESULT Read(const char* name, CtlVariant* value) override;
    HRESULT Write(const char* name, const CtlVariant* value) override;
    HRESULT Count(uint32_t* count) override;
    HRESULT GetName(uint32_t index, CtlStr* name) override;

  private:
    // Both members point at the caller's bag, so it must outlive every reference taken on the
    // adapter.
    const host::PropertyBag& read_;
    // Stays null when the adapter was built from a const bag.
    host::PropertyBag* write_ = nullptr;
};

}  // namespace ctl::client
