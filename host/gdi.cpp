/*
 * Hands out numeric handles for drawing surfaces and solid colours, and fills rectangles through
 * them. Two tables, one for each kind, turn a handle back into its entry, and FillRect resolves
 * both of its handles before it touches a surface. Creating and deleting brushes moves the live
 * count and the peak, while fills have a count of their own. Tables and counters are plain globals
 * without a lock, so calls must not overlap between threads.
 */
#include "host/gdi.hpp"

#include <algorithm>
#include <vector>

namespace host {

namespace {

// Handle = kind (2 bits) | generation (14 bits) | slot index (16 bits). The generation makes a
// deleted handle stale even when its slot is reused.
constexpr uint32_t kKindDC = 1u << 30;
constexpr uint32_t kKindBrush = 2u << 30;
constexpr uint32_t kKindMask = 3u << 30;
constexpr uint32_t kGenShift = 16;
constexpr uint32_t kGenMask = 0x3FFFu;
constexpr uint32_t kMaxSlots = 1u << 16;

template <class T>
class HandleTable {
  public:
    explicit HandleTable(uint32_t kind) : kind_(kind) {}

    uint32_t add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            // An index must fit its 16 bits. Zero can stand for failure because the kind bits are
            // non-zero in every handle made here.
            if (slots_.size() >= kMaxSlots) return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.alive = true;
        s.value = value;
        // The first brush gets 0x80000000 (kind 2, generation 0, slot 0); once it is deleted, the
        // next one in that slot gets 0x80010000.
        return kind_ | (s.generation << kGenShift) | index;
    }

    // The pointer leads into slots_, so it holds only until an add() grows the vector.
    T* find(uint32_t handle) {
        if ((handle & kKindMask) != kind_) return nullptr;
        const uint32_t index = handle & 0xFFFFu;
        const uint32_t gen = (handle >> kGenShift) & kGenMask;
        if (index >= slots_.size()) return nullptr;
        Slot& s = slots_[index];
        if (!s.alive || s.generation != gen) return nullptr;
        return &s.value;
    }

    bool remove(uint32_t handle) {
        if (!find(handle)) return false;
        const uint32_t index = handle & 0xFFFFu;
        Slot& s = slots_[index];
        s.alive = false;
        // The mask keeps the generation in 14 bits; a larger value would spill into the kind bits
        // when add() shifts it.
        s.generation = (s.generation + 1) & kGenMask;
        free_.push_back(index);
        return true;
    }

  private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool alive = false;
    };
    uint32_t kind_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

HandleTable<DrawSurface*> gDCs(kKindDC);
HandleTable<COLORREF> gBrushes(kKindBrush);
GdiCounters gCounters;

}  // namespace

HDC createDC(DrawSurface* surface) {
    return surface ? gDCs.add(surface) : 0;
}
void releaseDC(HDC dc) {
    gDCs.remove(dc);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    HBRUSH h = gBrushes.add(color & 0x00FFFFFFu);
    if (h) {
        ++gCounters.brushesAlive;
        gCounters.peakBrushes = std::max(gCounters.peakBrushes, gCounters.brushesAlive);
    }
    return h;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!gBrushes.remove(object)) return 0;
    --gCounters.brushesAlive;
    return 1;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawSurface** surface = gDCs.find(dc);
    const COLORREF* color = gBrushes.find(brush);
    if (!surface || !color || !rect) return 0;
    // Counted before clipping, so a fill that lies wholly outside the surface still counts and
    // returns 1.
    ++gCounters.fills;
    int32_t width, height;
    (*surface)->surfaceSize(width, height);
    RECT r{std::max<int32_t>(rect->left, 0), std::max<int32_t>(rect->top, 0),
           std::min<int32_t>(rect->right, width), std::min<int32_t>(rect->bottom, height)};
    if (r.left < r.right && r.top < r.bottom) (*surface)->fillSolid(r, *color);
    return 1;
}

const GdiCounters& gdiCounters() {
    return gCounters;
}
void countFill() {
    ++gCounters.fills;
}
void resetGdiCounters() {
    gCounters.fills = 0;
    gCounters.peakBrushes = gCounters.brushesAlive;
}

}  // namespace host
