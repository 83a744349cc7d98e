#include "form/form_render.hpp"

#include <algorithm>
#include <unordered_map>

#include "form/layer_compose.hpp"
#include "host/color.hpp"
#include "host/error.hpp"
#include "host/font.hpp"
#include "host/stream_pixels.hpp"

namespace form {

namespace {

// The picture streams its writes while one lives, and its streamed stores are ordered before any
// later ones when it goes.
struct StreamingPass {
    host::Image& image;
    StreamingPass(host::Image& of, bool on) : image(of) { image.setStreams(on); }
    ~StreamingPass() { image.setStreams(false); }
    StreamingPass(const StreamingPass&) = delete;
    StreamingPass& operator=(const StreamingPass&) = delete;
};

}  // namespace

host::PixelRect FormCanvas::update() {
    const host::ScreenMetrics& s = form_->environment().screen;
    const int32_t w = host::pixelEdge(form_->width, s.twipsPerPixelX);
    const int32_t h = host::pixelEdge(form_->height, s.twipsPerPixelY);
    if (w < 1 || h < 1 || w > kMaxFormPixels || h > kMaxFormPixels)
        host::raise(host::err::InvalidCall, "The form would be " + std::to_string(w) + " x " +
                                                std::to_string(h) + " pixels; at most " +
                                                std::to_string(kMaxFormPixels) + " a side");
    dirty_.clear();
    // Taken every time, so the list never grows past one entry per instance.
    form_->takeChanged(changed_);
    bool every = visit_ == Visit::Every;
    if (image_.width() != w || image_.height() != h) {
        for (Layer& layer : layers_) moveOut(layer);
        image_ = host::Image(w, h);
        dirty_.add({0, 0, w, h});
        placesIndexed_ = false;
        every = true;
    }
    if (matchLayers()) every = true;
    if (!sameScreenAndFonts()) every = true;
    if (every) {
        for (Layer& layer : layers_) refresh(layer);
    } else {
        // In the layers' order, as the plain way visits them, so both report the same rectangles.
        toVisit_.assign(unreported_.begin(), unreported_.end());
        for (const Instance* inst : changed_) {
            const auto found = layerOf_.find(inst);
            if (found != layerOf_.end()) toVisit_.push_back(found->second);
        }
        std::sort(toVisit_.begin(), toVisit_.end());
        toVisit_.erase(std::unique(toVisit_.begin(), toVisit_.end()), toVisit_.end());
        for (const size_t i : toVisit_) refresh(layers_[i]);
    }
    dirty_.settle();
    dirty_.clipTo({0, 0, w, h});
    if (!placesIndexed_) indexPlaces();
    for (const host::PixelRect& r : dirty_.rects()) compose(r);
    return dirty_.bounds();
}

bool FormCanvas::sameScreenAndFonts() {
    const host::ScreenMetrics& s = form_->environment().screen;
    const uint64_t fonts = host::latestFontVersion();
    const bool same = s.twipsPerPixelX == drawnFor_.twipsPerPixelX &&
                      s.twipsPerPixelY == drawnFor_.twipsPerPixelY &&
                      s.widthPixels == drawnFor_.widthPixels &&
                      s.heightPixels == drawnFor_.heightPixels && fonts == fontsAt_;
    drawnFor_ = s;
    fontsAt_ = fonts;
    return same;
}

// The layers follow the form's instances. Mostly they already do; otherwise the layers of the
// instances still there are kept, and the places of the others are redrawn. True when the
// layers changed.
bool FormCanvas::matchLayers() {
    if (form_->instancesVersion() == layersVersion_) return false;
    layersVersion_ = form_->instancesVersion();
    const std::vector<InstanceRef>& instances = form_->instances();
    bool same = instances.size() == layers_.size();
    for (size_t i = 0; same && i < instances.size(); ++i)
        same = layers_[i].instance == instances[i];
    if (same) return false;

    std::unordered_map<const Instance*, size_t> old;
    old.reserve(layers_.size());
    for (size_t i = 0; i < layers_.size(); ++i) old.emplace(layers_[i].instance.get(), i);
    std::vector<Layer> next;
    next.reserve(instances.size());
    for (const InstanceRef& inst : instances) {
        auto found = old.find(inst.get());
        if (found != old.end()) {
            next.push_back(std::move(layers_[found->second]));
            old.erase(found);
        } else {
            next.push_back({inst, host::Image(), host::PixelRect{}});
        }
    }
    for (const auto& [instance, i] : old) dirty_.add(layers_[i].place);
    layers_ = std::move(next);
    placesIndexed_ = false;  // the order changed, or layers came or went
    layerOf_.clear();
    unreported_.clear();
    for (size_t i = 0; i < layers_.size(); ++i) {
        layerOf_.emplace(layers_[i].instance.get(), i);
        if (!layers_[i].instance->reportsChanges()) unreported_.push_back(i);
    }
    return true;
}

void FormCanvas::refresh(Layer& layer) {
    Instance& inst = *layer.instance;
    const host::PixelRect changed = inst.takeDirtyRegion();
    const host::PixelRect place = inst.place();
    if (place != layer.place) {
        moveOut(layer);  // what it views is no longer its place
        dirty_.add(layer.place);
        dirty_.add(place);
        layer.place = place;
        placesIndexed_ = false;
    }
    const bool fits = place.empty() ? layer.pixels.empty()
                                    : layer.pixels.width() == place.width() &&
                                          layer.pixels.height() == place.height();
    if (!fits) {
        layer.pixels = place.empty() ? host::Image() : inst.render();
        layer.inPlace = false;
        dirty_.add(place);
    } else if (!changed.empty()) {
        inst.render(layer.pixels, changed);
        dirty_.add(changed.offset(place.x0, place.y0));
    }
}

void FormCanvas::redrawAll() {
    update();
    if (visit_ == Visit::Every) {
        for (Layer& layer : layers_) redraw(layer);
        compose({0, 0, image_.width(), image_.height()});
        return;
    }
    // Every pixel is written again: for a picture larger than the cache, in streaming stores,
    // which do not read each line from memory before writing it.
    const StreamingPass streaming(
        image_, host::streamsWrites(static_cast<size_t>(image_.width()) * image_.height() * 4));
    // Band by band down the form, each layer redrawn just before the first band it reaches, so
    // its pixels and the band are still in the cache when they are composed: the whole picture
    // then passes through memory about once, however many controls the form holds.
    ++pass_;
    for (int32_t y0 = 0; y0 < image_.height(); y0 += kBandRows) {
        const host::PixelRect band{0, y0, image_.width(),
                                   std::min(image_.height(), y0 + kBandRows)};
        const size_t row = static_cast<size_t>(y0 / kCellPixels) * cellColumns_;
        for (size_t c = row; c < row + static_cast<size_t>(cellColumns_); ++c)
            for (const uint32_t i : cells_[c]) {
                Layer& layer = layers_[i];
                if (layer.pass != pass_ && !band.intersect(layer.place).empty()) {
                    layer.pass = pass_;
                    redraw(layer);
                }
            }
        compose(band);
    }
    // Those off the picture are still drawn again, as the plain way does.
    for (Layer& layer : layers_)
        if (layer.pass != pass_) redraw(layer);
}

void FormCanvas::redraw(Layer& layer) {
    if (layer.pixels.empty()) return;
    const host::PixelRect all{0, 0, layer.pixels.width(), layer.pixels.height()};
    if (layer.inPlace && image_.streams()) {
        // The same pixels through a view made now, which streams as the picture does.
        const host::PixelRect& r = layer.place;
        host::Image view = host::Image::view(image_, r.x0, r.y0, r.width(), r.height());
        layer.instance->render(view, all);
        return;
    }
    layer.instance->render(layer.pixels, all);
}

host::Image FormCanvas::releaseImage() {
    for (Layer& layer : layers_) moveOut(layer);
    host::Image out = std::move(image_);
    image_ = host::Image();
    return out;
}

void FormCanvas::indexPlaces() {
    cellColumns_ = (image_.width() + kCellPixels - 1) / kCellPixels;
    const int32_t rows = (image_.height() + kCellPixels - 1) / kCellPixels;
    cells_.resize(static_cast<size_t>(cellColumns_) * rows);
    for (auto& cell : cells_) cell.clear();
    const host::PixelRect all{0, 0, image_.width(), image_.height()};
    for (size_t i = 0; i < layers_.size(); ++i) {
        const host::PixelRect r = layers_[i].place.intersect(all);
        if (r.empty()) continue;
        for (int32_t cy = r.y0 / kCellPixels; cy <= (r.y1 - 1) / kCellPixels; ++cy)
            for (int32_t cx = r.x0 / kCellPixels; cx <= (r.x1 - 1) / kCellPixels; ++cx)
                cells_[static_cast<size_t>(cy) * cellColumns_ + cx].push_back(
                    static_cast<uint32_t>(i));
    }
    placesIndexed_ = true;
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (drawableInPlace(i))
            moveIn(layers_[i]);
        else
            moveOut(layers_[i]);
    }
}

