#pragma once
// A persistent image copied where it is drawn all over. The plain form reads each of its rows;
// over rows known to hold the same pixels the fast form reads one and writes it into each, so a
// gradient of column bands costs its writes and hardly any reads. Into an image that streams
// (Image::streams) either is written in streaming stores. copyDrawn() chooses; the render path
// tests compare each with the plain form.

#include <cstdint>

#include "host/controls/alike_rows.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"

namespace host {

// `r` (pixels of `t`) shows `drawn`, whose top-left lies at (ox, oy), and lies inside both.
void copyDrawnPlain(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& r);
// The same where the rows of `drawn` that `r` shows are alike.
void copyDrawnRepeating(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& r);

// Either of the two in streaming stores: `alike` as for copyDrawnRepeating.
void copyDrawnStreamed(Image& t, const Image& drawn, int32_t ox, int32_t oy, const PixelRect& r,
                       bool alike);

inline void copyDrawn(Image& t, const Image& drawn, const AlikeRows& alike, int32_t ox, int32_t oy,
                      const PixelRect& r) {
    if (t.streams())
        copyDrawnStreamed(t, drawn, ox, oy, r, alike.covers(r.y0 - oy, r.y1 - oy));
    else if (alike.covers(r.y0 - oy, r.y1 - oy))
        copyDrawnRepeating(t, drawn, ox, oy, r);
    else
        copyDrawnPlain(t, drawn, ox, oy, r);
}

}  // namespace host
