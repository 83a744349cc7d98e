#pragma once
// The pixel edges of a row of boxes, kept with the coordinates and the transform they came from:
// a painter repainting in new colours at the same size sends the same coordinates again, and
// then their edges are read back instead of divided out anew. Equal bits are equal coordinates,
// so what is read back is what mapping them again would give.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "host/controls/box_transform.hpp"

namespace host {

class RowEdges {
  public:
    // The edges of `units` along y (or x) through `map`, whose version and density say which
    // transform it is: one edge a coordinate.
    const int32_t* of(const BoxTransform& map, uint64_t version, uint64_t density, bool vertical,
                      std::span<const float> units) {
        const size_t n = units.size();
        if (valid_ && version == version_ && density == density_ && vertical == vertical_ &&
            n == units_.size() && std::memcmp(units.data(), units_.data(), n * sizeof(float)) == 0)
            return px_.data();
        units_.assign(units.begin(), units.end());
        px_.resize(n);
        if (vertical)
            map.edgesY(units.data(), n, px_.data());
        else
            map.edgesX(units.data(), n, px_.data());
        int32_t falls = 0;
        for (size_t k = 1; k < n; ++k) falls |= px_[k - 1] > px_[k];
        rising_ = falls == 0;
        shownExtent_ = -1;
        valid_ = true, version_ = version, density_ = density, vertical_ = vertical;
        return px_.data();
    }
    // Whether the edges of's last answer never fall.
    bool rising() const { return rising_; }
    // For edges that never fall, clipped to [0, extent): the box each pixel from the first edge
    // to the last shows, the last box covering it, from the first edge's pixel on. Kept with
    // the edges, so a repaint in new colours looks its pixels up instead of walking its boxes.
    const uint32_t* shownAt(int32_t extent) {
        if (extent == shownExtent_) return shown_.data();
        auto clip = [extent](int32_t x) { return std::min(std::max(x, 0), extent); };
        const size_t n = px_.size();
        const int32_t x0 = n ? clip(px_[0]) : 0;
        shown_.assign(n ? static_cast<size_t>(std::max(clip(px_[n - 1]) - x0, 0)) : 0, 0);
        for (size_t k = 0; k + 1 < n; ++k)
            for (int32_t x = clip(px_[k]); x < clip(px_[k + 1]); ++x)
                shown_[static_cast<size_t>(x - x0)] = static_cast<uint32_t>(k);
        shownExtent_ = extent;
        return shown_.data();
    }

  private:
    bool valid_ = false, vertical_ = false, rising_ = false;
    uint64_t version_ = 0, density_ = 0;
    std::vector<float> units_;
    std::vector<int32_t> px_;
    int32_t shownExtent_ = -1;  // the extent shown_ was made for; -1: none
    std::vector<uint32_t> shown_;
};

}  // namespace host
