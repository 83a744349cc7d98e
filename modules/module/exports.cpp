// The four exports of a control module: the class object, the unload answer and
// self-registration. Everything else in the module is hidden (version script).

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "modules/common/com.hpp"
#include "modules/common/registry_file.hpp"
#include "modules/module/control_object.hpp"
#include "modules/module/module_desc.hpp"

namespace ctl::module {

// The module side stands on what both sides of the interface link.
using namespace common;
namespace {

// Serves the module's single class. DllGetClassObject makes a new factory for each request, and
// the references its callers hold keep it alive.
class ClassFactory final : public IClassFactory, RefCounted {
  public:
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        IClassFactory* self = this;
        return answerQuery(this, iid, out, {{IID_IUnknown, self}, {IID_IClassFactory, self}});
    }
    uint32_t AddRef() override { return addRef(); }
    uint32_t Release() override { return release(); }
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Tested after *out is cleared, so a caller refused here finds null and not a stale
        // pointer.
        if (outer) return CLASS_E_NOAGGREGATION;
        return createControl(thisModule(), iid, out);
    }
    // Keeps the lock count that DllCanUnloadNow reads. An unlock at zero changes nothing and still
    // answers S_OK, so an unmatched call cannot take the count below zero.
    HRESULT LockServer(int32_t lock) override {
        if (lock)
            ++serverLocks();
        else if (serverLocks() > 0)
            --serverLocks();
        return S_OK;
    }
};

// The file this module was mapped from. The loader opens modules through a descriptor, so the
// name the dynamic linker knows may be /proc/self/fd/N; the mapping table names the real file.
std::string ownPath() {
    // An address inside the module's own code: the mapping whose range holds it belongs to the
    // module's file.
    const auto here = reinterpret_cast<uintptr_t>(&ownPath);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long lo = 0, hi = 0;
        int pathAt = -1;
        // sscanf counts neither the starred fields nor %n, so a full match returns 2, for lo and
        // hi. pathAt stays -1 unless the scan got past the four skipped fields; then it is where
        // the path starts, and substr keeps any spaces inside it.
        if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %*s %n", &lo, &hi, &pathAt) < 2 ||
            pathAt < 0)
            continue;
        if (here >= lo && here < hi) {
            std::string path = line.substr(static_cast<size_t>(pathAt));
            // The kernel adds this suffix once the file is unlinked. The name no longer leads to
            // the file, so the empty answer makes DllRegisterServer refuse.
            if (path.ends_with(" (deleted)")) return {};
            return path;
        }
    }
    return {};
}

common::Entry ownEntry() {
    const ModuleDesc& d = thisModule();
    common::Entry e;
    e.progId = d.classInfo().progId;
    e.clsid = d.lib.clsid;
    e.module = ownPath();
    e.control = true;
    e.miscStatus = OLEMISC_STATUS;
    e.toolboxBitmap = kToolboxBitmapId;
    e.typeLib = d.lib.libId;
    e.versionMajor = d.lib.versionMajor;
    e.versionMinor = d.lib.versionMinor;
    return e;
}

}  // namespace
}  // namespace ctl::module

using namespace ctl;

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const Guid& clsid,
                                                                            const Guid& iid,
                                                                            void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(clsid == module::thisModule().lib.clsid)) return CLASS_E_CLASSNOTAVAILABLE;
    try {
        auto* f = new module::ClassFactory;
        const HRESULT hr = f->QueryInterface(iid, out);
        f->Release();
        return hr;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// S_FALSE while an object lives or a lock is held, because unloading would unmap code they still
// need.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return common::liveObjects() == 0 && common::serverLocks() == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
    try {
        const common::Entry e = module::ownEntry();
        // Checked before the registry is read, so a module that cannot name its file by an
        // absolute path leaves the registry as it was.
        if (e.module.empty() || e.module[0] != '/') return SELFREG_E_CLASS;
        const std::string path = common::registryPath();
        auto file = common::RegistryFile::read(path);
        file.put(e);
        file.write(path);
        return S_OK;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
    try {
        const std::string path = common::registryPath();
        auto file = common::RegistryFile::read(path);
        if (file.removeClass(module::thisModule().lib.clsid) == 0) return S_OK;
        file.write(path);
        return S_OK;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
