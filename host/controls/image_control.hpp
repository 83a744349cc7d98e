#pragma once
// An image constituent: shows a picture, stretched to its rectangle when Stretch is set, else at
// its natural size (the control then takes the picture's size).

#include "host/controls/control.hpp"
#include "host/picture.hpp"

namespace host {

class ImageControl : public Control {
  public:
    ImageControl(std::string name, Container* parent, UserControl* root);

    // The image's own picture object (Nothing when empty).
    PictureRef Picture() const { return picture_; }
    void setPicture(PictureRef picture);
    bool Stretch() const { return stretch_; }
    void setStretch(bool v);

  private:
    PictureRef picture_;
    bool stretch_ = false;
};

}  // namespace host
