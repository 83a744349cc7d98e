#pragma once
// Reference counting and interface-pointer helpers shared by the modules and the host side.
// Every binary that links them has its own counters (the symbols stay hidden), which is what
// DllCanUnloadNow answers from.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "modules/abi/ctl_abi.hpp"

namespace ctl::common {

// Objects of this binary alive now, and LockServer locks held.
long& liveObjects();
long& serverLocks();

// The count half of an object: counts itself among the live objects of its binary.
class RefCounted {
  public:
    RefCounted() { ++liveObjects(); }
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() { --liveObjects(); }

  protected:
    uint32_t addRef() { return ++refs_; }
    uint32_t release() {
        const uint32_t r = --refs_;
        if (r == 0) delete this;
        return r;
    }

  private:
    uint32_t refs_ = 1;
};

// An owning interface pointer.
template <class I>
class ComPtr {
  public:
    ComPtr() = default;
    // Takes over a reference the caller already holds.
    static ComPtr adopt(I* p) {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    // Adds a reference of its own.
    static ComPtr share(I* p) {
        if (p) p->AddRef();
        return adopt(p);
    }
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() {
        if (p_) p_->Release();
    }
    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    I** put() {
        *this = ComPtr();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    I* detach() { return std::exchange(p_, nullptr); }

  private:
    I* p_ = nullptr;
};

template <class I>
ComPtr<I> queryInterface(IUnknown* unk, const Guid& iid) {
    ComPtr<I> out;
    if (unk) unk->QueryInterface(iid, out.putVoid());
    return out;
}

// One interface an object answers QueryInterface with: its identifier and the object seen as it.
struct Offer {
    const Guid& iid;
    void* as;
};

// QueryInterface over what an object offers: the first offer of `iid` is handed out with a
// reference added through `self`; anything else is E_NOINTERFACE.
template <class Self>
HRESULT answerQuery(Self* self, const Guid& iid, void** out, std::initializer_list<Offer> offers) {
    if (!out) return E_POINTER;
    for (const Offer& o : offers) {
        if (o.iid == iid) {
            *out = o.as;
            self->AddRef();
            return S_OK;
        }
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

}  // namespace ctl::common
