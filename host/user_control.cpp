#include "host/user_control.hpp"

#include <algorithm>

#include "host/controls/label.hpp"
#include "host/error.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"

namespace host {

UserControl::UserControl(Site& site, std::string name)
    : Container(ControlKind::UserControl, std::move(name), nullptr, this, 0x8000000Fu),
      site_(&site),
      screen_(&site.screen()) {}

UserControl::~UserControl() = default;

void UserControl::setMousePointer(int16_t v) {
    if (!((v >= 0 && v <= 15) || v == 99)) raise(err::InvalidPropertyValue);
    mousePointer_ = v;
}

void UserControl::setWidth(double v) {
    const double before = widthTwips();
    Control::setWidth(v);
    if (widthTwips() != before) raiseResize();
}

void UserControl::setHeight(double v) {
    const double before = heightTwips();
    Control::setHeight(v);
    if (heightTwips() != before) raiseResize();
}

void UserControl::initialize() {
    UserControl_Initialize();
}
void UserControl::initNew() {
    UserControl_InitProperties();
}
void UserControl::load(const PropertyBag& bag) {
    UserControl_ReadProperties(bag);
}
void UserControl::save(PropertyBag& bag) {
    UserControl_WriteProperties(bag);
}

void UserControl::setExtent(double widthTwips, double heightTwips) {
    // A size whose pixels the image budget cannot hold is refused before anything changes, so
    // the control keeps the size it has (and what is saved of it loads again).
    checkImageBudget(pixelEdge(widthTwips, Screen().twipsPerPixelX),
                     pixelEdge(heightTwips, Screen().twipsPerPixelY), "a control");
    const bool changed = widthTwips != this->widthTwips() || heightTwips != this->heightTwips();
    Move(0, 0, widthTwips, heightTwips);
    const bool rescaled =
        Screen().twipsPerPixelX != laidOutTppX_ || Screen().twipsPerPixelY != laidOutTppY_;
    if (changed || !sized_ || rescaled) raiseResize();
}

void UserControl::raiseResize() {
    sized_ = true;
    laidOutTppX_ = Screen().twipsPerPixelX;
    laidOutTppY_ = Screen().twipsPerPixelY;
    // A Resize handler that keeps changing the size would recurse without end; past this
    // depth the size still changes but no further Resize is raised.
    constexpr int kMaxNesting = 16;
    if (resizeDepth_ >= kMaxNesting) return;
    ++resizeDepth_;
    try {
        UserControl_Resize();
    } catch (...) {
        --resizeDepth_;
        throw;
    }
    --resizeDepth_;
}

namespace {
void collectStale(const Container& c, PixelRect& region) {
    for (const Control* ch : c.children()) {
        if (ch->contentStale() && ch->shownOnScreen())
            region = region.unite(ch->visiblePixelRect());
        if (ch->kind() == ControlKind::PictureBox)
            collectStale(static_cast<const Container&>(*ch), region);
    }
}
}  // namespace

PixelRect UserControl::takeDirtyRegion() {
    PixelRect region;
    for (Control* c : dirty_) {
        const PixelRect now = c->shownOnScreen() ? c->visiblePixelRect() : PixelRect{};
        region = region.unite(c->lastDrawn()).unite(now);
        c->markDrawn(now);
    }
    dirty_.clear();
    // Content goes stale only through a font changed behind its holder's back; while no font
    // changed since a walk that found nothing stale, the walk would find nothing again.
    const uint64_t fonts = latestFontVersion();
    if (fonts != fontsCheckedAt_) {
        PixelRect stale;
        collectStale(*this, stale);
        if (stale.empty()) fontsCheckedAt_ = fonts;
        region = region.unite(stale);
    }
    if (region.empty()) return {};
    const PixelRect all = pixelRect();
    return region.intersect({0, 0, all.width(), all.height()});
}

}  // namespace host
