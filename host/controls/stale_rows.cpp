#include "host/controls/stale_rows.hpp"

#include <algorithm>
#include <cstring>

namespace host {

void StaleRows::track(const Image& image) {
    stale_.assign(static_cast<size_t>(image.height()), 0);
    count_ = 0;
}

void StaleRows::markAll(const Image& image) {
    stale_.assign(static_cast<size_t>(image.height()), 1);  // keeps the capacity it had
    count_ = image.height();
}

void StaleRows::drawnAcross(int32_t top, int32_t bottom) {
    if (!count_) return;
    top = std::max(top, 0), bottom = std::min<int32_t>(bottom, static_cast<int32_t>(stale_.size()));
    for (int32_t y = top; y < bottom; ++y) {
        count_ -= stale_[static_cast<size_t>(y)];
        stale_[static_cast<size_t>(y)] = 0;
    }
}

void StaleRows::zeroBeforeDrawing(Image& image, int32_t top, int32_t bottom) {
    if (!count_) return;
    top = std::max(top, 0), bottom = std::min<int32_t>(bottom, static_cast<int32_t>(stale_.size()));
    for (int32_t y = top; y < bottom; ++y) {
        if (!stale_[static_cast<size_t>(y)]) continue;
        std::memset(image.row(y), 0, static_cast<size_t>(image.width()) * 4);
        stale_[static_cast<size_t>(y)] = 0;
        --count_;
    }
}

void StaleRows::zeroAll(Image& image) {
    zeroBeforeDrawing(image, 0, static_cast<int32_t>(stale_.size()));
}

}  // namespace host
