#pragma once
// The binary interface between a control module and its host. Only what is declared here crosses
// the module boundary: plain structs, interface pointers and the C-layout variant. No C++
// standard-library object, exception or type information ever does, so a module built with
// another copy of the run-time (or, later, another compiler) can be driven the same way.
//
// Interfaces are classes of pure virtual functions only, whose vtable layout the Itanium C++ ABI
// fixes (one pointer per function, in declaration order). The order of the first functions of
// each interface, the status values and the variant type tags follow the established
// component-object conventions, so a Windows build could expose the same classes.
//
// Memory rule: every string (CtlStr) and every Long array descriptor that crosses the boundary
// is allocated with the C library's malloc and freed with its free. The C library is shared by
// every module of the process, so whoever receives ownership frees with ctlStrFree /
// ctlVariantClear, whichever side allocated. Ownership follows the component-object rules:
// [in] arguments stay the caller's, [out] values and results become the caller's.

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ctl {

using HRESULT = int32_t;
using DISPID = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);
inline constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);

inline constexpr bool succeeded(HRESULT hr) {
    return hr >= 0;
}

struct Guid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
inline bool operator==(const Guid& a, const Guid& b) {
    return std::memcmp(&a, &b, sizeof(Guid)) == 0;
}

// ---- strings and variants -------------------------------------------------------------------

// A length-prefixed UTF-8 string: the pointer addresses the first byte of text, preceded by a
// 32-bit byte count and followed by a NUL. nullptr is the empty string.
using CtlStr = char*;
inline CtlStr ctlStrAlloc(const char* text, uint32_t length) {
    auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + length + 1));
    if (!block) return nullptr;
    std::memcpy(block, &length, sizeof length);
    if (length) std::memcpy(block + sizeof(uint32_t), text, length);
    block[sizeof(uint32_t) + length] = '\0';
    return block + sizeof(uint32_t);
}
inline uint32_t ctlStrLen(const char* s) {
    uint32_t n = 0;
    if (s) std::memcpy(&n, s - sizeof(uint32_t), sizeof n);
    return n;
}
inline void ctlStrFree(CtlStr s) {
    if (s) std::free(s - sizeof(uint32_t));
}

// A one-dimensional array of Longs. `items` holds `count` elements, the first of index
// `lowerBound`; an undimensioned array has dimensioned 0 and no items. Descriptor and items are
// one malloc block (items follow the descriptor).
struct CtlLongArray {
    int32_t dimensioned;
    int32_t lowerBound;
    uint32_t count;
    int32_t* items;
};
inline CtlLongArray* ctlArrayAlloc(uint32_t count) {
    auto* a = static_cast<CtlLongArray*>(
        std::malloc(sizeof(CtlLongArray) + static_cast<size_t>(count) * sizeof(int32_t)));
    if (!a) return nullptr;
    a->dimensioned = 0;
    a->lowerBound = 0;
    a->count = count;
    a->items = reinterpret_cast<int32_t*>(a + 1);
    return a;
}

// Variant type tags (the established values).
enum VarTag : uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_STR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_ARRAY_I4 = 0x2003,  // a CtlLongArray
    VT_BYREF = 0x4000,     // only as VT_BYREF | VT_VARIANT: `ref` points at the caller's variant
};

struct IUnknown;

struct CtlVariant {
    uint16_t vt;
    uint16_t reserved[3];
    union {
        int16_t i2;
        int32_t i4;
        float r4;
        double r8;
        int16_t boolVal;  // -1 True, 0 False
        CtlStr str;
        IUnknown* unk;  // VT_UNKNOWN and VT_DISPATCH; nullptr is Nothing
        CtlLongArray* arr;
        CtlVariant* ref;
    };
};
inline void ctlVariantInit(CtlVariant* v) {
    std::memset(v, 0, sizeof *v);
}
void ctlVariantClear(CtlVariant* v);  // below, after IUnknown

// Error information of a failed Invoke: the run-time error number, its text and its source.
// The strings become the caller's.
struct CtlExcepInfo {
    int32_t number;
    HRESULT scode;
    CtlStr source;
    CtlStr description;
};

