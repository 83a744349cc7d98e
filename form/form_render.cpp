#include "form/form_render.hpp"

#include <algorithm>

#include "host/codec/pixels.hpp"
#include "host/color.hpp"
#include "host/error.hpp"

namespace form {

namespace {

// Source-over of premultiplied pixels: d = s + d * (255 - alpha(s)) / 255.
inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const uint32_t k = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= (((s >> shift) & 0xFF) + host::codec::mulDiv255((d >> shift) & 0xFF, k)) << shift;
    }
    return out;
}

}  // namespace

host::PixelRect FormCanvas::update() {
    const host::ScreenMetrics& s = form_->environment().screen;
    const int32_t w = host::pixelEdge(form_->width, s.twipsPerPixelX);
    const int32_t h = host::pixelEdge(form_->height, s.twipsPerPixelY);
    if (w < 1 || h < 1 || w > kMaxFormPixels || h > kMaxFormPixels)
        host::raise(host::err::InvalidCall, "The form would be " + std::to_string(w) + " x " +
                                                std::to_string(h) + " pixels; at most " +
                                                std::to_string(kMaxFormPixels) + " a side");
    host::PixelRect dirty;
    if (image_.width() != w || image_.height() != h) {
        image_ = host::Image(w, h);
        dirty = {0, 0, w, h};
    }

    std::vector<Layer> next;
    next.reserve(form_->instances().size());
    for (const InstanceRef& inst : form_->instances()) {
        auto old = std::find_if(layers_.begin(), layers_.end(),
                                [&](const Layer& l) { return l.instance == inst; });
        Layer layer;
        layer.instance = inst;
        layer.place = inst->place();
        const host::PixelRect changed = inst->takeDirtyRegion();
        const bool sameSize = old != layers_.end() && old->pixels.width() == layer.place.width() &&
                              old->pixels.height() == layer.place.height();
        if (!sameSize) {
            layer.pixels = layer.place.empty() ? host::Image() : inst->render();
            dirty = dirty.unite(layer.place);
        } else {
            layer.pixels = std::move(old->pixels);
            if (!changed.empty()) {
                inst->render(layer.pixels, changed);
                dirty = dirty.unite(changed.offset(layer.place.x0, layer.place.y0));
            }
        }
        if (old != layers_.end() && old->place != layer.place)
            dirty = dirty.unite(old->place).unite(layer.place);
        if (old != layers_.end()) old->instance = nullptr;  // taken
        next.push_back(std::move(layer));
    }
    for (const Layer& gone : layers_)
        if (gone.instance) dirty = dirty.unite(gone.place);
    layers_ = std::move(next);

    dirty = dirty.intersect({0, 0, w, h});
    if (!dirty.empty()) compose(dirty);
    return dirty;
}

void FormCanvas::compose(const host::PixelRect& region) {
    // The form's own background is the button-face system colour, as a dialog's is.
    const uint32_t back = host::argbFromColorref(host::translateColor(host::systemColor(15)));
    image_.fillRect(region.x0, region.y0, region.x1, region.y1, back);
    for (const Layer& l : layers_) {
        if (l.pixels.empty()) continue;
        const host::PixelRect r = region.intersect(l.place);
        if (r.empty()) continue;
        for (int32_t y = r.y0; y < r.y1; ++y) {
            uint32_t* dst = image_.row(y);
            const uint32_t* src = l.pixels.row(y - l.place.y0);
            for (int32_t x = r.x0; x < r.x1; ++x) dst[x] = over(src[x - l.place.x0], dst[x]);
        }
    }
}

host::Image renderForm(Form& form) {
    FormCanvas canvas(form);
    canvas.update();
    return canvas.image();
}

}  // namespace form
