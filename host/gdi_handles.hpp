#pragma once
// The GDI layer's handles: numbers that name a live object of one kind, refused once it is gone.

#include <cstdint>
#include <vector>

namespace host::detail {

// Handle = kind (2 bits) | generation (14 bits) | slot index (16 bits). The generation makes a
// deleted handle stale even when its slot is reused. Kept in a header: a painter creates, uses
// and deletes a brush per band, and the calls inline into its loop.
inline constexpr uint32_t kKindDC = 1u << 30;
inline constexpr uint32_t kKindBrush = 2u << 30;
inline constexpr uint32_t kGenShift = 16;
inline constexpr uint32_t kGenMask = 0x3FFFu;
inline constexpr uint32_t kMaxSlots = 1u << 16;

// Slot 0 is kept apart and taken first whenever it is free: an object made, used and deleted
// at once (a painter's brush per band) lives there and never reaches the table of the others.
// Its fields are 64-bit words, which the 32-bit pixel stores of a fill cannot alias.
template <class T, uint32_t Kind>
class HandleTable {
  public:
    uint32_t add(T value) {
        if (hot_ != 0) return addKept(value);
        const uint32_t handle = Kind | static_cast<uint32_t>(hotGeneration_) << kGenShift;
        hot_ = kLive | handle;
        hotValue_ = value;
        return handle;
    }

    // A live slot holds its own handle, so one comparison checks kind, generation and life.
    T* find(uint32_t handle) {
        if (isHot(handle)) return &hotValue_;
        const uint32_t k = (handle & 0xFFFFu) - 1;  // slot 0 (and handle 0) wrap past any count
        if (k >= count_) return nullptr;
        Slot& s = slots_[k];
        return s.handle == handle ? &s.value : nullptr;
    }

    bool remove(uint32_t handle) {
        if (isHot(handle)) {
            hot_ = 0;
            hotGeneration_ = (hotGeneration_ + 1) & kGenMask;
            return true;
        }
        const uint32_t k = (handle & 0xFFFFu) - 1;
        if (k >= count_) return false;
        Slot& s = slots_[k];
        if (s.handle != handle) return false;
        s.handle = 0;
        s.generation = (s.generation + 1) & kGenMask;
        s.nextFree = freeHead_;
        freeHead_ = k + 1;
        return true;
    }

    // Whether slot 0 is free: the next add takes it.
    bool hotFree() const { return hot_ == 0; }
    // As `times` adds, each removed at once, would leave slot 0 (free, as hotFree said): its
    // generation moved on by `times`, and the last value kept.
    void cycleHot(uint32_t times, T last) {
        hotGeneration_ = (hotGeneration_ + times) & kGenMask;
        hotValue_ = last;
    }

  private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        uint32_t handle = 0;    // 0 while free
        uint32_t nextFree = 0;  // while free: the next free slot's position + 1, 0 for none
    };

    // One comparison: a live slot 0 holds kLive | its handle, a free one 0, which no handle
    // with kLive added can equal.
    bool isHot(uint32_t handle) const { return (kLive | handle) == hot_; }

    // Slot 0 taken: a freed slot of the table first, the one freed last; else a new one at the
    // end, while its index fits a handle. Slot k of the table has index k + 1.
    [[gnu::noinline]] uint32_t addKept(T value) {
        uint32_t k;
        if (freeHead_ != 0) {
            k = freeHead_ - 1;
            freeHead_ = slots_[k].nextFree;
        } else {
            if (count_ >= kMaxSlots - 1) return 0;
            k = count_;
            slots_.push_back({});
            count_ = static_cast<uint32_t>(slots_.size());
        }
        Slot& s = slots_[k];
        s.handle = Kind | (s.generation << kGenShift) | (k + 1);
        s.value = value;
        return s.handle;
    }

    static constexpr uint64_t kLive = uint64_t{1} << 32;
    uint64_t hot_ = 0;  // slot 0: kLive | its handle, 0 while free
    uint64_t hotGeneration_ = 0;
    T hotValue_{};
    std::vector<Slot> slots_;
    uint32_t count_ = 0;     // slots_.size(), kept so a look-up does not divide by the slot size
    uint32_t freeHead_ = 0;  // the free slot taken next: its position + 1, 0 for none
};

}  // namespace host::detail