// Arguments of Invoke, in reverse order (args[0] is the last), as the conventions have it.
struct DispParams {
    CtlVariant* args;
    uint32_t count;
};

inline constexpr uint16_t DISPATCH_METHOD = 1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;

inline constexpr DISPID DISPID_AMBIENT_FONT = -703;
inline constexpr DISPID DISPID_AMBIENT_USERMODE = -709;

// ---- interfaces -----------------------------------------------------------------------------

struct IUnknown {
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

inline void ctlVariantClear(CtlVariant* v) {
    switch (v->vt) {
        case VT_STR:
            ctlStrFree(v->str);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (v->unk) v->unk->Release();
            break;
        case VT_ARRAY_I4:
            std::free(v->arr);
            break;
        default:
            break;
    }
    ctlVariantInit(v);
}

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** out) = 0;
    virtual HRESULT LockServer(int32_t lock) = 0;
};

// The serialised type library of a class (docs/typelib.md), valid while the object lives.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetBytes(const uint8_t** data, uint32_t* size) = 0;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(uint32_t index, uint32_t lcid, ITypeInfo** out) = 0;
    // Names are NUL-terminated UTF-8, matched without regard to case.
    virtual HRESULT GetIDsOfNames(const Guid& iid, const char* const* names, uint32_t count,
                                  uint32_t lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, const Guid& iid, uint32_t lcid, uint16_t flags,
                           DispParams* params, CtlVariant* result, CtlExcepInfo* excep,
                           uint32_t* argErr) = 0;
};

struct IConnectionPointContainer;
struct IConnectionPoint;

// One advised sink, as a connection point lists it; the sink is a reference of the receiver's.
struct ConnectData {
    IUnknown* sink;
    uint32_t cookie;
};

// Enumerators over a snapshot taken when they were made. Next returns S_FALSE when fewer than
// `count` items were left; `fetched` may be null only when `count` is 1. The items Next hands
// out are references of the receiver's.
struct IEnumConnections : IUnknown {
    virtual HRESULT Next(uint32_t count, ConnectData* items, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** out) = 0;
};

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(uint32_t count, IConnectionPoint** items, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** out) = 0;
};

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(Guid* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
    // The sink must answer the event interface or IDispatch; events reach its Invoke with the
    // event's DISPID and every argument by reference.
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** out) = 0;
};

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) = 0;
};

// Fonts cross as this interface; the object behind it is shared, so a change through it shows
// wherever the font is used.
struct IFont : IUnknown {
    virtual HRESULT get_Name(CtlStr* name) = 0;
    virtual HRESULT put_Name(const char* name) = 0;
    virtual HRESULT get_Size(double* points) = 0;
    virtual HRESULT put_Size(double points) = 0;
    virtual HRESULT get_Bold(int32_t* v) = 0;
    virtual HRESULT put_Bold(int32_t v) = 0;
    virtual HRESULT get_Italic(int32_t* v) = 0;
    virtual HRESULT put_Italic(int32_t v) = 0;
    virtual HRESULT get_Underline(int32_t* v) = 0;
    virtual HRESULT put_Underline(int32_t v) = 0;
    virtual HRESULT get_Strikethrough(int32_t* v) = 0;
    virtual HRESULT put_Strikethrough(int32_t v) = 0;
    virtual HRESULT get_Charset(int16_t* v) = 0;
    virtual HRESULT put_Charset(int16_t v) = 0;
};

// Pictures are immutable: size, premultiplied ARGB pixels (row after row, width * 4 bytes each)
// and the encoded bytes they were decoded from, all valid while the object lives.
struct IPicture : IUnknown {
    virtual HRESULT GetSize(int32_t* width, int32_t* height) = 0;
    virtual HRESULT GetPixels(const uint32_t** pixels) = 0;
    virtual HRESULT GetEncoded(const uint8_t** data, uint32_t* size) = 0;
};

struct ScreenMetrics {
    float twipsPerPixelX;
    float twipsPerPixelY;
    int32_t widthPixels;
    int32_t heightPixels;
};

