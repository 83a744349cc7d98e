#include "host/controls/label.hpp"

#include "host/controls/container.hpp"
#include "host/density.hpp"
#include "host/error.hpp"
#include "host/user_control.hpp"

namespace host {

Label::Label(std::string name, Container* parent, UserControl* root)
    : Control(ControlKind::Label, std::move(name), parent, root),
      font_(std::make_shared<host::Font>("MS Sans Serif", 8.25)) {}

void Label::setCaption(std::string text) {
    if (text == caption_) return;
    invalidate();
    caption_ = std::move(text);
    sizeStale_ = true;
}

void Label::setFont(FontRef font) {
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

void Label::setBackColor(OLE_COLOR c) {
    requireValidColor(c);
    if (c == backColor_) return;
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

TextExtent Label::captionExtent() const {
    const double ty = twipsPerPixelY();
    if (recentFontVersion_ != font_->version() || recentTy_ != ty) {
        recentCount_ = recentNext_ = 0;
        recentFontVersion_ = font_->version();
        recentTy_ = ty;
    }
    for (size_t i = 0; i < recentCount_; ++i)
        if (recent_[i].text == caption_) return recent_[i].extent;
    const TextExtent e = textExtent();
    Measured& slot = recent_[recentNext_];
    slot.text = caption_;
    slot.extent = e;
    recentNext_ = (recentNext_ + 1) % recent_.size();
    if (recentCount_ < recent_.size()) ++recentCount_;
    return e;
}

void Label::refreshAutoSize() const {
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    if (!sizeStale_ && sizedFontVersion_ == font_->version() && sizedTx_ == tx && sizedTy_ == ty)
        return;
    const TextExtent e = captionExtent();
    const int32_t edge = borderPixels();
    autoW_ = (e.width + 2 * edge) * tx;
    autoH_ = (e.height + 2 * edge) * ty;
    sizedFontVersion_ = font_->version();
    sizedTx_ = tx, sizedTy_ = ty;
    sizeStale_ = false;
}

double Label::widthTwips() const {
    if (!autoSize_) return Control::widthTwips();
    refreshAutoSize();
    return autoW_;
}

double Label::heightTwips() const {
    if (!autoSize_) return Control::heightTwips();
    refreshAutoSize();
    return autoH_;
}

bool Label::contentStale() const {
    return drawnFontVersion_ != font_->version();
}

}  // namespace host
