#pragma once
// GDI use charged to one control instance. The GDI layer counts process-wide; each call into an
// instance runs inside a GdiScope that charges the difference to that instance's tally.

#include <cstdint>

namespace host {

struct GdiTally {
    uint64_t fills = 0;
    int64_t brushesAlive = 0;
    int64_t maxBrushesAlive = 0;
};

// Charges the GDI work done while it lives to one tally. Scopes nest (an event handler may call
// into another instance); the inner instance's work is not charged to the outer one. The
// process-wide peak is reset on entry, so nothing else in the process may rely on it. A scope
// on no tally charges nothing and leaves the counters alone.
class GdiScope {
  public:
    explicit GdiScope(GdiTally* tally);
    explicit GdiScope(GdiTally& tally) : GdiScope(&tally) {}
    ~GdiScope();
    GdiScope(const GdiScope&) = delete;
    GdiScope& operator=(const GdiScope&) = delete;

  private:
    bool active_;
};

}  // namespace host
