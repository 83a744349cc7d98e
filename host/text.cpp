#include "host/text.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "host/font_map.hpp"

namespace host {

namespace {

// A mask of the whole text up to this size is kept; a larger one (a huge font) is rasterised
// only where a draw shows it, so memory follows what shows.
constexpr int64_t kMaxWholeMaskPixels = int64_t{8} << 20;
constexpr int32_t kMaxMaskSide = 32767;  // cairo's limit for an image surface side

// Used when the caller passes a null font. Being static, it keeps one address, so the check for an
// unchanged font in measure works for it too.
const Font& defaultFont() {
    static const Font font;
    return font;
}

// Pango wants valid UTF-8; bad bytes become U+FFFD rather than an error. Text stops at an
// embedded NUL, as the platform's drawing calls would.
std::string validUtf8(const std::string& text) {
    // For the five bytes "ab", NUL, "cd" this gives 2, and the rest is ignored.
    const size_t len = std::strlen(text.c_str());
    if (g_utf8_validate(text.data(), static_cast<gssize>(len), nullptr)) return text.substr(0, len);
    char* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(len));
    std::string result(fixed);
    g_free(fixed);
    return result;
}

// Enough for every percentage of a few fonts at a few resolutions; past it the table starts
// afresh rather than growing with whatever texts a program shows.
constexpr size_t kMaxSharedMeasurements = 4096;
// Masks are a few kilobytes each for captions; past this the mask table starts afresh too.
constexpr size_t kMaxSharedMaskBytes = size_t{4} << 20;

// The caller holds the Pango lock. The layout copies the description and takes its own reference
// to the attributes, so both are released here. A null list is passed on as well, because it
// clears attributes left from the previous font.
void setLayoutFont(PangoLayout* layout, const FontLook& font, float twipsPerPixelY) {
    PangoFontDescription* desc = text_detail::newFontDescription(font, twipsPerPixelY);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoAttrList* attrs = text_detail::newFontAttributes(font);
    pango_layout_set_attributes(layout, attrs);
    if (attrs) pango_attr_list_unref(attrs);
}

}  // namespace

namespace {

void mixInto(size_t& h, size_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

}  // namespace

size_t TextLayout::lookHash(const FontLook& look) {
    size_t h = std::hash<std::string>{}(look.name);
    mixInto(h, std::hash<double>{}(look.size));
    mixInto(h, static_cast<size_t>(static_cast<uint16_t>(look.weight)) |
                   static_cast<size_t>(static_cast<uint16_t>(look.charset)) << 16 |
                   size_t{look.italic} << 32 | size_t{look.underline} << 33 |
                   size_t{look.strikethrough} << 34);
    return h;
}

// The look's part comes with the key; the resolution is a positive finite number here, so its
// bits are as good as its hash.
size_t TextLayout::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    mixInto(h, k.lookHash);
    mixInto(h, std::bit_cast<uint32_t>(k.twipsPerPixelY));
    return h;
}

struct TextLayout::SharedTable {
    std::mutex mutex;
    std::unordered_map<Key, Metrics, KeyHash> table;
    std::unordered_map<Key, std::shared_ptr<const Mask>, KeyHash> masks;
    size_t maskBytes = 0;
};

TextLayout::SharedTable& TextLayout::shared() {
    static SharedTable s;
    return s;
}

// Copies the metrics out while the lock is held, since another thread may clear the table as soon
// as it is released.
bool TextLayout::findShared(const Key& key, Metrics& out) {
    SharedTable& s = shared();
    std::lock_guard lock(s.mutex);
    const auto it = s.table.find(key);
    if (it == s.table.end()) return false;
    out = it->second;
    return true;
}

// Two threads may miss the same key and both shape it; the later one simply replaces the entry.
// Clearing before the insert keeps the table at 4096 entries or fewer.
void TextLayout::keepShared(const Key& key, const Metrics& metrics) {
    SharedTable& s = shared();
    std::lock_guard lock(s.mutex);
    if (s.table.size() >= kMaxSharedMeasurements) s.table.clear();
    s.table.insert_or_assign(key, metrics);
}

std::shared_ptr<const TextLayout::Mask> TextLayout::findSharedMask(const Key& key) {
    SharedTable& s = shared();
    std::lock_guard lock(s.mutex);
    const auto it = s.masks.find(key);
    return it == s.masks.end() ? nullptr : it->second;
}

void TextLayout::keepSharedMask(const Key& key, std::shared_ptr<const Mask> mask) {
    SharedTable& s = shared();
    const size_t bytes = mask->bytes.capacity();
    std::lock_guard lock(s.mutex);
    if (s.masks.size() >= kMaxSharedMeasurements || s.maskBytes + bytes > kMaxSharedMaskBytes) {
        s.masks.clear();
        s.maskBytes = 0;
    }
    if (bytes > kMaxSharedMaskBytes) return;
    const auto [it, inserted] = s.masks.try_emplace(key, std::move(mask));
    if (inserted) s.maskBytes += bytes;
}

