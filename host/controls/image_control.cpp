/*
 * Setting a picture or turning Stretch off resizes the control in place to the picture's pixel
 * size times the twips per pixel.
 */
#include "host/controls/image_control.hpp"

namespace host {

ImageControl::ImageControl(std::string name, Container* parent, UserControl* root)
    : Control(ControlKind::Image, std::move(name), parent, root) {}

void ImageControl::setPicture(PictureRef picture) {
    invalidate();
    picture_ = std::move(picture);
    // Without a picture, or while stretching, the present rectangle is kept.
    if (picture_ && !stretch_)
        setGeometryTwips(leftTwips(), topTwips(), picture_->width() * twipsPerPixelX(),
                         picture_->height() * twipsPerPixelY());
}

void ImageControl::setStretch(bool v) {
    invalidate();
    stretch_ = v;
    if (picture_ && !stretch_)
        setGeometryTwips(leftTwips(), topTwips(), picture_->width() * twipsPerPixelX(),
                         picture_->height() * twipsPerPixelY());
}

}  // namespace host