// An opaque control alone on its part of the picture looks the same drawn straight into it, and
// so its pixels are written once rather than drawn, then composed.
bool FormCanvas::drawableInPlace(size_t i) const {
    const Layer& layer = layers_[i];
    const host::PixelRect& r = layer.place;
    if (visit_ == Visit::Every || layer.pixels.empty() || !layer.instance->drawsOpaque())
        return false;
    if (r.x0 < 0 || r.y0 < 0 || r.x1 > image_.width() || r.y1 > image_.height()) return false;
    for (int32_t cy = r.y0 / kCellPixels; cy <= (r.y1 - 1) / kCellPixels; ++cy)
        for (int32_t cx = r.x0 / kCellPixels; cx <= (r.x1 - 1) / kCellPixels; ++cx)
            for (const uint32_t j : cells_[static_cast<size_t>(cy) * cellColumns_ + cx])
                if (j != i && !layers_[j].pixels.empty() && !layers_[j].place.intersect(r).empty())
                    return false;
    return true;
}

size_t FormCanvas::layersInPlace() const {
    return static_cast<size_t>(
        std::count_if(layers_.begin(), layers_.end(), [](const Layer& l) { return l.inPlace; }));
}

void FormCanvas::moveIn(Layer& layer) {
    if (layer.inPlace) return;
    const host::PixelRect& r = layer.place;
    host::Image view = host::Image::view(image_, r.x0, r.y0, r.width(), r.height());
    for (int32_t y = 0; y < r.height(); ++y)
        host::copyPixels(view.row(y), layer.pixels.row(y), static_cast<size_t>(r.width()));
    layer.pixels = std::move(view);
    layer.inPlace = true;
}