void TextLayout::clearShared() {
    SharedTable& s = shared();
    std::lock_guard lock(s.mutex);
    s.table.clear();
    s.masks.clear();
    s.maskBytes = 0;
}

TextLayout::~TextLayout() {
    release();
}

TextLayout::TextLayout(TextLayout&& other) noexcept {
    *this = std::move(other);
}

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
    if (this == &other) return *this;
    release();
    shaping_ = other.shaping_;
    layout_ = std::exchange(other.layout_, nullptr);
    laidOut_ = std::exchange(other.laidOut_, false);
    layoutCurrent_ = std::exchange(other.layoutCurrent_, false);
    key_ = std::move(other.key_);
    font_ = std::exchange(other.font_, nullptr);
    fontVersion_ = other.fontVersion_;
    metrics_ = other.metrics_;
    mask_ = std::move(other.mask_);
    maskValid_ = std::exchange(other.maskValid_, false);
    shapes_ = other.shapes_;
    rasters_ = other.rasters_;
    hits_ = other.hits_;
    maskHits_ = other.maskHits_;
    return *this;
}

// Returns before locking when there is no layout. It leaves layoutCurrent_ as it was, so a caller
// that goes on using the object must reset that flag, as the move assignment does.
void TextLayout::release() {
    if (!layout_) return;
    auto lock = text_detail::lockPango();
    g_object_unref(layout_);
    layout_ = nullptr;
}

// Boxes that do not meet give an inverted result, not a zero one: spans 0 to 4 and 6 to 9 give x0
// = 6 and x1 = 4. Callers must test empty() before using a width.
TextLayout::Box TextLayout::intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

TextExtent TextLayout::measure(const std::string& utf8, const FontRef& font, float twipsPerPixelY) {
    return measure(utf8, font ? *font : defaultFont(), twipsPerPixelY);
}

TextExtent TextLayout::measure(const std::string& utf8, const Font& font, float twipsPerPixelY) {
    if (!(std::isfinite(twipsPerPixelY) && twipsPerPixelY > 0)) twipsPerPixelY = 15;
    // Versions are unique across font objects (a clone shares its original's value too), so a
    // recycled address never passes for a font the layout was made with.
    if (laidOut_ && &font == font_ && font.version() == fontVersion_ &&
        twipsPerPixelY == key_.twipsPerPixelY && utf8 == key_.text)
        return metrics_.extent;

    // The key is brought up to date in place. The same font object at the same version has the
    // look the layout holds, so a caption that changes text only is neither copied out of the
    // font nor hashed for its look again.
    bool sameKey = laidOut_ && twipsPerPixelY == key_.twipsPerPixelY && utf8 == key_.text;
    if (!laidOut_ || &font != font_ || font.version() != fontVersion_) {
        FontLook look = FontLook::of(font);
        sameKey = sameKey && look == key_.look;
        key_.look = std::move(look);
        key_.lookHash = lookHash(key_.look);
    }
    const bool needShape = shaping_ == Shaping::Plain || !sameKey;
    key_.text = utf8;
    key_.twipsPerPixelY = twipsPerPixelY;
    font_ = &font;
    fontVersion_ = font.version();
    if (needShape) {
        if (shaping_ == Shaping::Shared && findShared(key_, metrics_)) {
            layoutCurrent_ = false;  // shaped when first drawn
            ++hits_;
        } else {
            shape();
            if (shaping_ == Shaping::Shared) keepShared(key_, metrics_);
        }
        maskValid_ = false;
        mask_.reset();  // another text's mask: shared ones live on in the table
    }
    laidOut_ = true;
    return metrics_.extent;
}

// Works from key_, which must be set first, and takes the Pango lock itself. The layout object is
// created once and then reused for later texts.
void TextLayout::shape() {
    const std::string text = validUtf8(key_.text);
    auto lock = text_detail::lockPango();
    if (!layout_) layout_ = pango_layout_new(text_detail::pangoContext());
    setLayoutFont(layout_, key_.look, key_.twipsPerPixelY);
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));

    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout_, &ink, &logical);
    Metrics m;
    m.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout_);
    m.logicalX = logical.x;
    m.logicalY = logical.y;
    m.extent = {logical.width, logical.height};
    // The paint box is measured from the top-left corner of the logical box, the point that draw
    // places at (x, y).
    m.paintBox = {0, 0, logical.width, logical.height};
    if (ink.width > 0 && ink.height > 0) {
        // Ink may overhang the logical box (italics, accents); it shows too.
        m.paintBox.x0 = std::min(m.paintBox.x0, ink.x - logical.x);
        m.paintBox.y0 = std::min(m.paintBox.y0, ink.y - logical.y);
        // Ink starting at -2 and 45 wide, over a logical box at 0 that is 40 wide, gives x0 = -2
        // and x1 = 43.
        m.paintBox.x1 = std::max(m.paintBox.x1, ink.x + ink.width - logical.x);
        m.paintBox.y1 = std::max(m.paintBox.y1, ink.y + ink.height - logical.y);
    }
    metrics_ = m;
    layoutCurrent_ = true;
    ++shapes_;
}

