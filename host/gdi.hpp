#pragma once
// A small GDI-like layer: device contexts onto a picture box's persistent image, solid brushes
// and FillRect, with a handle table and counters for tests and benchmarks.
//
// Handles are 32-bit numbers as callers written against the platform expect; a stale or foreign
// handle is refused (0 / FALSE), never dereferenced.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/color.hpp"

namespace host {

using HDC = uint32_t;
using HBRUSH = uint32_t;
using HGDIOBJ = uint32_t;
using BOOL = int32_t;

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What a device context draws on: a pixel surface of a given size. Rectangles reaching it are
// already clipped to 0..width x 0..height and non-empty.
class DrawSurface {
  public:
    virtual ~DrawSurface() = default;
    virtual int32_t surfaceWidth() const = 0;
    virtual int32_t surfaceHeight() const = 0;
    // Both at once; FillRect asks for it on every fill, so surfaces may answer from a cache.
    virtual void surfaceSize(int32_t& width, int32_t& height) const {
        width = surfaceWidth();
        height = surfaceHeight();
    }
    virtual void fillSolid(const RECT& r, COLORREF color) = 0;
    // A rectangle as FillRect receives it: clipped here to the surface, and filled if anything
    // is left. One call per fill; a surface may override it to clip and fill without the two
    // calls above.
    virtual void fillClipped(const RECT& rect, COLORREF color);
};

// `r` clipped to a surface of `width` x `height` pixels; empty() tells whether anything is left.
inline RECT clipToSurface(const RECT& r, int32_t width, int32_t height) {
    return {std::max<int32_t>(r.left, 0), std::max<int32_t>(r.top, 0),
            std::min<int32_t>(r.right, width), std::min<int32_t>(r.bottom, height)};
}
inline bool isEmpty(const RECT& r) {
    return !(r.left < r.right && r.top < r.bottom);
}

// Not inlined: FillRect would otherwise guess the surface's type and carry this body into every
// painter's loop, though every surface that matters overrides it.
[[gnu::noinline]] inline void DrawSurface::fillClipped(const RECT& rect, COLORREF color) {
    int32_t width, height;
    surfaceSize(width, height);
    const RECT r = clipToSurface(rect, width, height);
    if (!isEmpty(r)) fillSolid(r, color);
}

struct GdiCounters {
    uint64_t fills = 0;         // FillRect calls that reached a valid surface, and box fills
                                // drawn with PictureBox::Line
    uint32_t brushesAlive = 0;  // brushes created and not yet deleted
    uint32_t peakBrushes = 0;   // most brushes alive at once since the last reset
};

namespace detail {

// Handle = kind (2 bits) | generation (14 bits) | slot index (16 bits). The generation makes a
// deleted handle stale even when its slot is reused. Kept in the header: a painter creates,
// uses and deletes a brush per band, and the calls inline into its loop.
inline constexpr uint32_t kKindDC = 1u << 30;
inline constexpr uint32_t kKindBrush = 2u << 30;
inline constexpr uint32_t kGenShift = 16;
inline constexpr uint32_t kGenMask = 0x3FFFu;
inline constexpr uint32_t kMaxSlots = 1u << 16;

template <class T>
class HandleTable {
  public:
    constexpr explicit HandleTable(uint32_t kind) : kind_(kind) {}

    // A freed slot is taken first, the one freed last: a brush made and deleted per band keeps
    // reusing one slot, so both ends stay a few loads and stores.
    uint32_t add(T value) {
        if (freeHead_ == 0) return addSlot(value);
        const uint32_t index = freeHead_ - 1;
        Slot& s = slots_[index];
        freeHead_ = s.nextFree;
        s.handle = kind_ | (s.generation << kGenShift) | index;
        s.value = value;
        return s.handle;
    }

    // A live slot holds its own handle, so one comparison checks kind, generation and life.
    T* find(uint32_t handle) {
        const uint32_t index = handle & 0xFFFFu;
        if (index >= count_ || handle == 0) return nullptr;
        Slot& s = slots_[index];
        return s.handle == handle ? &s.value : nullptr;
    }

    bool remove(uint32_t handle) {
        const uint32_t index = handle & 0xFFFFu;
        if (index >= count_ || handle == 0) return false;
        Slot& s = slots_[index];
        if (s.handle != handle) return false;
        s.handle = 0;
        s.generation = (s.generation + 1) & kGenMask;
        s.nextFree = freeHead_;
        freeHead_ = index + 1;
        return true;
    }

  private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        uint32_t handle = 0;    // 0 while free
        uint32_t nextFree = 0;  // while free: the next free slot's index + 1, 0 for none
    };

    // No slot free: a new one at the end, while the index fits a handle.
    [[gnu::noinline]] uint32_t addSlot(T value) {
        if (count_ >= kMaxSlots) return 0;
        const uint32_t index = count_;
        slots_.push_back({});
        count_ = static_cast<uint32_t>(slots_.size());
        Slot& s = slots_[index];
        s.handle = kind_ | (s.generation << kGenShift) | index;
        s.value = value;
        return s.handle;
    }

    uint32_t kind_;
    std::vector<Slot> slots_;
    uint32_t count_ = 0;     // slots_.size(), kept so a look-up does not divide by the slot size
    uint32_t freeHead_ = 0;  // the free slot taken next: index + 1, 0 for none
};

// Hidden: every binary linking the run-time keeps its own handles and counters, as a library's
// internal state would be.
[[gnu::visibility("hidden")]] inline HandleTable<DrawSurface*> gDCs(kKindDC);
[[gnu::visibility("hidden")]] inline HandleTable<COLORREF> gBrushes(kKindBrush);
[[gnu::visibility("hidden")]] inline GdiCounters gCounters;

}  // namespace detail

// For the run-time: a device context onto a surface, valid until released.
inline HDC createDC(DrawSurface* surface) {
    return surface ? detail::gDCs.add(surface) : 0;
}
inline void releaseDC(HDC dc) {
    detail::gDCs.remove(dc);
}

inline HBRUSH CreateSolidBrush(COLORREF color) {
    const HBRUSH h = detail::gBrushes.add(color & 0x00FFFFFFu);
    if (h) {
        GdiCounters& c = detail::gCounters;
        ++c.brushesAlive;
        c.peakBrushes = std::max(c.peakBrushes, c.brushesAlive);
    }
    return h;
}

inline BOOL DeleteObject(HGDIOBJ object) {
    if (!detail::gBrushes.remove(object)) return 0;
    --detail::gCounters.brushesAlive;
    return 1;
}

// Fills the left and top edges and excludes the right and bottom ones, clipped to the surface.
// Returns non-zero on success, 0 for an invalid device context or brush.
inline int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawSurface* const* surface = detail::gDCs.find(dc);
    const COLORREF* color = detail::gBrushes.find(brush);
    if (!surface || !color || !rect) return 0;
    ++detail::gCounters.fills;
    (*surface)->fillClipped(*rect, *color);
    return 1;
}

inline const GdiCounters& gdiCounters() {
    return detail::gCounters;
}
// Zeroes the fill count and sets the peak to the brushes alive now.
inline void resetGdiCounters() {
    detail::gCounters.fills = 0;
    detail::gCounters.peakBrushes = detail::gCounters.brushesAlive;
}
// For the run-time's own fills that do not go through FillRect (PictureBox::Line with box fill),
// so the counter answers "how many fills were issued" whichever way they came.
inline void countFill() {
    ++detail::gCounters.fills;
}

}  // namespace host
