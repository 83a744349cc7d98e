#pragma once
// The rows of an image kept through a Cls that still hold what was drawn before it. The image is
// reused rather than freed and allocated again; a stale row is zeroed only when something draws
// part of it or the image is read, and a row drawn all across is never zeroed at all. The plain
// form is a new zero-filled image; the picture box tests compare the two.

#include <cstdint>
#include <vector>

#include "host/image.hpp"

namespace host {

class StaleRows {
  public:
    // A new image, none of its rows stale; its marks are allocated now, so a repaint after a
    // clear allocates nothing.
    void track(const Image& image);
    // Every row of `image` is stale.
    void markAll(const Image& image);
    bool any() const { return count_ > 0; }
    // Rows [top, bottom) are about to be drawn all across: no need to zero them.
    void drawnAcross(int32_t top, int32_t bottom);
    // Rows [top, bottom) are about to be drawn in part: the stale ones are zeroed first.
    void zeroBeforeDrawing(Image& image, int32_t top, int32_t bottom);
    // Zeroes every row still stale.
    void zeroAll(Image& image);

  private:
    std::vector<uint8_t> stale_;
    int32_t count_ = 0;
};

}  // namespace host