// The container's side of one control.
struct IClientSite : IUnknown {
    // DISPID_AMBIENT_USERMODE (VT_BOOL) and DISPID_AMBIENT_FONT (VT_UNKNOWN holding an IFont).
    virtual HRESULT GetAmbient(DISPID id, CtlVariant* value) = 0;
    virtual HRESULT GetScreenMetrics(ScreenMetrics* metrics) = 0;
};

// The system colours the container chose, asked of the client site: a module translates system
// colours (0x800000nn) through the container's, so its controls follow the container's palette.
// A container without it leaves the run-time's classic colours.
struct ISystemColors : IUnknown {
    // Fills colors[0] to colors[count - 1] (0x00BBGGRR, system colour 0 first); E_INVALIDARG
    // when the container knows fewer than `count`.
    virtual HRESULT GetSystemColors(uint32_t* colors, uint32_t count) = 0;
};

// Change notification, asked of the client site: a persisted property changed.
struct IPropertyNotifySink : IUnknown {
    virtual HRESULT OnChanged(const char* name) = 0;
};

// The container's property bag. Read gives S_OK and the stored value, or E_INVALIDARG when the
// name is absent; names match without regard to ASCII case. Count and GetName enumerate the
// entries in order, so a control can take the whole bag.
struct IPropertyBag : IUnknown {
    virtual HRESULT Read(const char* name, CtlVariant* value) = 0;
    virtual HRESULT Write(const char* name, const CtlVariant* value) = 0;
    virtual HRESULT Count(uint32_t* count) = 0;
    virtual HRESULT GetName(uint32_t index, CtlStr* name) = 0;
};

struct IPersistPropertyBag : IUnknown {
    virtual HRESULT GetClassID(Guid* clsid) = 0;
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag) = 0;
    virtual HRESULT Save(IPropertyBag* bag) = 0;
};

// Placing and sizing the control in its container.
struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IClientSite* site) = 0;
    virtual HRESULT GetClientSite(IClientSite** site) = 0;
    virtual HRESULT SetExtent(double widthTwips, double heightTwips) = 0;
    virtual HRESULT GetExtent(double* widthTwips, double* heightTwips) = 0;
    virtual HRESULT GetMiscStatus(uint32_t* status) = 0;
};

// A caller-owned buffer of premultiplied ARGB pixels.
struct PixelBuffer {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t strideBytes;
};

// A pixel rectangle [x0, x1) x [y0, y1); every field 0 when empty.
struct CtlRect {
    int32_t x0, y0, x1, y1;
};

struct IViewObject : IUnknown {
    // The control's size in pixels of the container's screen.
    virtual HRESULT GetSize(int32_t* widthPixels, int32_t* heightPixels) = 0;
    // Draws the whole control at the buffer's top-left, clipped to the buffer.
    virtual HRESULT Draw(PixelBuffer* target) = 0;
    // What changed since the last take, in the control's pixels; the next take starts afresh.
    virtual HRESULT TakeDirtyRect(CtlRect* region) = 0;
    // Redraws `region` of a buffer laid out as the control (its top-left at the control's),
    // leaving the rest of the buffer as it is. The region is clipped to the buffer and the
    // control; an empty one draws nothing.
    virtual HRESULT DrawRect(PixelBuffer* target, const CtlRect* region) = 0;
};

// In and out: button and shift come back as the control's event handlers left them.
struct MouseInput {
    int16_t button;  // 1 left, 2 right, 4 middle
    int16_t shift;   // 1 Shift, 2 Ctrl, 4 Alt
    int32_t x, y;    // pixels of the control
    uint32_t timeMs;
};