void TextLayout::rasterise(const Box& area) {
    auto mask = std::make_shared<Mask>();
    const int32_t w = area.x1 - area.x0, h = area.y1 - area.y0;
    mask->box = area;
    mask->stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    mask->bytes.assign(static_cast<size_t>(mask->stride) * static_cast<size_t>(h), 0);

    if (!layoutCurrent_) shape();
    auto lock = text_detail::lockPango();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        mask->bytes.data(), CAIRO_FORMAT_A8, w, h, mask->stride);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -(area.x0 + metrics_.logicalX), -(area.y0 + metrics_.logicalY));
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    pango_cairo_show_layout(cr, layout_);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    lock.unlock();

    mask_ = std::move(mask);
    maskValid_ = true;
    ++rasters_;
    // Only a mask of everything that shows is any use to another layout.
    if (shaping_ == Shaping::Shared && area.contains(metrics_.paintBox))
        keepSharedMask(key_, mask_);
}

void TextLayout::draw(Image& target, int32_t x, int32_t y, const RECT& clip, COLORREF color) {
    if (!laidOut_ || metrics_.paintBox.empty() || target.empty()) return;

    // What shows, in the text's own coordinates: clip and target bounds, moved to (x, y).
    const int64_t vx0 = std::max<int64_t>({clip.left, 0}) - x;
    const int64_t vy0 = std::max<int64_t>({clip.top, 0}) - y;
    const int64_t vx1 = std::min<int64_t>({clip.right, target.width()}) - x;
    const int64_t vy1 = std::min<int64_t>({clip.bottom, target.height()}) - y;
    const auto narrow = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const Box visible =
        intersect(metrics_.paintBox, {narrow(vx0), narrow(vy0), narrow(vx1), narrow(vy1)});
    if (visible.empty()) return;

    if (!maskValid_ && shaping_ == Shaping::Shared) {
        if ((mask_ = findSharedMask(key_))) {
            maskValid_ = true;
            ++maskHits_;
        }
    }
    if (!maskValid_ || !mask_->box.contains(visible)) {
        const int64_t whole = int64_t{metrics_.paintBox.x1 - metrics_.paintBox.x0} *
                              (metrics_.paintBox.y1 - metrics_.paintBox.y0);
        Box area = whole <= kMaxWholeMaskPixels &&
                           metrics_.paintBox.x1 - metrics_.paintBox.x0 <= kMaxMaskSide &&
                           metrics_.paintBox.y1 - metrics_.paintBox.y0 <= kMaxMaskSide
                       ? metrics_.paintBox
                       : visible;
        area.x1 = std::min(area.x1, area.x0 + kMaxMaskSide);
        area.y1 = std::min(area.y1, area.y0 + kMaxMaskSide);
        rasterise(area);
    }
    const Mask& mask = *mask_;
    const Box shown = intersect(visible, mask.box);
    if (shown.empty()) return;

    const uint32_t src = argbFromColorref(color);
    const uint32_t srcRB = src & 0x00FF00FFu;
    const uint32_t srcAG = (src >> 8) & 0x00FF00FFu;
    const int32_t n = shown.x1 - shown.x0;
    for (int32_t v = shown.y0; v < shown.y1; ++v) {
        const uint8_t* m = mask.bytes.data() + static_cast<size_t>(v - mask.box.y0) * mask.stride +
                           (shown.x0 - mask.box.x0);
        uint32_t* d = target.row(y + v) + (x + shown.x0);
        for (int32_t i = 0; i < n;) {
            // Most of a caption's box is empty or solid: test eight coverage bytes at once.
            const int32_t end = std::min(i + 8, n);
            if (end - i == 8) {
                uint64_t eight;
                std::memcpy(&eight, m + i, 8);
                if (eight == 0) {
                    i = end;
                    continue;
                }
                if (eight == ~uint64_t{0}) {
                    for (; i < end; ++i) d[i] = src;
                    continue;
                }
            }
            for (; i < end; ++i) {
                const uint32_t a = m[i];
                if (a == 0) continue;
                if (a == 255) {
                    d[i] = src;
                    continue;
                }
                // dst = src * a + dst * (1 - a), two channels a multiply, exact /255 rounding.
                const uint32_t inv = 255 - a;
                const uint32_t dp = d[i];
                uint32_t rb = (dp & 0x00FF00FFu) * inv + srcRB * a + 0x00800080u;
                rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                uint32_t ag = ((dp >> 8) & 0x00FF00FFu) * inv + srcAG * a + 0x00800080u;
                ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
                d[i] = rb | ag;
            }
        }
    }
}

// The layout lives only for this call, and no mask is made because only draw rasterises.
TextExtent measureText(const std::string& utf8, const Font& font, float twipsPerPixelY) {
    TextLayout layout;
    return layout.measure(utf8, font, twipsPerPixelY);
}

}  // namespace host
