#pragma once
// Captions: measuring and drawing a label's text with Pango.
//
// A TextLayout keeps the shaped text and an alpha mask of it, so a label that repaints (a bar
// moving under its caption, a colour change) only composites the mask; shaping and rasterising
// happen again only when the text, the font or the screen resolution changes.
//
// Measurements and whole masks are also shared across layouts, keyed by the text, the font's look
// and the resolution (a mask holds coverage only, so the colour is not part of it): a bar whose
// caption cycles through percentages neither re-shapes nor re-rasterises after the first pass.
// A layout whose extent came from the shared table shapes its own text only if it has to
// rasterise.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/color.hpp"
#include "host/font.hpp"
#include "host/font_map.hpp"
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
    // Plain shapes and rasterises every new text itself, through Pango's own renderer; Shared
    // first looks in the process-wide measurements and masks, and composites glyphs itself.
    enum class Shaping { Shared, Plain };
    TextLayout() = default;
    explicit TextLayout(Shaping shaping) : shaping_(shaping) {}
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

    TextExtent extent() const { return metrics_.extent; }
    // Characters of the last laid-out text no installed font has a glyph for.
    int unknownGlyphs() const { return metrics_.unknownGlyphs; }
    // Bytes the cached mask holds now.
    size_t maskBytes() const { return mask_ ? mask_->bytes.capacity() : 0; }

    uint64_t shapeCount() const { return shapes_; }    // how many times Pango shaped its text
    uint64_t sharedHits() const { return hits_; }      // new texts measured from shared results
    uint64_t rasterCount() const { return rasters_; }  // how many times it re-rasterised the mask
    uint64_t sharedMaskHits() const { return maskHits_; }  // masks taken from the shared table

    // Drops every shared measurement and mask (layouts keep what they hold).
    static void clearShared();

  private:
    // Pixel boxes relative to the logical top-left of the text; right/bottom exclusive.
    struct Box {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        bool contains(const Box& b) const {
            return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1;
        }
    };
    // Everything shaping yields that measuring and drawing need.
    struct Metrics {
        TextExtent extent;
        int32_t logicalX = 0, logicalY = 0;  // layout coordinates of the logical top-left
        Box paintBox;                        // everything that can show: ink and logical extents
        int unknownGlyphs = 0;
    };
    struct Key {
        std::string text;  // as given, before UTF-8 repair
        FontLook look;
        float twipsPerPixelY = 0;
        size_t lookHash = 0;  // of look, made with it
        // The look's hash first: different looks are told apart without comparing names.
        bool operator==(const Key& o) const {
            return twipsPerPixelY == o.twipsPerPixelY && lookHash == o.lookHash && text == o.text &&
                   look == o.look;
        }
    };
    static size_t lookHash(const FontLook& look);
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // A8 coverage of `box`, `stride` bytes a row; never changed once made, so layouts share it.
    struct Mask {
        std::vector<uint8_t> bytes;
        Box box;
        int32_t stride = 0;
    };
    struct SharedTable;
    static SharedTable& shared();
    static bool findShared(const Key& key, Metrics& out);
    static void keepShared(const Key& key, const Metrics& metrics);
    static std::shared_ptr<const Mask> findSharedMask(const Key& key);
    static void keepSharedMask(const Key& key, std::shared_ptr<const Mask> mask);

    static Box intersect(const Box& a, const Box& b);
    void shape();  // lays out key_ in layout_ and sets metrics_
    void rasterise(const Box& area);
    void release();

    Shaping shaping_ = Shaping::Shared;
    PangoLayout* layout_ = nullptr;
    bool laidOut_ = false;
    bool layoutCurrent_ = false;  // layout_ holds key_'s text (false after a shared measurement)
    Key key_;
    const Font* font_ = nullptr;  // identity only: compared, never dereferenced
    uint64_t fontVersion_ = 0;

    Metrics metrics_;

    std::shared_ptr<const Mask> mask_;
    bool maskValid_ = false;  // mask_ belongs to key_ (it may cover only part of a huge text)

    uint64_t shapes_ = 0, rasters_ = 0, hits_ = 0, maskHits_ = 0;
};

// One-off measurement through a temporary layout.
TextExtent measureText(const std::string& utf8, const Font& font, float twipsPerPixelY);

}  // namespace host
