/*
 * Charges GDI work to tallies by reading the process-wide counters at the start and end of each
 * stretch of work. Frames form a stack: opening a scope settles the one below it, and closing a
 * scope starts that one afresh, so scopes must end in reverse order of creation.
 */
#include "host/gdi_tally.hpp"

#include <algorithm>
#include <vector>

#include "host/gdi.hpp"

namespace host {

namespace {

struct GdiFrame {
    GdiTally* tally;
    uint64_t fills0 = 0;
    uint32_t alive0 = 0;
};
std::vector<GdiFrame>& gdiStack() {
    static std::vector<GdiFrame> stack;
    return stack;
}

void beginFrame(GdiFrame& f) {
    resetGdiCounters();  // the peak now starts from the brushes alive at this moment
    const GdiCounters& c = gdiCounters();
    f.fills0 = c.fills;
    f.alive0 = c.brushesAlive;
}

void settleFrame(GdiFrame& f) {
    const GdiCounters& c = gdiCounters();
    GdiTally& t = *f.tally;
    t.fills += c.fills - f.fills0;
    // With 2 brushes already charged, 5 alive in the process at the start and a peak of 8, this
    // gives 2 + (8 - 5) = 5.
    const int64_t peakHere = t.brushesAlive + (int64_t{c.peakBrushes} - f.alive0);
    t.maxBrushesAlive = std::max(t.maxBrushesAlive, peakHere);
    t.brushesAlive += int64_t{c.brushesAlive} - f.alive0;
}

}  // namespace

GdiScope::GdiScope(GdiTally* tally) : active_(tally != nullptr) {
    if (!active_) return;
    auto& stack = gdiStack();
    if (!stack.empty()) settleFrame(stack.back());
    stack.push_back({tally});
    beginFrame(stack.back());
}

GdiScope::~GdiScope() {
    if (!active_) return;
    auto& stack = gdiStack();
    settleFrame(stack.back());
    stack.pop_back();
    if (!stack.empty()) beginFrame(stack.back());
}

}  // namespace host
