#pragma once
// The picture of a whole form: its background and every control at its place, kept up to date
// by redrawing only what the controls report as changed.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "form/dirty_rects.hpp"
#include "form/form.hpp"
#include "form/layer_compose.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"

namespace form {

// No form is drawn larger than this many pixels a side (error 5 beyond).
inline constexpr int32_t kMaxFormPixels = 16384;

class FormCanvas {
  public:
    // Which layers an update asks what changed: those whose instances reported a change (and
    // those that cannot report), or, the plain way and the reference, every one.
    enum class Visit { Changed, Every };

    explicit FormCanvas(Form& form, Visit visit = Visit::Changed) : form_(&form), visit_(visit) {}
    // Layers may view the picture, so a copy would draw into the original's.
    FormCanvas(const FormCanvas&) = delete;
    FormCanvas& operator=(const FormCanvas&) = delete;
    FormCanvas(FormCanvas&&) = default;
    FormCanvas& operator=(FormCanvas&&) = default;

    // Brings the picture up to date and returns the pixels of the form that changed since the
    // last call: all of it the first time, nothing when no control changed. The changed pixels
    // are the union of changedRects().
    host::PixelRect update();
    // What the last update redrew, as separate rectangles.
    const std::vector<host::PixelRect>& changedRects() const { return dirty_.rects(); }
    // Brings the picture up to date and then draws every control and the whole form again, into
    // the images it already has.
    void redrawAll();
    const host::Image& image() const { return image_; }
    // How many controls draw straight into the picture: those alone on it, in full.
    size_t layersInPlace() const;
    // Hands the picture over; the canvas draws the whole form again on its next update.
    host::Image releaseImage();

  private:
    struct Layer {
        InstanceRef instance;
        host::Image pixels;
        host::PixelRect place;
        uint64_t pass = 0;  // the last whole redraw that drew it
        // `pixels` is a view of the picture at `place`: the control draws there directly. Only
        // for an opaque control that lies wholly on the picture and overlaps no other.
        bool inPlace = false;
    };
    bool matchLayers();
    bool sameScreenAndFonts();
    void refresh(Layer& layer);
    void redraw(Layer& layer);
    void compose(const host::PixelRect& region);
    void indexPlaces();
    bool drawableInPlace(size_t layer) const;
    void moveIn(Layer& layer);
    void moveOut(Layer& layer);

    Form* form_;
    Visit visit_;
    host::Image image_;
    // In the order of the form's instances: the last drawn on top.
    std::vector<Layer> layers_;
    uint64_t layersVersion_ = 0;  // the form's instancesVersion() the layers follow
    std::unordered_map<const Instance*, size_t> layerOf_;
    std::vector<size_t> unreported_;  // layers whose instance cannot report its changes
    std::vector<Instance*> changed_;  // reused by update
    std::vector<size_t> toVisit_;     // reused by update
    // What the layers were last drawn for: another screen, or a font changed anywhere, and
    // every layer is asked again.
    host::ScreenMetrics drawnFor_;
    uint64_t fontsAt_ = 0;
    DirtyRects dirty_;
    // Which layers reach each cell of a coarse grid over the form, so a small redraw looks at
    // the few layers there, not at every one.
    static constexpr int32_t kCellPixels = 128;
    int32_t cellColumns_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
    bool placesIndexed_ = false;
    // A whole redraw composes bands of this many rows, small enough to stay in the cache.
    static constexpr int32_t kBandRows = 16;
    static_assert(kCellPixels % kBandRows == 0, "a band lies in one row of cells");
    uint64_t pass_ = 0;
    std::vector<uint32_t> inRegion_;   // reused by compose
    std::vector<PlacedImage> placed_;  // reused by compose
};

// The whole form drawn once.
host::Image renderForm(Form& form);

}  // namespace form
