#include "host/gdi_band_run.hpp"

#include <algorithm>

#include "host/gdi.hpp"

namespace host {

bool takesBandRuns(HDC dc) {
    const detail::DcTarget* target = detail::gDCs.find(dc);
    return target && target->box;
}

int32_t fillBandRun(HDC dc, const RECT& first, int32_t step, BandOrder order,
                    const COLORREF* colours, int32_t count) {
    const detail::DcTarget* target = detail::gDCs.find(dc);
    // Each band's brush would take slot 0 and leave it free again; with it taken, the brushes
    // would come from the table, so those bands go the plain way.
    if (!target || !target->box || !detail::gBrushes.hotFree()) return 0;
    const int32_t n =
        target->box->fillBandRun(first, step, order == BandOrder::BottomUp, colours, count);
    if (n == 0) return 0;
    GdiCounters& c = detail::gCounters;
    c.fills += static_cast<uint64_t>(n);
    c.peakBrushes = std::max(c.peakBrushes, c.brushesAlive + 1);  // one alive during each fill
    detail::gBrushes.cycleHot(static_cast<uint32_t>(n), colours[n - 1] & 0x00FFFFFFu);
    return n;
}

}  // namespace host
