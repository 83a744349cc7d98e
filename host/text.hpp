#pragma once
// Captions: measuring and drawing a label's text with Pango.
//
// A TextLayout keeps the shaped text and an alpha mask of it, so a label that repaints (a bar
// moving under its caption, a colour change) only composites the mask; shaping and rasterising
// happen again only when the text, the font or the screen resolution changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/color.hpp"
#include "host/font.hpp"
#include "host/gdi.hpp"
#include "host/image.hpp"

typedef struct _PangoLayout PangoLayout;

namespace host {

struct TextExtent {
    int32_t width = 0;  // pixels, logical extent of the laid-out text
    int32_t height = 0;
    bool operator==(const TextExtent&) const = default;
};

class TextLayout {
  public:
    TextLayout() = default;
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    TextLayout(TextLayout&& other) noexcept;
    TextLayout& operator=(TextLayout&& other) noexcept;

    // Lays out (only if text, font object, font version or twips-per-pixel changed) and returns
    // the extent. Newlines break lines; nothing wraps. Empty text is 0 wide and one line high.
    // Invalid UTF-8 shows as replacement characters; a null font is the default font.
    TextExtent measure(const std::string& utf8, const FontRef& font, float twipsPerPixelY);
    // The same for a font held by reference; it is compared by address and version only.
    TextExtent measure(const std::string& utf8, const Font& font, float twipsPerPixelY);
    // Draws the last measured text with its logical top-left at (x, y) of `target`, in `color`,
    // clipped to `clip` (pixels of target; right/bottom exclusive). Source-over onto the
    // premultiplied pixels.
    void draw(Image& target, int32_t x, int32_t y, const RECT& clip, COLORREF color);

    TextExtent extent() const { return extent_; }
    // Characters of the last laid-out text no installed font has a glyph for.
    int unknownGlyphs() const { return unknownGlyphs_; }
    // Bytes the cached mask holds now.
    size_t maskBytes() const { return mask_.capacity(); }

    uint64_t shapeCount() const { return shapes_; }    // how many times it re-shaped
    uint64_t rasterCount() const { return rasters_; }  // how many times it re-rasterised the mask

  private:
    // Pixel boxes relative to the logical top-left of the text; right/bottom exclusive.
    struct Box {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        bool contains(const Box& b) const {
            return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1;
        }
    };
    static Box intersect(const Box& a, const Box& b);
    void rasterise(const Box& area);
    void release();

    PangoLayout* layout_ = nullptr;
    bool laidOut_ = false;
    std::string text_;
    const Font* font_ = nullptr;  // identity only: compared, never dereferenced
    uint64_t fontVersion_ = 0;
    float twipsPerPixelY_ = 0;

    TextExtent extent_;
    int32_t logicalX_ = 0, logicalY_ = 0;  // layout coordinates of the logical top-left
    Box paintBox_;                         // everything that can show: ink and logical extents
    int unknownGlyphs_ = 0;

    std::vector<uint8_t> mask_;  // A8 coverage of maskBox_, maskStride_ bytes a row
    Box maskBox_;
    int32_t maskStride_ = 0;
    bool maskValid_ = false;

    uint64_t shapes_ = 0, rasters_ = 0;
};

// One-off measurement through a temporary layout.
TextExtent measureText(const std::string& utf8, const Font& font, float twipsPerPixelY);

}  // namespace host
