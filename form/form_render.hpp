#pragma once
// The picture of a whole form: its background and every control at its place, kept up to date
// by redrawing only what the controls report as changed.

#include <vector>

#include "form/form.hpp"
#include "host/image.hpp"
#include "host/scale.hpp"

namespace form {

// No form is drawn larger than this many pixels a side (error 5 beyond).
inline constexpr int32_t kMaxFormPixels = 16384;

class FormCanvas {
  public:
    explicit FormCanvas(Form& form) : form_(&form) {}

    // Brings the picture up to date and returns the pixels of the form that changed since the
    // last call: all of it the first time, nothing when no control changed.
    host::PixelRect update();
    const host::Image& image() const { return image_; }

  private:
    struct Layer {
        InstanceRef instance;
        host::Image pixels;
        host::PixelRect place;
    };
    void compose(const host::PixelRect& region);

    Form* form_;
    host::Image image_;
    std::vector<Layer> layers_;
};

// The whole form drawn once.
host::Image renderForm(Form& form);

}  // namespace form
