#pragma once
// Progress handed from worker threads to the thread that owns a control. Any thread may report
// at any rate without blocking; the owning thread takes the newest value once a frame and sets
// it, so a bar fed a million values repaints no more often than the screen does.

#include <atomic>
#include <cstdint>
#include <optional>

namespace form {

class ProgressReport {
  public:
    // Lock-free and wait-free: one atomic store. The newest report replaces any not yet taken.
    void report(int32_t value) noexcept {
        slot_.store(kPending | static_cast<uint32_t>(value), std::memory_order_release);
    }
    // The newest value reported since the last take, or nothing. Owning thread, once a frame.
    std::optional<int32_t> take() noexcept {
        const uint64_t s = slot_.exchange(0, std::memory_order_acquire);
        if (!(s & kPending)) return std::nullopt;
        return static_cast<int32_t>(static_cast<uint32_t>(s));
    }

  private:
    static constexpr uint64_t kPending = uint64_t{1} << 32;
    // The value in the low half and whether it is untaken in bit 32: one word, so a value and
    // its flag can never be seen apart.
    std::atomic<uint64_t> slot_{0};
    static_assert(std::atomic<uint64_t>::is_always_lock_free);
};

}  // namespace form
