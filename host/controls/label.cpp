#include "host/controls/label.hpp"

#include "host/controls/container.hpp"
#include "host/density.hpp"
#include "host/error.hpp"
#include "host/user_control.hpp"

namespace host {

Label::Label(std::string name, Container* parent, UserControl* root)
    : Control(ControlKind::Label, std::move(name), parent, root),
      font_(std::make_shared<host::Font>("MS Sans Serif", 8.25)) {}

// Copied into the caption's own storage: a caption that changes on every value change (a
// percentage) reuses it instead of taking a new string each time, and one of the same short
// length is written over in place. A short one is packed once here, for the comparison with
// the caption held and for the sizing memo.
inline bool Label::changeCaption(std::string_view text, const ShortText& key) {
    if (key == captionKey_ && (key.size != ShortText::kLong || text == caption_)) return false;
    invalidate();
    if (key.size != ShortText::kLong && key.size == caption_.size())
        key.writeTo(caption_.data());
    else
        caption_.assign(text);
    captionKey_ = key;
    sizeStale_ = true;
    return true;
}

bool Label::setCaptionPlain(std::string_view text) {
    return changeCaption(text, ShortText::of(text));
}

void Label::setCaption(std::string_view text) {
    const bool sized = !sizeStale_;
    const ShortText key = ShortText::of(text);
    if (changeCaption(text, key) && sized) resizeFromRecent(key);
}

// The memo is reset only where the size is measured, so while the size held is current (for the
// caption before) the memo is current too. A size taken over for a font version or density that
// has moved since is not current either, and is measured again when asked, as it would have been.
// Only short captions: a long one compares as text.
void Label::resizeFromRecent(const ShortText& key) {
    if (key.size == ShortText::kLong) return;
    for (size_t i = 0; i < recentCount_; ++i) {
        if (recent_[i].key == key) {
            sizeFrom(recent_[i].extent);
            sizeStale_ = false;
            return;
        }
    }
}

void Label::setFont(FontRef font) {
    // Refused before anything changes: font_ must stay non-null, since the version checks
    // dereference it.
    if (!font) raise(err::InvalidPropertyValue);
    invalidate();
    font_ = std::move(font);
    sizeStale_ = true;
}

void Label::setForeColor(OLE_COLOR c) {
    requireValidColor(c);
    if (c == foreColor_) return;
    foreColor_ = c;
    invalidate();
}

// The colour held was checked when it was set: the same one again is neither checked nor applied.
void Label::setBackColor(OLE_COLOR c) {
    if (c == backColor_) return;
    requireValidColor(c);
    backColor_ = c;
    invalidate();
}

void Label::setBackStyle(int16_t v) {
    if (v != 0 && v != 1) raise(err::InvalidPropertyValue);
    backStyle_ = v;
    invalidate();
}

void Label::setAlignment(int16_t v) {
    if (v < 0 || v > 2) raise(err::InvalidPropertyValue);
    alignment_ = v;
    invalidate();
}

void Label::setAutoSize(bool v) {
    invalidate();
    autoSize_ = v;
    sizeStale_ = true;
}

void Label::setBorderStyle(int16_t v) {
    if (v != 0 && v != 1) raise(err::InvalidPropertyValue);
    invalidate();
    borderStyle_ = v;
    sizeStale_ = true;
}

TextExtent Label::textExtent() const {
    return layout_.measure(caption_, font_, root().Screen().twipsPerPixelY);
}

int32_t Label::borderPixels() const {
    return borderStyle_ == 1 ? scaledLineWidth(2, twipsPerPixelX()) : 0;
}

// In line in the sizing below: a caption that comes back is found without a call.
inline TextExtent Label::captionExtent(double ty) const {
    if (recentFontVersion_ != font_->version() || recentTy_ != ty) {
        recentCount_ = recentNext_ = 0;
        recentFontVersion_ = font_->version();
        recentTy_ = ty;
    }
    const ShortText& key = captionKey_;
    for (size_t i = 0; i < recentCount_; ++i) {
        const Measured& m = recent_[i];
        if (m.key == key && (key.size != ShortText::kLong || m.text == caption_)) return m.extent;
    }
    return measureCaption();
}

TextExtent Label::measureCaption() const {
    const TextExtent e = textExtent();
    Measured& slot = recent_[recentNext_];
    slot.key = captionKey_;
    slot.text = caption_;
    slot.extent = e;
    recentNext_ = (recentNext_ + 1) % recent_.size();
    if (recentCount_ < recent_.size()) ++recentCount_;
    return e;
}

void Label::refreshAutoSize() const {
    const ScreenMetrics& screen = root().Screen();
    const double tx = screen.twipsPerPixelX, ty = screen.twipsPerPixelY;
    const TextExtent e = captionExtent(ty);
    sizedEdge_ = borderPixels();
    sizedFontVersion_ = font_->version();
    sizedTx_ = tx, sizedTy_ = ty;
    sizeFrom(e);
    sizeStale_ = false;
}

bool Label::contentStale() const {
    return drawnFontVersion_ != font_->version();
}

}  // namespace host
