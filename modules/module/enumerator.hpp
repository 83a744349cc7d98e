#pragma once
// Enumerators of connection points and connections: a snapshot of items taken when the
// enumerator is made, so a sink that unadvises while a caller walks the list changes nothing
// under it.

#include <algorithm>
#include <vector>

#include "modules/abi/ctl_abi.hpp"
#include "modules/common/com.hpp"

namespace ctl::module {

// What an enumerator keeps of an item, and the reference it hands out with each copy.
inline void retain(IConnectionPoint* p) {
    if (p) p->AddRef();
}
inline void drop(IConnectionPoint* p) {
    if (p) p->Release();
}
inline void retain(const ConnectData& d) {
    if (d.sink) d.sink->AddRef();
}
inline void drop(const ConnectData& d) {
    if (d.sink) d.sink->Release();
}

template <class Interface, class Item, const Guid& Iid>
class Enumerator final : public Interface, common::RefCounted {
  public:
    // Takes a reference of its own to every item.
    explicit Enumerator(std::vector<Item> items, size_t at = 0)
        : items_(std::move(items)), at_(at) {
        for (const Item& i : items_) retain(i);
    }

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        Interface* self = this;
        return common::answerQuery(this, iid, out, {{IID_IUnknown, self}, {Iid, self}});
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }

    HRESULT Next(uint32_t count, Item* out, uint32_t* fetched) override {
        if (!out || (count != 1 && !fetched)) return E_POINTER;
        uint32_t n = 0;
        for (; n < count && at_ < items_.size(); ++n, ++at_) {
            out[n] = items_[at_];
            retain(out[n]);
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(uint32_t count) override {
        const size_t left = items_.size() - at_;
        at_ += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        try {
            *out = new Enumerator(items_, at_);
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

  private:
    ~Enumerator() override {
        for (const Item& i : items_) drop(i);
    }
    std::vector<Item> items_;
    size_t at_;
};

using ConnectionEnumerator = Enumerator<IEnumConnections, ConnectData, IID_IEnumConnections>;
using PointEnumerator =
    Enumerator<IEnumConnectionPoints, IConnectionPoint*, IID_IEnumConnectionPoints>;

}  // namespace ctl::module