void FormCanvas::moveOut(Layer& layer) {
    if (!layer.inPlace) return;
    layer.pixels = host::Image(layer.pixels);  // a copy of a view owns its pixels
    layer.inPlace = false;
}

void FormCanvas::compose(const host::PixelRect& region) {
    // The form's own background is the button-face system colour, as a dialog's is.
    const uint32_t back = host::argbFromColorref(host::translateColor(host::systemColor(15)));
    // The layers reaching the region, drawn in their order.
    inRegion_.clear();
    for (int32_t cy = region.y0 / kCellPixels; cy <= (region.y1 - 1) / kCellPixels; ++cy)
        for (int32_t cx = region.x0 / kCellPixels; cx <= (region.x1 - 1) / kCellPixels; ++cx)
            for (const uint32_t i : cells_[static_cast<size_t>(cy) * cellColumns_ + cx])
                if (!layers_[i].pixels.empty() && !region.intersect(layers_[i].place).empty())
                    inRegion_.push_back(i);
    std::sort(inRegion_.begin(), inRegion_.end());
    inRegion_.erase(std::unique(inRegion_.begin(), inRegion_.end()), inRegion_.end());
    placed_.clear();
    for (const uint32_t i : inRegion_)
        placed_.push_back({&layers_[i].pixels, layers_[i].place, layers_[i].inPlace});
    composeLayers(image_, region, back, placed_);
}

host::Image renderForm(Form& form) {
    FormCanvas canvas(form);
    canvas.update();
    return canvas.releaseImage();
}

}  // namespace form
