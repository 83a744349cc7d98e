#pragma once
// A label: text in a font and colour on a transparent or opaque background, optionally sized to
// its text, optionally with a sunken 3D edge.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/color.hpp"
#include "host/controls/control.hpp"
#include "host/font.hpp"
#include "host/short_text.hpp"
#include "host/text.hpp"
#include "host/user_control.hpp"

namespace host {

class Label final : public Control {
  public:
    Label(std::string name, Container* parent, UserControl* root);

    const std::string& Caption() const { return caption_; }
    // Where the size held is current and the new caption was measured lately in the same font
    // and density, the size comes from that measure at once instead of on the next ask: a
    // percentage set on every value change is then sized and centred with one look-up.
    void setCaption(std::string_view text);
    // The plain form: the size is worked out when next asked. False for the caption held.
    bool setCaptionPlain(std::string_view text);
    // The label's own font object: changing its attributes shows at once.
    FontRef Font() const { return font_; }
    void setFont(FontRef font);  // Nothing is refused with error 380
    OLE_COLOR ForeColor() const { return foreColor_; }
    void setForeColor(OLE_COLOR c);
    OLE_COLOR BackColor() const { return backColor_; }
    void setBackColor(OLE_COLOR c);
    int16_t BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
    void setBackStyle(int16_t v);
    int16_t Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
    void setAlignment(int16_t v);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    int16_t BorderStyle() const { return borderStyle_; }  // 0 none, 1 sunken 3D edge
    void setBorderStyle(int16_t v);
    // The edge's width: 2 pixels at 96 dpi, as wide as the density asks elsewhere; 0 without.
    int32_t borderPixels() const;

    // An auto-sized label reports the size of its text (plus its edge) in its container's scale.
    // The size held is checked in line: layout code asks for both on every move of the label.
    double widthTwips() const override {
        if (!autoSize_) return Control::widthTwips();
        if (!autoSizeCurrent()) refreshAutoSize();
        return autoW_;
    }
    double heightTwips() const override {
        if (!autoSize_) return Control::heightTwips();
        if (!autoSizeCurrent()) refreshAutoSize();
        return autoH_;
    }

    // Whether the size held is that of the caption, font and density now (no measuring due).
    bool sizeCurrent() const { return autoSizeCurrent(); }
    // Whether the label reports its text's size and holds it current; the size it reports then.
    bool autoSizeHeld() const { return autoSize_ && autoSizeCurrent(); }
    double heldWidthTwips() const { return autoW_; }
    double heldHeightTwips() const { return autoH_; }

    // The text laid out for the current caption, font and screen (for the renderer).
    TextExtent textExtent() const;
    TextLayout& layout() const { return layout_; }
    bool contentStale() const override;
    void noteDrawnFontVersion() const { drawnFontVersion_ = font_->version(); }

  private:
    // Whether the size held was measured for this caption, font version and density.
    bool autoSizeCurrent() const {
        const ScreenMetrics& screen = root().Screen();
        return !sizeStale_ && sizedFontVersion_ == font_->version() &&
               sizedTx_ == screen.twipsPerPixelX && sizedTy_ == screen.twipsPerPixelY;
    }
    void refreshAutoSize() const;
    // The size held taken over from the sizing memo for the caption just set, when the size
    // was current before it and the memo holds the new caption.
    // The key is the one just packed, passed on rather than read back from the copy just stored.
    void resizeFromRecent(const ShortText& key);
    bool changeCaption(std::string_view text, const ShortText& key);
    void sizeFrom(const TextExtent& e) const {
        autoW_ = (e.width + 2 * sizedEdge_) * sizedTx_;
        autoH_ = (e.height + 2 * sizedEdge_) * sizedTy_;
    }
    // The caption's extent for sizing: from the captions measured lately in the same font and
    // density, else laid out and kept among them.
    TextExtent captionExtent(double ty) const;
    TextExtent measureCaption() const;
    std::string caption_;
    FontRef font_;
    OLE_COLOR foreColor_ = 0x80000012u;
    OLE_COLOR backColor_ = 0x8000000Fu;
    int16_t backStyle_ = 1;
    int16_t alignment_ = 0;
    bool autoSize_ = false;
    int16_t borderStyle_ = 0;
    mutable TextLayout layout_;
    mutable double autoW_ = 0, autoH_ = 0;
    mutable uint64_t sizedFontVersion_ = 0;
    mutable double sizedTx_ = 0, sizedTy_ = 0;  // the density the size was measured at
    mutable int32_t sizedEdge_ = 0;             // borderPixels() then
    mutable bool sizeStale_ = true;
    mutable uint64_t drawnFontVersion_ = 0;
    // A caption that comes back (a bar moving to and fro) is sized without a look-up in the
    // layout's tables. Valid for one font version and density. Short captions are known by
    // their packed words; longer ones are compared as text.
    ShortText captionKey_{0, 0, 0};  // of caption_, kept with it: the empty text to begin with
    struct Measured {
        ShortText key;
        std::string text;
        TextExtent extent;
    };
    mutable std::array<Measured, 4> recent_;
    mutable size_t recentCount_ = 0, recentNext_ = 0;
    mutable uint64_t recentFontVersion_ = 0;
    mutable double recentTy_ = 0;
};

}  // namespace host
