#include "modules/client/bag_adapter.hpp"

#include <memory>
#include <utility>

#include "modules/common/bridge.hpp"

namespace ctl::client {

using common::Foreign;
using common::fromCtl;
using common::toCtl;

HRESULT BagAdapter::QueryInterface(const Guid& iid, void** out) {
    IPropertyBag* self = this;
    return common::answerQuery(this, iid, out, {{IID_IUnknown, self}, {IID_IPropertyBag, self}});
}

// Out of line: the last release deletes through the counting base, which GCC misreads as
// freeing an interior pointer once it sees the whole class inlined at the caller.
uint32_t BagAdapter::AddRef() {
    return addRef();
}

uint32_t BagAdapter::Release() {
    return release();
}

HRESULT BagAdapter::Read(const char* name, CtlVariant* value) {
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

HRESULT BagAdapter::Write(const char* name, const CtlVariant* value) {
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

HRESULT BagAdapter::Count(uint32_t* count) {
    if (!count) return E_POINTER;
    *count = static_cast<uint32_t>(read_.size());
    return S_OK;
}

HRESULT BagAdapter::GetName(uint32_t index, CtlStr* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (index >= read_.size()) return E_INVALIDARG;
    try {
        *name = common::makeStr(read_.entries()[index].key);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace ctl::client
