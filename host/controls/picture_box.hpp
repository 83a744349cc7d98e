#pragma once
// A picture box: a windowed container with an optional sunken 3D edge and a persistent image
// that keeps what is drawn into it (through hDC and the GDI layer, or Line) until Cls.

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/controls/box_transform.hpp"
#include "host/controls/container.hpp"
#include "host/controls/persistent_drawing.hpp"
#include "host/controls/row_edges.hpp"
#include "host/gdi_surface.hpp"
#include "host/image.hpp"

namespace host {

class PictureBox : public Container, public DrawSurface {
  public:
    PictureBox(std::string name, Container* parent, UserControl* root);
    ~PictureBox() override;

    // 0 none, 1 a sunken 3D edge (2 pixels at 96 dpi) that takes space from the client area.
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t v);
    // Drawing always persists here; the flag is kept for the code that sets it.
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool v) { autoRedraw_ = v; }
    OLE_COLOR ForeColor() const { return foreColor_; }
    void setForeColor(OLE_COLOR c);

    // Clears what was drawn: the box shows its BackColor again.
    void Cls();
    // A device context onto the persistent image, valid while the box lives.
    HDC hDC();

    enum class LineMode { Line, Box, BoxFill };
    // Line (x1, y1)-(x2, y2) in the box's scale; a box's edges round to the nearest pixel
    // boundary, so boxes sharing an edge in scale units tile without gap or overlap.
    // Without a colour the box's ForeColor is used.
    void Line(double x1, double y1, double x2, double y2, std::optional<OLE_COLOR> color = {},
              LineMode mode = LineMode::Line) {
        Line(x1, y1, x2, y2, color ? *color : foreColor_, mode);
    }
    // The colour as a plain value: a painter's hundreds of calls in a row pass nothing through
    // memory an optional would need, and their box fills in a plain colour stay inline.
    void Line(double x1, double y1, double x2, double y2, OLE_COLOR color,
              LineMode mode = LineMode::Line) {
        if (mode == LineMode::BoxFill && (color >> 24) == 0)
            boxFill(x1, y1, x2, y2, argbFromColorref(color));
        else
            lineInAnyColour(x1, y1, x2, y2, color, mode);
    }

    // Boxes side by side along one axis, all spanning the same extent across it: box k runs
    // from edges[k] to edges[k + 1] along and from `from` to `to` across, in colours[k].
    struct BoxRow {
        bool vertical;  // along y, the boxes one below the other; else along x
        float from, to;
        std::span<const float> edges;  // one more than the colours
        std::span<const OLE_COLOR> colours;
    };
    // Line with BoxFill for each box of the row in turn, errors included (the first one stops
    // the rest). A painter's hundreds of bands cost one mapping pass and one pass of pixels.
    void boxFills(const BoxRow& row) {
        if (!boxFillsAtOnce(row)) boxFillsOneByOne(row);
    }
    // The plain form: one Line call a box.
    void boxFillsOneByOne(const BoxRow& row);

    // What was drawn, in client pixels from the client's top-left; null until something is
    // drawn. Pixels never drawn are 0 (transparent), drawn ones are opaque.
    const Image* persistentImage() const;
    // A rectangle of the persistent image (client pixels) known to be drawn all over, so a
    // renderer can copy it instead of compositing it over the background.
    PixelRect opaqueArea() const { return drawing_.opaqueArea(); }
    // Rows of the persistent image known to hold the same pixels.
    const AlikeRows& alikeRows() const { return drawing_.alikeRows(); }

    // The sunken edge: 2 pixels at 96 dpi, as wide as the density asks elsewhere.
    int32_t borderPixels() const override;

    // DrawSurface: the client area as it is now.
    int32_t surfaceWidth() const override;
    int32_t surfaceHeight() const override;
    void surfaceSize(int32_t& width, int32_t& height) const override;
    void fillSolid(const RECT& r, COLORREF color) override;
    void fillClipped(const RECT& rect, COLORREF color) override;

    // FillRect's way in for this box's device context, without the virtual call: fillClipped's
    // body, inline in a painter's loop. The band that comes most (inside the surface as last
    // measured, continuing the row the bands before it wrote, on a box already waiting to be
    // redrawn) is written without calling anything; whole-row bands are recognised and drawn
    // out of line, and every other fill goes to fillMeasured.
    void fillBand(const RECT& rect, COLORREF color) {
        const ClientSize& c = clientSize_;
        if (c.version == geometryVersion() && c.density == densityBits(*c.screen) && isDirty() &&
            rect.left >= 0 && rect.left < rect.right && rect.right <= c.width &&
            rect.bottom <= c.height) {
            if (drawing_.continuesRun(rect)) {
                drawing_.extendRun(rect.left, argbFromColorref(color));
                return;
            }
            if (rect.top >= 0 && rect.top < rect.bottom && drawing_.fillsRowsAcross(rect)) {
                fillRowsAcross(rect, argbFromColorref(color));
                return;
            }
        }
        fillMeasured(rect, color);
    }

    // Bands `step` pixels deep, the first `first`, each next one `step` pixels further toward
    // the start edge (leftward, or upward where `upward`), in colours[k]: fillBand for as many
    // of them in turn as it would write without calling anything (continuing the row the bands
    // before them wrote, or rows straight above the ones filled last), written in one pass.
    // Returns how many: from 0 (the first goes another way) to count; the rest are left to
    // fillBand.
    int32_t fillBandRun(const RECT& first, int32_t step, bool upward, const COLORREF* colours,
                        int32_t count);

  private:
    // Line's box fill maps through this, kept against the box's geometry version and the
    // screen's density (both axes' twips per pixel as one 64-bit pattern: equal bits are equal
    // numbers).
    static uint64_t densityBits(const ScreenMetrics& s) {
        return std::bit_cast<uint32_t>(s.twipsPerPixelX) |
               uint64_t{std::bit_cast<uint32_t>(s.twipsPerPixelY)} << 32;
    }
    bool boxTransformCurrent() const {
        const CachedTransform& t = transform_;
        return t.version == geometryVersion() && t.density == densityBits(*t.screen);
    }
    [[gnu::noinline]] void remapBoxTransform();
    // A box in the box's scale as clipped client pixels: through the kept transform while it
    // is current, out of line otherwise (where it is remapped, or the plain mapping judges a
    // coordinate the transform leaves to it).
    RECT boxPixels(double x1, double y1, double x2, double y2) {
        RECT r;
        if (boxTransformCurrent() && transform_.map.map(x1, y1, x2, y2, r)) return r;
        return boxPixelsRemapped(x1, y1, x2, y2);
    }
    [[gnu::noinline]] RECT boxPixelsRemapped(double x1, double y1, double x2, double y2);
    void boxFill(double x1, double y1, double x2, double y2, uint32_t argb) {
        const RECT r = boxPixels(x1, y1, x2, y2);
        countFill();  // issued, like FillRect, even where nothing is inside the surface
        if (!isEmpty(r)) fillArgb(r, argb);
    }
    // The row mapped in one pass and drawn as boxFill draws each box; false (and nothing done)
    // for a row with a colour or a coordinate Line has to judge.
    bool boxFillsAtOnce(const BoxRow& row);
    bool composeColumns(const BoxRow& row, const int32_t* px, int32_t top, int32_t bottom);
    bool composeRising(const BoxRow& row, const int32_t* px, int32_t top, int32_t bottom);
    [[gnu::noinline]] void lineInAnyColour(double x1, double y1, double x2, double y2,
                                           OLE_COLOR color, LineMode mode);
    // The outline and the one-pixel line, mapped corner by corner.
    [[gnu::noinline]] void drawLine(double x1, double y1, double x2, double y2, uint32_t argb,
                                    LineMode mode);
    // fillClipped past its one case without calls: the size measured if it changed, then the
    // band continuing the row, whole rows, or clipped.
    [[gnu::noinline]] void fillMeasured(const RECT& rect, COLORREF color);
    [[gnu::noinline]] void fillRowsAcross(const RECT& rect, uint32_t argb);
    [[gnu::noinline]] void clipAndFill(const RECT& rect, uint32_t argb, int32_t width,
                                       int32_t height);
    void fillArgb(const RECT& r, uint32_t argb) {
        invalidate();
        drawing_.fill(r, argb);
    }
    int16_t borderStyle_ = 1;
    bool autoRedraw_ = false;
    OLE_COLOR foreColor_ = 0x80000012u;
    HDC dc_ = 0;
    // Fills may wait inside to be completed together; reading the drawing completes them,
    // which changes no pixel anyone can see, so a const reader may do it.
    mutable PersistentDrawing drawing_{*this};
    // FillRect asks for the size on every fill; kept against the box's geometry version and
    // the screen's density, compared as one pattern as the box transform's is.
    struct ClientSize {
        uint64_t version = 0;
        uint64_t density = 0;
        const ScreenMetrics* screen = nullptr;  // the root's, fixed: read only once version matches
        int32_t width = 0, height = 0;
    };
    [[gnu::noinline]] void remeasureClient() const;
    mutable ClientSize clientSize_;
    struct CachedTransform {
        uint64_t version = 0;
        const ScreenMetrics* screen = nullptr;
        uint64_t density = 0;
        BoxTransform map;
    };
    CachedTransform transform_;
    RowEdges rowEdges_;              // boxFillsAtOnce's pixel edges
    std::vector<uint32_t> rowArgb_;  // and its colours as pixels
};

}  // namespace host