// Input from the container; key arguments by reference, as the control's handlers may change
// them.
struct IControlInput : IUnknown {
    virtual HRESULT MouseDown(MouseInput* e) = 0;
    virtual HRESULT MouseMove(MouseInput* e) = 0;
    virtual HRESULT MouseUp(MouseInput* e) = 0;
    virtual HRESULT KeyDown(int16_t* keyCode, int16_t* shift) = 0;
    virtual HRESULT KeyPress(int16_t* keyAscii) = 0;
    virtual HRESULT KeyUp(int16_t* keyCode, int16_t* shift) = 0;
    // The pointer the control asks for over itself: a MousePointer value and its icon (a new
    // reference, nullptr when it has none). `icon` may be nullptr when only the value is wanted.
    virtual HRESULT GetCursor(int16_t* pointer, IPicture** icon) = 0;
    // How close in time two presses must be to make a double click.
    virtual HRESULT GetDoubleClickTime(uint32_t* ms) = 0;
};

// Error information of the calls that have no room for it (every call but Invoke): life cycle,
// sizing, drawing and input. A call that fails with DISP_E_EXCEPTION keeps its run-time error
// here until the next such call.
struct ICallError : IUnknown {
    // The strings become the caller's; S_FALSE, with everything zero, when the last call did
    // not fail with a run-time error.
    virtual HRESULT GetLastError(CtlExcepInfo* excep) = 0;
};

// GDI use charged to one instance inside its module.
struct CtlGdiTally {
    uint64_t fills;
    int64_t brushesAlive;
    int64_t maxBrushesAlive;
};

// What a container may read of an instance for automation and diagnostics.
struct IControlDiagnostics : IUnknown {
    virtual HRESULT GetGdiTally(CtlGdiTally* tally) = 0;
    // The constituent tree, encoded by ctl::common::encodeTree (modules/common/tree_codec.hpp).
    virtual HRESULT GetTree(CtlStr* encoded) = 0;
};

// Interface identifiers. The first four keep the established values.
inline constexpr Guid IID_IUnknown{0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IClassFactory{0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_IDispatch{0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr Guid IID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
// Ours (this layout differs from the platform's interfaces of similar purpose).
inline constexpr Guid IID_ITypeInfo{0x7c1d0001, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 1}};
inline constexpr Guid IID_IConnectionPoint{0x7c1d0002, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 2}};
inline constexpr Guid IID_IConnectionPointContainer{
    0x7c1d0003, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 3}};
inline constexpr Guid IID_IFont{0x7c1d0004, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 4}};
inline constexpr Guid IID_IPicture{0x7c1d0005, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 5}};
inline constexpr Guid IID_IClientSite{0x7c1d0006, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 6}};
inline constexpr Guid IID_IPropertyNotifySink{
    0x7c1d0007, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 7}};
inline constexpr Guid IID_IPropertyBag{0x7c1d0008, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 8}};
inline constexpr Guid IID_IPersistPropertyBag{
    0x7c1d0009, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 9}};
inline constexpr Guid IID_IOleObject{0x7c1d000a, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 10}};
inline constexpr Guid IID_IViewObject{0x7c1d000b, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 11}};
inline constexpr Guid IID_IControlInput{0x7c1d000c, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 12}};
inline constexpr Guid IID_IControlDiagnostics{
    0x7c1d000d, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 13}};
inline constexpr Guid IID_ICallError{0x7c1d000e, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 14}};
inline constexpr Guid IID_IEnumConnections{
    0x7c1d000f, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 15}};
inline constexpr Guid IID_IEnumConnectionPoints{
    0x7c1d0010, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 16}};
inline constexpr Guid IID_ISystemColors{0x7c1d0011, 0x5a2e, 0x4b61, {0x9f, 1, 0, 0, 0, 0, 0, 17}};

// The four exports of every module (extern "C", default visibility).
using DllGetClassObjectFn = HRESULT (*)(const Guid& clsid, const Guid& iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();  // S_OK when nothing lives and nothing is locked
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

inline constexpr const char* kExportNames[4] = {"DllRegisterServer", "DllUnregisterServer",
                                                "DllGetClassObject", "DllCanUnloadNow"};

inline constexpr uint32_t OLEMISC_STATUS = 0x20191;  // the status both classes register with
inline constexpr int32_t kToolboxBitmapId = 30000;
// ELF sections holding the resources in every module file.
inline constexpr const char* kTypeLibSection = ".ctlres.typelib";
inline constexpr const char* kBitmapSection = ".ctlres.bitmap.30000";

}  // namespace ctl
